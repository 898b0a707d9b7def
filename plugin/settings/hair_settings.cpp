// Hair settings: defaults, validation and the console dump.
#include "settings/hair_settings.h"

#include "threads/thread_count.h"
#include "zel_host.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace zel {

namespace {

// The calendar time in whole seconds since 1970, as a 32-bit value (wrapping, not saturating).
int32_t time_based_seed() {
    return static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr)));
}

struct FiniteCheck {
    float HairSettings::*field;
    const char *message;
};

// The number fields that the six tests below do not already hold to a finite value. A NaN or
// infinite length, thickness or drift would otherwise reach the scene as NaN vertices.
constexpr FiniteCheck finite_checks[] = {
    {&HairSettings::strands_per_unit, "zel : strands per unit is not a finite number"},
    {&HairSettings::random_placement, "zel : random placement is not a finite number"},
    {&HairSettings::strand_length, "zel : strand length is not a finite number"},
    {&HairSettings::random_length, "zel : random length is not a finite number"},
    {&HairSettings::thickness, "zel : strand thickness is not a finite number"},
    {&HairSettings::random_thickness, "zel : random thickness is not a finite number"},
    {&HairSettings::random_direction, "zel : random direction is not a finite number"},
    {&HairSettings::root_depth, "zel : root depth is not a finite number"},
};

}  // namespace

HairSettings::HairSettings() : random_seed(time_based_seed()) {}

HairSettings::~HairSettings() { strand_list.free_all(run_thread_count()); }

const char *settings_refusal(const HairSettings &s) {
    // The six tests of every run, in order; comparisons are strict, so a value on a limit passes.
    if (!(s.strands_per_unit >= near_zero))
        return "zel : strands per unit is too close to (or less than) zero";
    if (s.strands_per_unit > 20000.0f) return "zel : too many strands per unit specified";
    if (s.thickness < near_zero) return "zel : strand thickness is too close to (or less than) zero";
    if (s.segments < 1) return "zel : check number of segments per strand";
    if (s.strand_length < near_zero) return "zel : strand length is too close to (or less than) zero";
    if (s.sides < 1) return "zel : number of strand sides is less than or equal to zero";

    // Numbers that are not finite, named by parameter.
    for (const FiniteCheck &check : finite_checks)
        if (!std::isfinite(s.*check.field)) return check.message;
    if (!std::isfinite(s.gravity.x)) return "zel : X-axis gravity is not a finite number";
    if (!std::isfinite(s.gravity.y)) return "zel : Y-axis gravity is not a finite number";
    if (!std::isfinite(s.gravity.z)) return "zel : Z-axis gravity is not a finite number";

    // Counts that the 16-bit members of strands and profiles must hold uncut.
    if (s.segments > largest_16bit_count)
        return "zel : too many segments per strand (at most 65535)";
    if (s.sides > largest_16bit_count) return "zel : too many strand sides (at most 65535)";
    if ((int64_t(s.segments) + 1) * int64_t(s.sides) > largest_16bit_count)
        return "zel : too many vertices per strand ((segments + 1) x sides is at most 65535)";
    return nullptr;
}

bool HairSettings::validate_settings(bool to_console) const {
    const char *refusal = settings_refusal(*this);
    if (refusal == nullptr) return true;
    if (to_console) {
        std::printf("%s\n", refusal);
        std::fflush(stdout);
    } else {
        windows_message_dialog("%s", refusal);
    }
    return false;
}

void HairSettings::print_settings() const {
    std::printf("\nZel settings\n============\n");
    std::printf("Random placement           : %g\n", double(random_placement));
    std::printf("Random direction           : %g\n", double(random_direction));
    std::printf("Strands per unit           : %g\n", double(strands_per_unit));
    std::printf("Strand thickness           : %g\n", double(thickness));
    std::printf("Random strand thickness    : %g\n", double(random_thickness));
    std::printf("Segments                   : %d\n", segments);
    std::printf("Length                     : %g\n", double(strand_length));
    std::printf("Random Length              : %g\n", double(random_length));
    std::printf("Rotate Strands             : %s\n", rotate_strands ? "true" : "false");
    std::printf("Random Seed                : %d\n", random_seed);
    std::printf("Gravity                    : %g %g %g\n", double(gravity.x), double(gravity.y),
                double(gravity.z));
    std::printf("Strand Sides               : %d\n", sides);
    std::printf("Maximum hairs              : %d\n", static_cast<int32_t>(maximum_strands));
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace zel
