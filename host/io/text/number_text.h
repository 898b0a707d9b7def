// The number texts of the writers, shared by OutputBuffer and TextBlock so that both give the
// same bytes: each writes at `at`, which has number_text_room bytes, and returns the text's end.
#pragma once

#include "io/text/decimal_digits.h"
#include "io/text/float_memo.h"
#include "io/text/float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zel::host::io {

constexpr size_t number_text_room = 64;  // any float or 64-bit integer
static_assert(number_text_room >= float_text_room && number_text_room >= 16);

// The shortest text that reads back to the same float ("0" for +0, which fills most texture
// coordinates of line strands, at once); NaN and infinities are counted in `non_finite`. With a
// memo, finite values are looked up there first.
inline char *float_text(char *at, float value, uint64_t &non_finite, FloatMemo *memo = nullptr) {
    if (std::bit_cast<uint32_t>(value) == 0) {
        *at = '0';
        return at + 1;
    }
    if (!std::isfinite(value)) {
        ++non_finite;
        return write_float(at, value);
    }
    return memo != nullptr ? memo->write(at, value) : write_float(at, value);
}

// std::to_chars's text; below 10^9 (every index and count of a model) in one store.
inline char *uint_text(char *at, uint64_t value) {
    if (value >= 1000000000) return std::to_chars(at, at + number_text_room, value).ptr;
    const int n = digit_count(uint32_t(value));
    store16(at, nine_digits(uint32_t(value)) >> 8 * (9 - n));
    return at + n;
}

// Lower-case hexadecimal digits, at least min_digits of them (min_digits <= 8).
inline char *hex_text(char *at, uint32_t value, int min_digits) {
    char digits[8];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n < min_digits) digits[n++] = '0';
    while (n > 0) *at++ = digits[--n];
    return at;
}

}  // namespace zel::host::io
