// Lines, fields and numbers as the readers see them.
#include "io/text/text_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace zel::host::io {
namespace {

// Each line is copied into a string of its own, up to the first call that returns false, so a row
// can compare a whole text with a list at once.
std::vector<std::string> lines_of(std::string_view text) {
    LineCursor c(text);
    std::vector<std::string> out;
    std::string_view line;
    while (c.next_line(line)) out.emplace_back(line);
    return out;
}

TEST(LineCursor, strips_line_ends_bom_and_trailing_blanks) {
    // The byte-order mark stands in a literal of its own because a hex escape takes in every hex
    // digit after it, and all of "AC3Db" are hex digits.
    struct Case {
        const char *text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},           // CRLF
        {"\xEF\xBB\xBF" "AC3Db\n", {"AC3Db"}},  // UTF-8 byte-order mark
        {"kids 0  \t\r\n", {"kids 0"}},       // trailing spaces and tabs
        {"a\n\nb", {"a", "", "b"}},           // blank line, no final line feed
        {"", {}},
    };
    for (const Case &c : cases) EXPECT_EQ(lines_of(c.text), c.lines) << c.text;
}

TEST(LineCursor, counts_lines_through_a_payload) {
    LineCursor c("data 5\nab\ncd\nnext\n");
    std::string_view line;
    ASSERT_TRUE(c.next_line(line));
    EXPECT_EQ(c.take_bytes(5), "ab\ncd");
    c.skip_rest_of_line();
    ASSERT_TRUE(c.next_line(line));
    EXPECT_EQ(line, "next");
    EXPECT_EQ(c.line_number(), 4u);
}

TEST(Fields, split_on_runs_of_blanks_and_keep_quoted_spaces) {
    Fields f("MATERIAL \"my mat\"\trgb  1 \"\" x");
    std::vector<std::string> got;
    std::string_view field;
    while (f.next(field)) got.emplace_back(field);
    // The two spaces before "1" give no empty field, while the pair of quotes does give one.
    EXPECT_EQ(got, (std::vector<std::string>{"MATERIAL", "my mat", "rgb", "1", "", "x"}));
}

TEST(Fields, unclosed_quote_runs_to_the_end_of_the_line) {
    Fields f("name \"half open");
    std::string_view key, value;
    // Both flags start as the opposite of what is expected, so they pass only if next_string sets
    // them.
    bool quoted = false, closed = true;
    f.next(key);
    ASSERT_TRUE(f.next_string(value, quoted, closed));
    EXPECT_EQ(value, "half open");
    EXPECT_TRUE(quoted);
    EXPECT_FALSE(closed);
}

TEST(Numbers, floats_read_as_c_reads_them) {
    struct Case {
        const char *text;
        NumberStatus status;
        float value;
    } cases[] = {
        {"1.5", NumberStatus::ok, 1.5f},
        {"-1.11759e-007", NumberStatus::ok, -1.11759e-7f},  // three-digit exponent
        {"+2", NumberStatus::ok, 2.0f},
        {"1e-50", NumberStatus::ok, 0.0f},                  // underflow reads as zero
        {"1e39", NumberStatus::out_of_range, 0},
        {"nan", NumberStatus::not_finite, 0},
        {"-inf", NumberStatus::not_finite, 0},
        {"1.5x", NumberStatus::not_a_number, 0},
        {"0x10", NumberStatus::not_a_number, 0},
        {"", NumberStatus::not_a_number, 0},
        {"+", NumberStatus::not_a_number, 0},
        {"1,5", NumberStatus::not_a_number, 0},  // never a locale's decimal comma
    };
    for (const Case &c : cases) {
        // No row expects 123, so an "ok" that leaves the value unwritten fails. In the refused
        // rows the 0 is a filler and is not compared.
        float v = 123;
        EXPECT_EQ(parse_float(c.text, v), c.status) << c.text;
        if (c.status == NumberStatus::ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    float neg = 1;
    ASSERT_EQ(parse_float("-1e-60", neg), NumberStatus::ok);
    // Negative zero equals positive zero, so only the sign bit shows that the minus survived the
    // underflow.
    EXPECT_TRUE(std::signbit(neg));
}

TEST(Numbers, integers_are_whole_fields) {
    uint32_t u = 0;
    EXPECT_EQ(parse_uint("42", u), NumberStatus::ok);
    EXPECT_EQ(u, 42u);
    EXPECT_EQ(parse_uint("-1", u), NumberStatus::not_a_number);
    // This is 2^32, one more than a uint32_t holds: well-formed digits that do not fit are told
    // apart from text that is no number.
    EXPECT_EQ(parse_uint("4294967296", u), NumberStatus::out_of_range);
    EXPECT_EQ(parse_uint("3.0", u), NumberStatus::not_a_number);
    int64_t i = 0;
    EXPECT_EQ(parse_int("-7", i), NumberStatus::ok);
    EXPECT_EQ(i, -7);
}

// The prefix alone chooses the base: "18" is eighteen, not 0x18, which would be 24. "0x1FFFFFFFF"
// needs 33 bits and so is out of range, while "0x" with no digit after it is no number.
TEST(Numbers, surface_flags_in_hex_or_decimal) {
    struct Case {
        const char *text;
        NumberStatus status;
        uint32_t value;
    } cases[] = {
        {"0x10", NumberStatus::ok, 0x10}, {"0X30", NumberStatus::ok, 0x30}, {"0x0", NumberStatus::ok, 0},
        {"18", NumberStatus::ok, 18},     {"0", NumberStatus::ok, 0},       {"0x", NumberStatus::not_a_number, 0},
        {"0xG", NumberStatus::not_a_number, 0}, {"0x1FFFFFFFF", NumberStatus::out_of_range, 0},
    };
    for (const Case &c : cases) {
        uint32_t v = 99;
        EXPECT_EQ(parse_flags(c.text, v), c.status) << c.text;
        if (c.status == NumberStatus::ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace zel::host::io
