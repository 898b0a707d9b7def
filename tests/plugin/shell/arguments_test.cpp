// Reading kzel_go's texts: the reading rules, the conversions, and the quoting of a text for a
// double-quoted Tcl word.
#include "shell/arguments.h"
#include "shell/entry_points.h"
#include "shell/tcl_quote.h"

#include "settings/hair_settings.h"
#include "support/host_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace zel {
namespace {

// The longest number at the start of the text is read, after leading blanks, and whatever follows
// is ignored: "2.5cm" gives 2.5 and "1e3x" gives 1000. A text without digits at its start, such as
// "-" or "e5", is unreadable.
TEST(ReadingTest, number_rule) {
    struct Case { const char *text; bool read; float value; };
    const Case cases[] = {
        {"2.5cm", true, 2.5f}, {"  -7", true, -7.0f}, {".5", true, 0.5f}, {"1e3x", true, 1000.0f},
        {"+0.01", true, 0.01f}, {"abc", false, 0}, {"", false, 0}, {"-", false, 0}, {" ", false, 0},
        {"e5", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a reader that reports success without storing a value is caught.
        float value = -1;
        EXPECT_EQ(read_number(c.text, value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
    // Values that are not finite count as read, and "1e999" overflows to infinity instead of
    // failing. Refusing them is left to validate_settings. NaN is unequal to itself, so these
    // cases cannot go through the table's equality check.
    float value = 0;
    EXPECT_TRUE(read_number("nan", value));
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(read_number("1e999", value));
    EXPECT_TRUE(std::isinf(value));
    EXPECT_TRUE(read_number("-inf", value));
    EXPECT_TRUE(std::isinf(value) && value < 0);
}

// Two readers share the table. They agree on readable texts, but on "abc" or an empty text
// read_integer reports failure while read_leading_integer returns 0. Reading is decimal and stops
// at the first character that doesn't fit: "2.9" gives 2, and "0x10" gives 0 because it stops at
// the x.
TEST(ReadingTest, integer_rules) {
    struct Case { const char *text; bool read; int32_t value; int32_t leading; };
    const Case cases[] = {
        {"42", true, 42, 42},
        {" -500", true, -500, -500},
        {"3abc", true, 3, 3},
        {"+9", true, 9, 9},
        {"-2147483648", true, INT32_MIN, INT32_MIN},
        {"2147483647", true, INT32_MAX, INT32_MAX},
        {"99999999999", true, INT32_MAX, INT32_MAX},    // saturates, never wraps
        {"-99999999999", true, INT32_MIN, INT32_MIN},
        {"2.9", true, 2, 2},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"0x10", true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int32_t value = -1;
        EXPECT_EQ(read_integer(c.text, value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(read_leading_integer(c.text), c.leading);
    }
}

// The text is compared as a whole and not read as a number, so "00", " 0" and even an empty text
// mean on. The rotate argument follows another rule: it is read as an integer, and letters turn it
// off.
TEST(ReadingTest, flags_are_off_only_for_exactly_zero) {
    EXPECT_FALSE(flag_is_on("0"));
    for (const char *text : {"1", "00", "", " 0", "0 ", "false", "off"}) EXPECT_TRUE(flag_is_on(text));
}

// The nineteen texts of the settings block's example.
std::vector<std::string> example_arguments() {
    // The command's name takes place 0, as in a Tcl command's argv, so texts[i] is argument i,
    // from 1 to 19. The index members in the tables below rely on this.
    return {"kzel_go", "1600", "100", "3", "0.5", "0", "0.01", "0", "1", "1", "20",
            "0", "20", "0", "100000", "0.01", "0", "0", "12345", "1"};
}

struct Read {
    bool ok;
    ArgumentFailure failure;
    RunKind kind;
};

// Takes the texts by value because argv needs writable char pointers. They point into this copy,
// which must not be resized after the loop and is gone on return. The closing null ends the array
// as argv does. Units are converted only after a complete read, so a failed read leaves the record
// unconverted.
Read read_with(HairSettings &s, std::vector<std::string> texts) {
    std::vector<char *> argv;
    for (std::string &t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    Read r{};
    r.ok = read_generate_arguments(argv.data(), s, r.kind, r.failure);
    if (r.ok) convert_entered_units(s);
    return r;
}

TEST(ReadingTest, example_arguments_give_the_converted_record) {
    HairSettings s;
    const Read r = read_with(s, example_arguments());
    ASSERT_TRUE(r.ok);
    // The entered density is per square unit and the record keeps its square root: 1600 becomes
    // 40. Percentages are divided by 100, so a placement of 100 becomes 1.
    EXPECT_EQ(s.strands_per_unit, 40.0f);
    EXPECT_EQ(s.random_placement, 1.0f);
    EXPECT_EQ(s.segments, 3);
    EXPECT_EQ(s.strand_length, 0.5f);
    EXPECT_EQ(s.random_length, 0.0f);
    EXPECT_EQ(s.thickness, 0.01f);
    EXPECT_EQ(s.sides, 1);
    EXPECT_TRUE(s.rotate_strands);
    // The expected value is built from the float 0.01f widened to double, multiplied and then
    // stored, to match the conversion exactly. The literal 0.2f could differ in the last bit.
    // Gravity also changes sign: 20 entered becomes about -0.2.
    EXPECT_EQ(s.random_direction, store(20.0 * double(0.01f)));
    EXPECT_EQ(s.gravity.x, 0.0f);
    EXPECT_EQ(s.gravity.y, store(20.0 * double(-0.01f)));
    EXPECT_EQ(s.gravity.z, 0.0f);
    EXPECT_EQ(s.maximum_strands, 100000u);
    EXPECT_EQ(s.root_depth, 0.01f);
    EXPECT_EQ(s.random_seed, 12345);
    EXPECT_TRUE(s.remove_duplicates);
    EXPECT_FALSE(r.kind.realtime);
    EXPECT_FALSE(r.kind.preview_run);
}

TEST(ReadingTest, single_argument_changes) {
    struct Case {
        const char *name;
        int index;
        const char *text;
        bool (*check)(const HairSettings &, const RunKind &);
    };
    // A negative percentage loses its sign (-50 gives 0.5), while gravity has its sign reversed
    // (-100 gives 1). A negative maximum becomes its magnitude, and -2147483648 gives 2147483648,
    // which only an unsigned type can hold. Reading succeeds even for values validation refuses
    // later: "abc" as segments gives 0, and a density of -4 gives NaN from the square root.
    const Case cases[] = {
        {"negative_percent", 2, "-50", [](const HairSettings &s, const RunKind &) { return s.random_placement == 0.5f; }},
        {"gravity_y", 12, "20", [](const HairSettings &s, const RunKind &) { return s.gravity.y == store(20.0 * double(-0.01f)) && std::fabs(s.gravity.y + 0.2f) < 1e-7f; }},
        {"negative_gravity_x", 11, "-100", [](const HairSettings &s, const RunKind &) { return s.gravity.x == 1.0f; }},
        {"negative_maximum", 14, "-500", [](const HairSettings &s, const RunKind &) { return s.maximum_strands == 500u; }},
        {"most_negative_maximum", 14, "-2147483648", [](const HairSettings &s, const RunKind &) { return s.maximum_strands == 2147483648u; }},
        {"length_with_unit", 4, "2.5cm", [](const HairSettings &s, const RunKind &) { return s.strand_length == 2.5f; }},
        {"segments_letters", 3, "abc", [](const HairSettings &s, const RunKind &) { return s.segments == 0; }},
        {"segments_trailing", 3, "3abc", [](const HairSettings &s, const RunKind &) { return s.segments == 3; }},
        {"rotate_two", 9, "2", [](const HairSettings &s, const RunKind &) { return s.rotate_strands; }},
        {"rotate_zero", 9, "0", [](const HairSettings &s, const RunKind &) { return !s.rotate_strands; }},
        {"rotate_letters", 9, "yes", [](const HairSettings &s, const RunKind &) { return !s.rotate_strands; }},
        {"realtime_00", 16, "00", [](const HairSettings &, const RunKind &k) { return k.realtime; }},
        {"realtime_empty", 16, "", [](const HairSettings &, const RunKind &k) { return k.realtime; }},
        {"preview_1", 17, "1", [](const HairSettings &, const RunKind &k) { return k.preview_run; }},
        {"preview_00", 17, "00", [](const HairSettings &, const RunKind &k) { return k.preview_run; }},
        {"duplicates_off", 19, "0", [](const HairSettings &s, const RunKind &) { return !s.remove_duplicates; }},
        {"duplicates_empty", 19, "", [](const HairSettings &s, const RunKind &) { return s.remove_duplicates; }},
        {"seed_42", 18, "42", [](const HairSettings &s, const RunKind &) { return s.random_seed == 42; }},
        {"density_nan_reads", 1, "nan", [](const HairSettings &s, const RunKind &) { return std::isnan(s.strands_per_unit); }},
        {"density_negative_reads", 1, "-4", [](const HairSettings &s, const RunKind &) { return std::isnan(s.strands_per_unit); }},
        {"density_square_root", 1, "2", [](const HairSettings &s, const RunKind &) { return s.strands_per_unit == std::sqrt(2.0f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh set of texts and a fresh record each time, so a row's result depends
        // on its one changed argument.
        auto texts = example_arguments();
        texts[size_t(c.index)] = c.text;
        HairSettings s;
        const Read r = read_with(s, texts);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(c.check(s, r.kind));
    }
}

// The constructor has already put the time into random_seed, and an entered 0 means leave it. The
// seed must be noted before reading, as a second record could get a different time.
TEST(ReadingTest, seed_zero_keeps_the_time_based_seed) {
    auto texts = example_arguments();
    texts[18] = "0";
    HairSettings s;
    const int32_t time_seed = s.random_seed;
    ASSERT_TRUE(read_with(s, texts).ok);
    EXPECT_EQ(s.random_seed, time_seed);
}

// Arguments 3 and 9 are not in the table because letters there read as 0, and the flags 16, 17 and
// 19 accept any text, so none of these can fail on "x".
TEST(ReadingTest, first_unreadable_argument_is_named) {
    struct Case { int index; const char *name; };
    const Case cases[] = {
        {1, "strands per unit"}, {2, "% random placement"}, {4, "strand length"},
        {5, "% random length"}, {6, "strand thickness"}, {7, "% random thickness"},
        {10, "% random direction"}, {11, "X-axis gravity"}, {12, "Y-axis gravity"},
        {13, "Z-axis gravity"}, {14, "maximum strands"}, {15, "root depth"}, {18, "random seed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        auto texts = example_arguments();
        texts[size_t(c.index)] = "x";
        texts[18] = c.index == 18 ? "x" : "";  // a later failure never wins over an earlier one
        HairSettings s;
        const Read r = read_with(s, texts);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.failure.index, c.index);
        EXPECT_STREQ(r.failure.name, c.name);
    }
}

// ---- quoting for Tcl ----------------------------------------------------------------------------

TEST(TclQuoteTest, every_escaped_text_reads_back_exactly_inside_double_quotes) {
    test::HostHarness host;
    std::vector<std::string> texts = {
        "/plain/path", "with space", "a\"b", "[set ::ran 1]", "$::ran", "back\\slash",
        "{brace", "brace}", "}{", "tab\there", "new\nline", "cr\rx", "semi;colon",
        "caf\xc3\xa9 \xe2\x82\xac", "end\\", "\\u0041", "\x7f del",
    };
    std::string controls;
    // Starts at 1 because the escaper takes a C string, which a zero byte would end.
    for (int c = 1; c < 32; ++c) controls += char(c);
    texts.push_back(controls);
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        // The extra byte holds the terminator. The returned length doesn't count it, so the resize
        // below leaves just the escaped text.
        std::string escaped(tcl_escaped_capacity(text.size()) + 1, '\0');
        const size_t length = tcl_escape_for_quotes(text.c_str(), escaped.data(), escaped.size());
        escaped.resize(length);
        // Without the cast, the bytes of the accented and euro characters would be negative where
        // char is signed, and would wrongly count as control characters.
        for (char c : escaped) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "raw control";
        EXPECT_EQ(host.eval("set ::value \"" + escaped + "\""), text);
        // The variable would exist if Tcl had run the bracketed command in one of the texts
        // instead of taking it literally.
        EXPECT_EQ(host.eval("info exists ::ran"), "0");
    }
}

// The return value is the full length needed, whatever fits: four brackets need 8 characters, but
// five bytes hold two whole escapes and the terminator. A null buffer of size 0 thus only
// measures.
TEST(TclQuoteTest, output_is_bounded_by_its_buffer) {
    char small[5];
    EXPECT_EQ(tcl_escape_for_quotes("[[[[", small, sizeof small), 8u);
    EXPECT_STREQ(small, "\\[\\[");
    EXPECT_EQ(tcl_escape_for_quotes("abc", nullptr, 0), 3u);
}

TEST(TclQuoteTest, a_leading_tilde_names_a_folder_not_a_home) {
    // Tcl 8.6 reads "~name/..." as the home folder of user "name".
    test::HostHarness host;
    char base[] = "/tmp/zel_tilde_XXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    const std::string folder = std::string(base) + "/~zel";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::ofstream(folder + "/zel.tcl") << "set ::tilde_sourced [info script]\n";
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The command names a relative path, so the test has to stand in the parent folder. The
    // working directory belongs to the whole process and is put back at the end for later tests.
    ASSERT_EQ(chdir(base), 0);
    char *command = source_command_text("~zel");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command, "source \"./~zel/zel.tcl\"");
    // The sourced script returns its own name as Tcl saw it, which proves that the "./" form
    // reached the file. The next line shows the bare form failing.
    EXPECT_EQ(host.eval(command), "./~zel/zel.tcl");
    EXPECT_EQ(host.eval("source \"~zel/zel.tcl\"").rfind("ERROR: ", 0), 0u) << "unguarded";
    // The text is allocated with new[] and belongs to the caller. A null folder gives null, as
    // checked below.
    delete[] command;
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(source_command_text(nullptr), nullptr);
}

}  // namespace
}  // namespace zel
