#include "io/text/short_decimal.h"

#include <bit>
#include <cstdint>

namespace zel::host::io {

namespace {

// Every power of ten up to 10^15 is a double exactly.
constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The decimal as the nearest double: with at most 15 digits both the digits as a whole number
// and the power of ten are doubles exactly, and one division rounds correctly.
bool nearest_double(std::string_view text, double &out) {
    const char *p = text.data(), *end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    uint64_t whole = 0;
    int digits = 0, fraction_digits = 0;
    bool point = false;
    for (; p != end; ++p) {
        const unsigned d = unsigned(*p) - '0';
        if (d < 10) {
            whole = whole * 10 + d;
            ++digits;
            fraction_digits += point;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15) return false;
    const double value = double(whole) / powers_of_ten[fraction_digits];
    out = negative ? -value : value;
    return true;
}

}  // namespace

bool read_short_decimal(std::string_view text, double &out) { return nearest_double(text, out); }

// The nearest double rounded to float is the nearest float, except when the double falls
// exactly halfway between two floats: a halfway point strictly between the decimal and its
// nearest double would be nearer to the decimal than that double is. Those go to from_chars.
bool read_short_decimal(std::string_view text, float &out) {
    double value;
    if (!nearest_double(text, value)) return false;
    // A non-zero value here lies between 1e-15 and 1e15, where floats are normal: the 29 bits
    // below a float's mantissa are 1000...0 exactly at a halfway point.
    constexpr uint64_t below_float = (uint64_t(1) << 29) - 1;
    if ((std::bit_cast<uint64_t>(value) & below_float) == uint64_t(1) << 28) return false;
    out = float(value);
    return true;
}

}  // namespace zel::host::io
