#include "io/text/float_text.h"

#include "io/text/decimal_digits.h"
#include "io/text/float_decimal.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::host::io {

namespace {

// Whole numbers of 10^9 and more (only in fixed notation, so below 10^14).
char *put_large_whole(char *out, uint64_t v) {
    char digits[20];
    char *at = digits + sizeof digits;
    do {
        *--at = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    size_t n = size_t(digits + sizeof digits - at);
    std::memcpy(out, at, n);
    return out + n;
}

}  // namespace

char *write_float(char *out, float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    *out = '-';
    out += bits >> 31;
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    if (magnitude >= 0x7F800000u) {
        std::memcpy(out, magnitude == 0x7F800000u ? "inf" : "nan", 3);
        return out + 3;
    }
    if (magnitude == 0) {
        *out = '0';
        return out + 1;
    }

    const FloatDecimal decimal = shortest_decimal(magnitude);
    const int n = digit_count(decimal.digits);
    const int e = decimal.exponent;  // value = digits * 10^e
    const int point = n + e;         // digits before the decimal point in fixed notation
    // Scientific notation is d.ddde+XX: a float's decimal exponent has two digits at most.
    const int scientific_length = n + (n > 1) + 4;
    const uint128 digits = nine_digits(decimal.digits) >> 8 * (9 - n);  // the first in the low byte

    if (e < 0) {
        // d.ddd, or 0.000ddd as the digits with zeros in front, so that both are written alike.
        int zeros = 1 - point;
        zeros &= ~(zeros >> 31);  // max(0, 1 - point) without a branch
        if (n + 1 + zeros <= scientific_length) {
            const uint128 all_zeros = uint128(0x3030303030303030u) << 64 | 0x3030303030303030u;
            const uint128 text = digits << 8 * zeros | (all_zeros & ((uint128(1) << 8 * zeros) - 1));
            const int whole_digits = point + zeros;
            store8(out, uint64_t(text));
            out[whole_digits] = '.';
            store16(out + whole_digits + 1, text >> 8 * whole_digits);
            return out + n + zeros + 1;
        }
    } else if (point <= scientific_length) {
        // A whole number: the float's own digits, not the shortest digits padded with zeros
        // (123456790528, not 123456790000).
        const uint64_t whole = uint64_t(std::bit_cast<float>(magnitude));
        if (whole >= 1000000000) return put_large_whole(out, whole);
        const int count = digit_count(uint32_t(whole));
        store16(out, nine_digits(uint32_t(whole)) >> 8 * (9 - count));
        return out + count;
    }

    out[0] = char(digits);
    out[1] = '.';
    store8(out + 2, uint64_t(digits >> 8));
    out += n > 1 ? n + 1 : 1;
    const int exponent = point - 1;
    const int size = exponent < 0 ? -exponent : exponent;
    const char tail[4] = {'e', exponent < 0 ? '-' : '+', char('0' + size / 10), char('0' + size % 10)};
    std::memcpy(out, tail, 4);
    return out + 4;
}

}  // namespace zel::host::io
