// A name as the writers put it between double quotes.
#pragma once

#include <string>
#include <string_view>

namespace zel::host::io {

// A text that goes between double quotes in a file with no escape character: a '"' becomes '\''
// and a line break a space, so the line stays one line. `changed`
// tells whether anything was replaced.
std::string quotable(std::string_view text, bool &changed);

}  // namespace zel::host::io
