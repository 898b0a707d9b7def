// Reading the generate command's argument texts.
#pragma once

#include <cstdint>

namespace zel {

struct HairSettings;

// "%g": a number from the start of the text (leading white space allowed) into single
// precision; text after it is ignored. False when no number starts the text. nan, inf and
// out-of-range values read as such and are left to validation.
bool read_number(const char *text, float &value);

// "%d": a signed decimal integer from the start of the text. Values beyond 32 bits saturate at
// the nearest 32-bit limit. False when no integer starts the text.
bool read_integer(const char *text, int32_t &value);

// atoi: the leading decimal integer (saturated to 32 bits), or 0 when the text has none.
int32_t read_leading_integer(const char *text);

// False only for the one-character text "0".
bool flag_is_on(const char *text);

// The two flags of a kzel_go call that are not settings.
struct RunKind {
    bool realtime = false;     // argument 16
    bool preview_run = false;  // argument 17
};

// The argument that could not be read.
struct ArgumentFailure {
    int index = 0;             // 1 to 19
    const char *name = "";     // as in "Error parsing <name> (<text>)"
};

// The argument count kzel_go needs: the command name and nineteen texts.
inline constexpr int generate_argument_count = 20;

// Reads arguments 1 to 19 of argv (element 0 the command name) into `settings` and `kind`, in
// ascending order, storing each value as soon as it is read; stops at the first that cannot be
// read. A seed of 0 keeps the settings' time-based seed. Units are not converted here.
bool read_generate_arguments(char *const argv[], HairSettings &settings, RunKind &kind,
                             ArgumentFailure &failure);

// The conversions of the entered units: square root of the density, percentages to
// non-negative fractions, gravity times -0.01.
void convert_entered_units(HairSettings &settings);

}  // namespace zel
