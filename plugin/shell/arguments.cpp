// The reading rules and the nineteen arguments of kzel_go.
#include "shell/arguments.h"

#include "settings/hair_settings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zel {

namespace {

// strtoll's decimal reading, saturated to 32 bits. False when no digits start the text.
bool read_decimal(const char *text, int32_t &value) {
    char *end = nullptr;
    errno = 0;
    // Parsing in long long lets values just past 32 bits arrive intact, and strtoll itself stops
    // at the 64-bit limits for anything longer, so the range tests below catch both. "3000000000"
    // is stored as 2147483647.
    const long long wide = std::strtoll(text, &end, 10);
    // strtoll leaves end at the start of the text when it converts nothing. value is not written
    // in that case, so the caller's own initial value survives.
    if (end == text) return false;
    if (wide > INT32_MAX)
        value = INT32_MAX;
    else if (wide < INT32_MIN)
        value = INT32_MIN;
    else
        value = static_cast<int32_t>(wide);
    return true;
}

// |value| as an unsigned 32-bit count; -2147483648 gives 2147483648.
uint32_t magnitude(int32_t value) {
    // The negation is done in unsigned arithmetic because negating -2147483648 as an int32_t would
    // overflow. For -5 the cast gives 4294967291, and 0 minus that wraps to 5.
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Arguments 1 to 15, in order. A rule with a name can fail to read; the others cannot.
enum class Reading { number, integer, leading_integer };

// Carries one argument from its reader to its rule's apply. Only the member that matches the
// rule's Reading is filled; the other stays zero.
struct ReadValue {
    float number = 0;
    int32_t integer = 0;
};

// One row of the table. name is the wording for the parse error and is null for leading_integer
// rows, which never report one. apply is a plain function pointer, so the lambdas in the table
// must stay without captures.
struct ArgumentRule {
    Reading reading;
    const char *name;
    void (*apply)(HairSettings &, const ReadValue &);
};

// The position is the argument number: row i reads argv[i + 1]. Moving a row shifts the meaning of
// the texts, and compose_settings_block indexes the same argv by fixed numbers, for example
// argv[14] for maximum strands. Rotation is read as an integer, so "00" or a word turns it off
// here, whereas flag_is_on would call both on. A maximum of -500 is taken as 500.
constexpr ArgumentRule argument_rules[15] = {
    {Reading::number, "strands per unit",
     [](HairSettings &s, const ReadValue &v) { s.strands_per_unit = v.number; }},
    {Reading::number, "% random placement",
     [](HairSettings &s, const ReadValue &v) { s.random_placement = v.number; }},
    {Reading::leading_integer, nullptr,
     [](HairSettings &s, const ReadValue &v) { s.segments = v.integer; }},
    {Reading::number, "strand length",
     [](HairSettings &s, const ReadValue &v) { s.strand_length = v.number; }},
    {Reading::number, "% random length",
     [](HairSettings &s, const ReadValue &v) { s.random_length = v.number; }},
    {Reading::number, "strand thickness",
     [](HairSettings &s, const ReadValue &v) { s.thickness = v.number; }},
    {Reading::number, "% random thickness",
     [](HairSettings &s, const ReadValue &v) { s.random_thickness = v.number; }},
    {Reading::leading_integer, nullptr,
     [](HairSettings &s, const ReadValue &v) { s.sides = v.integer; }},
    {Reading::leading_integer, nullptr,
     [](HairSettings &s, const ReadValue &v) { s.rotate_strands = v.integer != 0; }},
    {Reading::number, "% random direction",
     [](HairSettings &s, const ReadValue &v) { s.random_direction = v.number; }},
    {Reading::number, "X-axis gravity",
     [](HairSettings &s, const ReadValue &v) { s.gravity.x = v.number; }},
    {Reading::number, "Y-axis gravity",
     [](HairSettings &s, const ReadValue &v) { s.gravity.y = v.number; }},
    {Reading::number, "Z-axis gravity",
     [](HairSettings &s, const ReadValue &v) { s.gravity.z = v.number; }},
    {Reading::integer, "maximum strands",
     [](HairSettings &s, const ReadValue &v) { s.maximum_strands = magnitude(v.integer); }},
    {Reading::number, "root depth",
     [](HairSettings &s, const ReadValue &v) { s.root_depth = v.number; }},
};

// A percentage as a non-negative fraction.
float fraction(float percent) { return std::fabs(store(double(percent) * double(0.01f))); }

}  // namespace

// sscanf returns 0 when the text does not start with a number and EOF when it is empty; comparing
// with 1 refuses both.
bool read_number(const char *text, float &value) { return std::sscanf(text, "%g", &value) == 1; }

bool read_integer(const char *text, int32_t &value) { return read_decimal(text, value); }

// "7x" gives 7 and "x" gives 0, so a caller cannot tell an unreadable text from a real zero.
int32_t read_leading_integer(const char *text) {
    int32_t value = 0;
    return read_decimal(text, value) ? value : 0;
}

// This compares the text, not its value: "00", "0.0" and the empty text all count as on. For an
// empty text the first test already fails, so nothing after the terminator is read.
bool flag_is_on(const char *text) { return !(text[0] == '0' && text[1] == '\0'); }

// argv must hold at least generate_argument_count entries, which cmd_generate checks beforehand.
// After a failure the settings are partly overwritten, and that caller drops the whole record.
bool read_generate_arguments(char *const argv[], HairSettings &settings, RunKind &kind,
                             ArgumentFailure &failure) {
    // Arguments 1 to 15.
    for (int i = 0; i < 15; ++i) {
        const ArgumentRule &rule = argument_rules[i];
        const char *text = argv[i + 1];
        // Made afresh for each argument, so no value carries over from the one before.
        ReadValue value;
        bool read = true;
        switch (rule.reading) {
            case Reading::number: read = read_number(text, value.number); break;
            case Reading::integer: read = read_integer(text, value.integer); break;
            case Reading::leading_integer: value.integer = read_leading_integer(text); break;
        }
        if (!read) {
            // rule.name is not null here: the rows without a name use leading_integer, which
            // leaves read true.
            failure = {i + 1, rule.name};
            return false;
        }
        rule.apply(settings, value);
    }

    // Arguments 16 and 17: realtime mode and the kind of run.
    kind.realtime = flag_is_on(argv[16]);
    kind.preview_run = flag_is_on(argv[17]);

    // Argument 18: the seed; 0 keeps the time-based one.
    int32_t seed = 0;
    // Starting from 0 and testing afterwards keeps an unreadable seed, which is an error, apart
    // from a seed of 0, which is a choice.
    if (!read_integer(argv[18], seed)) {
        failure = {18, "random seed"};
        return false;
    }
    if (seed != 0) settings.random_seed = seed;

    // Argument 19.
    settings.remove_duplicates = flag_is_on(argv[19]);
    return true;
}

// Call this once per record, after reading and before validate_settings. A second call would take
// the root of the density again and shrink the percentages and gravity by another factor of 100.
void convert_entered_units(HairSettings &settings) {
    // An entered density of 1600 becomes 40. A negative one becomes NaN, which validation then
    // sees.
    settings.strands_per_unit = store(std::sqrt(double(settings.strands_per_unit)));
    settings.random_placement = fraction(settings.random_placement);
    settings.random_length = fraction(settings.random_length);
    settings.random_thickness = fraction(settings.random_thickness);
    settings.random_direction = fraction(settings.random_direction);
    // The sign flips as well as the scale: an entered 20 becomes about -0.2. The factor is the
    // single-precision -0.01f widened to double, so writing -0.01 instead could change the last
    // bits of the result.
    settings.gravity.x = store(double(settings.gravity.x) * double(-0.01f));
    settings.gravity.y = store(double(settings.gravity.y) * double(-0.01f));
    settings.gravity.z = store(double(settings.gravity.z) * double(-0.01f));
}

}  // namespace zel
