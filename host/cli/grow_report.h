// What `zel grow` reports after a run: the hair object that the run added and its counts.
// Plain functions on the scene, with no Tcl.
#pragma once

#include "scene/scene.h"

#include <optional>
#include <string>
#include <vector>

namespace zel::cli {

// The one object in `after` that is not in `before` (both in scene order), or null when the run
// added none or more than one.
host::Object *added_object(const std::vector<host::Object *> &before, const std::vector<host::Object *> &after);

// The seed line of a settings block in a data field ("// Random seed: N"), when there is one.
std::optional<long long> seed_from_settings_block(const std::string &data);

// The leading integer of a text, read as the plug-in reads its seed ("%d"); nullopt when the
// text does not start with a number.
std::optional<long long> leading_integer(const std::string &text);

struct GrowthSummary {
    size_t strands = 0;
    size_t vertices = 0;
    size_t surfaces = 0;
    std::string seed;  // the number, or "time-based"
};

// Counts of the hair object. Line hair has one surface per strand; tubes have segments x sides
// quads per strand, ribbons (2 sides) segments quads. `segments` and `sides` are the texts the
// run was given, read as the plug-in reads them; `seed_text` likewise.
GrowthSummary summarize_growth(const host::Object &hair, const std::string &segments, const std::string &sides,
                               const std::string &seed_text);

std::string format_summary(const GrowthSummary &summary);

}  // namespace zel::cli
