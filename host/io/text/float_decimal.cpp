#include "io/text/float_decimal.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zel::host::io {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr int mantissa_bits = 23;
constexpr int exponent_bias = 127 + mantissa_bits;  // value = c * 2^(biased exponent - this)

constexpr uint128 pow5(int i) {
    uint128 p = 1;
    while (i-- > 0) p *= 5;
    return p;
}

constexpr int bit_length(uint128 v) {
    int n = 0;
    for (; v != 0; v >>= 1) ++n;
    return n;
}

// The powers of ten a float needs, 10^-31 to 10^45.
constexpr int min_pow10 = -31, max_pow10 = 45;

// g(e) = floor(10^e * 2^(63 - floor(log2 10^e))) + 1: the top 64 bits of 10^e, one unit too
// large so that the products below never fall short.
constexpr auto pow10_top = [] {
    std::array<uint64_t, max_pow10 - min_pow10 + 1> table{};
    for (int e = min_pow10; e <= max_pow10; ++e) {
        uint64_t g;
        if (e >= 0) {
            uint128 p = pow5(e);  // 10^e = 5^e * 2^e has the mantissa bits of 5^e
            int bits = bit_length(p);
            g = uint64_t(bits > 64 ? p >> (bits - 64) : p << (64 - bits));
        } else {
            // 2^(63 + bits(5^-e)) / 5^-e by long division: 2^135 does not fit in 128 bits.
            uint128 p = pow5(-e), remainder = 1, quotient = 0;
            for (int k = 63 + bit_length(p); k > 0; --k) {
                remainder <<= 1;
                quotient <<= 1;
                if (remainder >= p) {
                    remainder -= p;
                    quotient |= 1;
                }
            }
            g = uint64_t(quotient);
        }
        table[size_t(e - min_pow10)] = g + 1;
    }
    return table;
}();

static_assert(pow10_top[size_t(-min_pow10)] == (uint64_t(1) << 63) + 1);  // 10^0

// floor(x / 2^n), negative x included (an arithmetic shift).
constexpr int floor_shift(int x, int n) { return x >> n; }
// floor(e * log2 10) for |e| <= 1233.
constexpr int floor_log2_pow10(int e) { return floor_shift(e * 1741647, 19); }

// floor(g * cp / 2^64), its lowest bit set when the product has a fraction: rounding to odd
// keeps "exactly on a boundary" apart from "just past it" in the comparisons below.
uint32_t round_to_odd(uint64_t g, uint32_t cp) {
    const uint128 p = uint128(g) * cp;
    const uint32_t whole = uint32_t(p >> 64);
    const uint32_t fraction_top = uint32_t(p >> 32);
    return whole | (fraction_top > 1);
}

FloatDecimal without_trailing_zeros(uint32_t digits, int exponent) {
    while (digits % 10 == 0) {
        digits /= 10;
        ++exponent;
    }
    return {digits, exponent};
}

}  // namespace

// The Schubfach method (Raffaello Giulietti, 2020): the interval of reals that read back to the
// float, scaled by a power of ten so that it holds numbers of about nine digits; a decimal of
// one digit less inside it is the shortest, otherwise the nearest nine-digit one is.
FloatDecimal shortest_decimal(uint32_t magnitude_bits) {
    const uint32_t ieee_mantissa = magnitude_bits & ((1u << mantissa_bits) - 1);
    const uint32_t ieee_exponent = magnitude_bits >> mantissa_bits;

    // Step 1: the float as c * 2^q. Whole numbers below 2^24 are their own shortest decimal.
    uint32_t c;
    int q;
    if (ieee_exponent != 0) {
        c = (1u << mantissa_bits) | ieee_mantissa;
        q = int(ieee_exponent) - exponent_bias;
        // One test, not two: which floats lie in [1, 2^24) says nothing about which are whole.
        // From 2^24 on, q > 0 makes the mask 2^31 - 1, which c never clears.
        const uint32_t fraction_bits = std::min(uint32_t(-q), 31u);
        if ((c & ((1u << fraction_bits) - 1)) == 0) return without_trailing_zeros(c >> fraction_bits, 0);
    } else {
        c = ieee_mantissa;
        q = 1 - exponent_bias;
    }

    // Step 2: the interval's ends and the value, times 4, in units of 2^q. Reading rounds to
    // even, so an even c owns the ends; below a power of two the lower neighbour is half as far.
    const bool even = (c & 1) == 0;
    const bool lower_is_closer = ieee_mantissa == 0 && ieee_exponent > 1;
    const uint32_t cbl = 4 * c - 2 + lower_is_closer;
    const uint32_t cb = 4 * c;
    const uint32_t cbr = 4 * c + 2;

    // Step 3: scale by 10^-k, k = floor(log10 2^q) (of 3/4 * 2^q when the lower neighbour is
    // closer), so that s = vb / 4 has nine digits or fewer.
    const int k = floor_shift(q * 1262611 - (lower_is_closer ? 524031 : 0), 22);
    const int h = q + floor_log2_pow10(-k) + 1;
    const uint64_t g = pow10_top[size_t(-k - min_pow10)];
    const uint32_t vbl = round_to_odd(g, cbl << h);
    const uint32_t vb = round_to_odd(g, cb << h);
    const uint32_t vbr = round_to_odd(g, cbr << h);
    const uint32_t lower = vbl + !even;
    const uint32_t upper = vbr - !even;

    // Step 4: of the two multiples of ten next to s, at most one lies in the interval; if one
    // does, it is the shortest. Otherwise s or s + 1, whichever is nearer (the even one on a
    // tie). Both choices are made without branches: which one wins depends on the value alone.
    const uint32_t s = vb / 4;
    const uint32_t sp = s / 10;
    const bool up_inside = lower <= 40 * sp;
    const bool wp_inside = 40 * sp + 40 <= upper;
    const bool shorter = (s >= 10) & (up_inside != wp_inside);
    const bool u_inside = lower <= 4 * s;
    const bool w_inside = 4 * s + 4 <= upper;
    const uint32_t mid = 4 * s + 2;
    const bool round_up = (vb > mid) | ((vb == mid) & ((s & 1) != 0));
    const uint32_t nearest = s + (w_inside & (!u_inside | round_up));  // one end inside at least
    return without_trailing_zeros(shorter ? sp + wp_inside : nearest, k + shorter);
}

}  // namespace zel::host::io
