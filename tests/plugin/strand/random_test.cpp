// The run's generator: its draws, and the jump ahead against stepping (every offset up to 2^17,
// a table of large ones up to 5e7) and, beyond 2^32, against the closed form
// a^n s + c (a^n - 1) / (a - 1) computed in 128 bits.
#include "strand/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace zel {
namespace {

__extension__ typedef unsigned __int128 u128;

// The state after n draws by the closed form. (a^n - 1) / (a - 1) is exact when a^n is taken
// modulo 2^32 (a - 1): a^n - 1 is a multiple of a - 1.
uint32_t closed_form_state(uint32_t state, uint64_t n) {
    const u128 a = random_multiplier, c = random_increment;
    const u128 modulus = (u128(1) << 32) * (a - 1);
    u128 power = 1, base = a;
    for (uint64_t e = n; e != 0; e >>= 1) {
        if (e & 1) power = power * base % modulus;
        base = base * base % modulus;
    }
    const u128 geometric = (power - 1) / (a - 1);
    return uint32_t(power * state + c * geometric);
}

uint32_t stepped_state(uint32_t state, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) state = state * 214013u + 2531011u;
    return state;
}

const uint32_t seeds[] = {0u, 1u, 2026u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

static_assert(random_state_after(0, 0) == 0);
static_assert(random_state_after(0, 1) == 2531011u);
static_assert(random_state_after(1, 2) == (214013u + 2531011u) * 214013u + 2531011u);

TEST(Random, draws_are_the_high_bits_of_each_state) {
    Random random(2026);
    uint32_t state = 2026;
    for (int i = 0; i < 1000; ++i) {
        state = state * 214013u + 2531011u;
        ASSERT_EQ(random.next(), int((state >> 16) & 0x7FFF)) << i;
        ASSERT_EQ(random.state(), state);
    }
    Random negative(-1);
    EXPECT_EQ(negative.state(), 0xFFFFFFFFu);
}

TEST(random_state_after, equals_stepping_for_every_offset_up_to_2_to_the_17) {
    for (const uint32_t seed : seeds) {
        uint32_t state = seed;
        for (uint64_t n = 0; n <= (1u << 17); ++n) {
            ASSERT_EQ(random_state_after(seed, n), state) << "seed " << seed << ", offset " << n;
            state = state * 214013u + 2531011u;
        }
    }
}

TEST(random_state_after, equals_stepping_for_large_offsets) {
    const uint64_t offsets[] = {(1u << 17) + 1, 1000003,  (1u << 20) - 1, 1u << 20,   (1u << 20) + 1,
                                9999991,        1u << 24, (1u << 24) + 3, 33554431,   50000000};
    for (const uint32_t seed : {0u, 2026u, 0xFFFFFFFFu}) {
        uint32_t state = seed;
        uint64_t at = 0;
        for (const uint64_t n : offsets) {
            state = stepped_state(state, n - at);
            at = n;
            EXPECT_EQ(random_state_after(seed, n), state) << "seed " << seed << ", offset " << n;
            EXPECT_EQ(closed_form_state(seed, n), state) << "the reference itself, offset " << n;
        }
    }
}

// The sequence repeats every 2^32 draws (a full period: c is odd and a - 1 a multiple of 4), so
// offsets just past a multiple of 2^32 are also checked against stepping the remainder.
TEST(random_state_after, beyond_2_to_the_32_matches_the_closed_form) {
    const uint64_t p = uint64_t(1) << 32;
    const uint64_t offsets[] = {p - 1,       p,           p + 1,          p + 7777,
                                2 * p - 3,   2 * p + 5,   3 * p + 1000003, (uint64_t(1) << 40) + 12345,
                                uint64_t(1) << 63, (uint64_t(1) << 63) + 9, ~uint64_t(0)};
    for (const uint32_t seed : seeds) {
        EXPECT_EQ(random_state_after(seed, p), seed);
        for (const uint64_t n : offsets) {
            EXPECT_EQ(random_state_after(seed, n), closed_form_state(seed, n))
                << "seed " << seed << ", offset " << n;
            if (n % p <= 2000000) {
                EXPECT_EQ(random_state_after(seed, n), stepped_state(seed, n % p))
                    << "seed " << seed << ", offset " << n << ", stepped " << n % p;
            }
        }
    }
}

// Jumps compose, and a skipped generator draws what the stepped one draws.
TEST(Random, skip_equals_drawing) {
    std::mt19937_64 rng(12);
    for (int trial = 0; trial < 2000; ++trial) {
        const uint32_t seed = uint32_t(rng());
        const uint64_t a = rng() >> (rng() % 64), b = rng() % 5000;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", skips " + std::to_string(a) + " and " +
                     std::to_string(b));
        Random skipped{int32_t(seed)};
        skipped.skip(a);
        EXPECT_EQ(skipped.state(), closed_form_state(seed, a));
        Random drawn{int32_t(skipped.state())};
        skipped.skip(b);
        for (uint64_t i = 0; i < b; ++i) drawn.next();
        EXPECT_EQ(skipped.state(), drawn.state());
        EXPECT_EQ(skipped.next(), drawn.next());
    }
}

}  // namespace
}  // namespace zel
