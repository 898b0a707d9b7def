// The manual page zel(1), made from the same table and texts as `zel --help` and
// `zel COMMAND --help`, so that the two never disagree. The build writes it with zel_manual.
#pragma once

#include <string>

namespace zel::cli {

// The page in roff (man(7)) for zel of `version`.
std::string manual_page(const std::string &version);

}  // namespace zel::cli
