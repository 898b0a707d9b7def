// A quick exact reading of the plain decimals that model files are made of ("-0.018923214",
// "1.411863", "12"): what std::from_chars gives for them, in a fraction of its time. Anything
// else (exponents, more than 15 digits, "inf", junk) is left to from_chars.
#pragma once

#include <string_view>

namespace zel::host::io {

// True and the value when `text` is all of an optional '-', digits and at most one '.', with at
// least one digit and at most 15 in all; false, `out` untouched, for anything else and for the
// rare decimal the quick way cannot round alone.
bool read_short_decimal(std::string_view text, float &out);
bool read_short_decimal(std::string_view text, double &out);

}  // namespace zel::host::io
