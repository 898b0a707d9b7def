#include "io/text/float_text.h"

#include "io/text/float_decimal.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::host::io {

namespace {

// Number of decimal digits of v < 10^9, without a loop whose length the branch predictor guesses.
int digit_count(uint32_t v) {
    return 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) +
           (v >= 10000000) + (v >= 100000000);
}

// The text goes out as whole words, the first character in the lowest byte.
static_assert(std::endian::native == std::endian::little);

// The eight digits of v < 10^8 as characters, the first in the lowest byte: the halves, quarters
// and single digits are split in all lanes of one 64-bit word at once (x * 10486 >> 20 is x / 100
// for x < 10^4, and x * 103 >> 10 is x / 10 for x < 100).
[[gnu::always_inline]] inline uint64_t eight_digits(uint32_t v) {
    uint64_t x = uint64_t(v / 10000) | (uint64_t(v % 10000) << 32);
    uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Fu;
    x = hundreds | ((x - 100 * hundreds) << 16);
    uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Fu;
    x = tens | ((x - 10 * tens) << 8);
    return x + 0x3030303030303030u;
}

__extension__ typedef unsigned __int128 uint128;

// The nine characters of v < 10^9, leading zeros included, the first in the lowest byte. Kept in
// a register: text stored piecewise and read back wide would stall the store forwarding.
[[gnu::always_inline]] inline uint128 nine_digits(uint32_t v) {
    return uint128('0' + v / 100000000) | uint128(eight_digits(v % 100000000)) << 8;
}

void store16(char *out, uint128 bytes) { std::memcpy(out, &bytes, 16); }
void store8(char *out, uint64_t bytes) { std::memcpy(out, &bytes, 8); }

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
