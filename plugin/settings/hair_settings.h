// Every parameter of one generation run, and the run's strands.
#pragma once

#include "geometry/vector.h"
#include "strand/strand.h"

#include <cstdint>

namespace zel {

struct HairSettings {
    int32_t verbosity = 0;           // trace level; 0 is silent, above 12 adds per-item detail
    float random_placement = 1.0f;   // fractions, not percentages
    float random_direction = 0.2f;
    float strands_per_unit = 40.0f;  // square root of the entered density
    float thickness = 0.01f;
    float random_thickness = 0.0f;
    int32_t segments = 3;
    float strand_length = 0.5f;
    float random_length = 0.0f;
    bool remove_duplicates = true;
    bool rotate_strands = true;
    int32_t random_seed;             // calendar time at construction
    Vector3 gravity{0.0f, -0.2f, 0.0f};
    int32_t sides = 1;               // 1 makes line strands, more make tubes
    uint32_t maximum_strands = 100000;  // the generate command always sets it
    float root_depth = 0.01f;
    StrandList strand_list;          // owned

    HairSettings();
    ~HairSettings();
    HairSettings(const HairSettings &) = delete;
    HairSettings &operator=(const HairSettings &) = delete;

    // True when the record may be handed to generate_hair. Otherwise the reason has been shown
    // in the message dialog, or written to standard output when to_console is set.
    bool validate_settings(bool to_console) const;
    // The dump of the parameters on standard output.
    void print_settings() const;
};

// The first reason to refuse the settings, or nullptr when they may be used. Every text begins
// "zel : ".
const char *settings_refusal(const HairSettings &settings);

// Largest count that the strand and profile records hold in their 16-bit members.
inline constexpr int64_t largest_16bit_count = 65535;

}  // namespace zel
