// The shortest text that reads back to a float, byte for byte what std::to_chars(first, last,
// value) writes: fixed or scientific notation, whichever is shorter and fixed on a tie, "1e+20"
// and "1e-07" exponents, a whole number in fixed notation written with all its exact digits,
// "-0", and "nan", "-nan", "inf", "-inf" for the values that are not finite.
#pragma once

#include <cstddef>

namespace zel::host::io {

// Room that write_float needs at `out`: the longest text is 15 bytes ("-1.17549435e-38"), and
// the digits are moved in whole blocks, which may write scratch bytes past the text's end.
constexpr size_t float_text_room = 32;

// Writes the text at `out`, which has float_text_room bytes, and returns its end.
char *write_float(char *out, float value);

}  // namespace zel::host::io
