// The quick reading of plain decimals against std::from_chars, which reads everything else: the
// same bits whenever the quick path answers, on hard cases and on seeded random texts of every
// kind a model file may hold.
#include "io/text/short_decimal.h"
#include "io/text/text_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <type_traits>

namespace zel::host::io {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int random_texts = 100'000;  // the sanitizers make each call several times slower
#else
constexpr int random_texts = 500'000;
#endif

// What from_chars makes of the whole text, if it reads all of it as a number.
template <class T> bool reference(const std::string &text, T &value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

// A quick answer must be from_chars' answer to the bit; returns whether the quick path answered.
template <class T> bool agrees(const std::string &text) {
    T quick{}, plain{};
    if (!read_short_decimal(text, quick)) return false;
    EXPECT_TRUE(reference(text, plain)) << "'" << text << "' read quickly but not by from_chars";
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    EXPECT_EQ(std::bit_cast<Bits>(quick), std::bit_cast<Bits>(plain)) << "'" << text << "'";
    return true;
}

TEST(ShortDecimal, hard_cases_read_as_from_chars_reads_them) {
    struct Case {
        const char *text;
        bool quick;  // taken by the quick path
    } cases[] = {
        {"0", true}, {"-0", true}, {"1", true}, {"-1.5", true}, {"0.1", true}, {"1.", true},
        {".5", true}, {"-.5", true}, {"000123.25", true}, {"0.00000000000001", true}, {"0.000000000000001", false},
        {"16777217", false},  // halfway between two floats: from_chars rounds it to even
        {"16777218", true}, {"8388608.5", false}, {"0.100000001490116119384765625", false},
        {"123456789012345", true}, {"1234567890123456", false},        // 16 digits
        {"1.411863", true}, {"-0.018923214", true}, {"0.0041792286", true},
        {"3.4028235e38", false}, {"1e5", false}, {"1E5", false}, {"-1.11759e-007", false},
        {"inf", false}, {"-nan", false}, {"0x10", false}, {"1.2.3", false}, {"--1", false},
        {"-", false}, {".", false}, {"", false}, {"1 ", false}, {"1,5", false}, {"+1", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(agrees<float>(c.text), c.quick) << "'" << c.text << "'";
        agrees<double>(c.text);
    }
}

// Decimals exactly halfway between two floats, whose nearest double is that halfway point: the
// quick path must hand them on, and parse_float must still round them to even.
TEST(ShortDecimal, halfway_points_go_to_from_chars) {
    for (const char *text : {"16777217", "16777219", "-33554434", "8388608.5", "8388609.5", "4194304.25"}) {
        const std::string t = text;
        float quick = 0, plain = 0, parsed = 0;
        EXPECT_FALSE(read_short_decimal(t, quick)) << t;
        ASSERT_TRUE(reference(t, plain));
        ASSERT_EQ(parse_float(t, parsed), NumberStatus::ok);
        EXPECT_EQ(std::bit_cast<uint32_t>(parsed), std::bit_cast<uint32_t>(plain)) << t;
    }
}

// Random texts of the kinds a file holds: the writers' shortest floats, fixed-point texts of
// random length, long digit strings, exponents, signs, "inf" and "nan" spellings, junk.
std::string random_text(std::mt19937 &random) {
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char('0' + pick(10));
        return s;
    };
    const char *signs[] = {"", "-", "+"};
    const std::string sign = signs[pick(3)];
    switch (pick(7)) {
    case 0:
    case 1: {  // shortest text of a random float or of a coordinate-like one
        float v = pick(2) ? std::bit_cast<float>(uint32_t(random()))
                          : float(int(random() % 400000) - 200000) / 65536.0f;
        char text[64];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    case 2: {  // fixed point, up to 9 digits on either side
        std::string s = sign + digits(pick(10));
        if (pick(4)) s += "." + digits(pick(10));
        return s;
    }
    case 3: return sign + digits(1 + pick(40)) + (pick(2) ? "." + digits(pick(40)) : "");  // long
    case 4:  // exponents, three digits at most: underflow and overflow included
        return sign + digits(1 + pick(5)) + "." + digits(pick(5)) + "eE"[pick(2)] + signs[pick(3)] +
               digits(1 + pick(3));
    case 5: {
        const char *words[] = {"inf", "-inf", "INF", "infinity", "nan", "-nan", "NaN", "nan(0x1)", "0x1p3",
                               "0x",  "1e",   "e5",  "1.5x",     "..",  "-.",   "1-",  "0.0.0"};
        return words[pick(int(std::size(words)))];
    }
    default: {  // bytes near the digits
        std::string s;
        for (int i = 1 + pick(8); i > 0; --i) s += "0123456789.-+eExX "[pick(18)];
        return s;
    }
    }
}

TEST(ShortDecimal, seeded_random_texts_read_as_from_chars_reads_them) {
    std::mt19937 random(20261218);
    int quick_floats = 0, plain_numbers = 0;
    for (int i = 0; i < random_texts; ++i) {
        std::string text = random_text(random);
        quick_floats += agrees<float>(text);
        agrees<double>(text);
        // Through parse_float the quick path changes nothing but the time.
        float plain = 0, parsed = 0;
        if (reference(text, plain) && std::isfinite(plain)) {
            ++plain_numbers;
            ASSERT_EQ(parse_float(text, parsed), NumberStatus::ok) << text;
            EXPECT_EQ(std::bit_cast<uint32_t>(parsed), std::bit_cast<uint32_t>(plain)) << text;
        }
        if (::testing::Test::HasFailure()) FAIL() << "first failure at '" << text << "'";
    }
    EXPECT_GT(quick_floats, random_texts / 4);  // the common texts do take the quick path
    EXPECT_GT(plain_numbers, random_texts / 2);
}

}  // namespace
}  // namespace zel::host::io
