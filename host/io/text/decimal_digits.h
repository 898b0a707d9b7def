// Decimal digits as whole words of characters, for the number texts of the writers (floats and
// whole numbers alike): the text goes out in one store, the first character in the lowest byte.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zel::host::io {

static_assert(std::endian::native == std::endian::little);

// Number of decimal digits of v < 10^9, without a loop whose length the branch predictor guesses.
inline int digit_count(uint32_t v) {
    return 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) +
           (v >= 10000000) + (v >= 100000000);
}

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

inline void store16(char *out, uint128 bytes) { std::memcpy(out, &bytes, 16); }
inline void store8(char *out, uint64_t bytes) { std::memcpy(out, &bytes, 8); }

}  // namespace zel::host::io
