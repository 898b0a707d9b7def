// write_float against std::to_chars(first, last, value), the plain overload it stands in for:
// the hard cases in a table, then seeded random bit patterns. All 2^32 floats are compared by
// bench/float_text_exhaustive.cpp, which takes about a minute on all cores.
#include "io/text/float_memo.h"
#include "io/text/float_text.h"
#include "io/text/output_buffer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zel::host::io {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int random_patterns = 1'000'000;  // the sanitizers make each call several times slower
#else
constexpr int random_patterns = 3'000'000;
#endif

std::string reference(float value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// write_float in a room filled with junk, so scratch bytes past the end cannot pass for text.
std::string fast(float value) {
    char room[float_text_room + 1];
    std::memset(room, '#', sizeof room);
    char *end = write_float(room, value);
    EXPECT_LE(end - room, 15);
    EXPECT_EQ(room[float_text_room], '#') << "wrote past its room";
    return std::string(room, end);
}

float from_bits(uint32_t b) { return std::bit_cast<float>(b); }

TEST(FloatText, hard_cases_match_to_chars) {
    const float cases[] = {
        // Zeros, subnormals, normal limits.
        0.0f, -0.0f, from_bits(1), from_bits(2), from_bits(0x007FFFFF), FLT_MIN, -FLT_MIN,
        std::nextafter(FLT_MIN, 1.0f), FLT_MAX, -FLT_MAX, std::nextafter(FLT_MAX, 0.0f),
        // Powers of two: the lower neighbour is half as far away.
        0.5f, 1.0f, 2.0f, 0x1p-126f, 0x1p-100f, 0x1p-20f, 0x1p23f, 0x1p24f, 0x1p64f, 0x1p127f,
        // Powers of ten, and values next to them.
        1e-45f, 1e-38f, 1e-10f, 1e-3f, 0.1f, 10.0f, 100.0f, 1e7f, 1e8f, 1e9f, 1e10f, 1e20f, 1e38f,
        std::nextafter(0.1f, 0.0f), std::nextafter(0.1f, 1.0f), std::nextafter(1e10f, 0.0f),
        // Whole numbers around 2^24, where the spacing of floats reaches 2.
        16777215.0f, 16777216.0f, 16777218.0f, 33554436.0f, 8388607.5f, 123456790000.0f,
        4294967296.0f, 9.9999999e13f, 1e14f,
        // Fixed and scientific equally long (fixed wins), and one character apart.
        1.2345e-4f, 1.2345e-5f, 0.001f, 1.5e-3f, 1e11f, 1.5e11f, 1.23e13f,
        // Where fixed gives way to scientific for small values.
        1e-4f, 1e-5f, 1e-6f, 1e-7f, 9.99999e-5f, 1.0000001e-5f, 1.5e-6f, 1.2345678e-7f,
        // Where it does for large ones.
        1e15f, 1e16f, 1e17f, 9.999999e14f, 1.0000001e15f, 1.2345678e16f, 3e16f,
        // Geometry as the writers see it.
        0.8506508f, -0.5257311f, 1.411863f, -0.018923214f, 0.0041792286f, 1.0f / 3.0f, 2.0f / 3.0f,
        // Not finite: both signs.
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
        from_bits(0x7F800001), from_bits(0xFFFFFFFF),
    };
    for (float v : cases) EXPECT_EQ(fast(v), reference(v)) << "bits 0x" << std::hex << std::bit_cast<uint32_t>(v);
}

// The ends of every binade, both signs: powers of two, the floats just above and below them,
// the subnormals' start and every exponent's choice of notation.
TEST(FloatText, ends_of_every_exponent_match_to_chars) {
    int mismatches = 0;
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
        for (uint32_t mantissa : {0u, 1u, 2u, 3u, 0x7FFFFEu, 0x7FFFFFu})
            for (uint32_t sign : {0u, 0x80000000u}) {
                float v = from_bits(sign | exponent << 23 | mantissa);
                mismatches += fast(v) != reference(v);
            }
    EXPECT_EQ(mismatches, 0);
}

TEST(FloatText, seeded_random_patterns_match_to_chars) {
    std::mt19937 random(20261218);
    int mismatches = 0;
    for (int i = 0; i < random_patterns; ++i) {
        float v = from_bits(uint32_t(random()));
        char a[float_text_room], b[64];
        char *a_end = write_float(a, v);
        char *b_end = std::to_chars(b, b + sizeof b, v).ptr;
        if (std::string_view(a, size_t(a_end - a)) != std::string_view(b, size_t(b_end - b)) &&
            ++mismatches <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<uint32_t>(v) << ": "
                          << std::string(a, a_end) << " instead of " << std::string(b, b_end);
    }
    EXPECT_EQ(mismatches, 0);
}

// The memo's texts against write_float's: values from a small pool, found in the memo most of
// the time (the longest texts and values that share an entry among them), between random
// finite ones that take their entries.
TEST(FloatText, memo_gives_write_floats_text) {
    const float pool[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 0.5f, -0.0f, -1.17549435e-38f, -3.4028235e38f,
                          1e-7f, -123456.79f, from_bits(1), from_bits(0x3F800090)};  // -0 shares an entry with -123456.79, 1 with the last
    std::mt19937 random(12);
    FloatMemo memo;
    int mismatches = 0;
    for (int i = 0; i < random_patterns / 3; ++i) {
        uint32_t bits = uint32_t(random());
        if ((bits & 0x7F800000u) == 0x7F800000u) bits &= 0xBFFFFFFFu;  // finite
        const float v = random() % 4 != 0 ? pool[random() % std::size(pool)] : from_bits(bits);
        char a[float_text_room], b[float_text_room];
        const std::string_view got(a, size_t(memo.write(a, v) - a)), want(b, size_t(write_float(b, v) - b));
        if (got != want && ++mismatches <= 10)
            ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<uint32_t>(v) << ": " << got << " instead of " << want;
    }
    EXPECT_EQ(mismatches, 0);
}

// The output buffer's floats across drains, plain and through the memo: the same text as
// to_chars with a space after each, "0" for +0, and NaN and infinity counted.
TEST(FloatText, output_buffer_writes_the_same_text) {
    std::mt19937 random(7);
    std::string memory, expected;
    uint64_t non_finite = 2;
    {
        OutputBuffer out(memory, 100);  // small, so numbers keep landing next to a drain
        for (int i = 0; i < 20000; ++i) {
            float v = i % 7 == 0 ? std::ldexp(float(random() % 2000) - 1000.0f, -int(random() % 40))
                                 : from_bits(uint32_t(random()));
            non_finite += !std::isfinite(v);
            if (i % 2 == 0)
                out.put_float(v);
            else
                out.put_repeating_float(v);
            out.put(' ');
            expected += reference(v) + ' ';
        }
        out.put_float(std::numeric_limits<float>::infinity());
        out.put_float(-std::numeric_limits<float>::quiet_NaN());
        expected += "inf-nan";
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(out.non_finite_floats(), non_finite);
    }
    EXPECT_EQ(memory, expected);
}

}  // namespace
}  // namespace zel::host::io
