// How thick line strands are drawn in a traced picture: the thickness that the plug-in recorded
// in a hair object's settings block, else the width the user asked for, else one from the
// scene's size.
#pragma once

#include "render/draw_data.h"
#include "scene/scene.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zel::render {

// The "Thickness" line of a settings block (the text the plug-in stores in a hair object's data
// field): a finite number above zero, in model units. Nothing when the text is no settings
// block, has no such line, or the line's value is not such a number.
std::optional<double> recorded_thickness(std::string_view data);

// The default width of strands without a block: a thousandth of the diagonal of the box around
// everything that draws (0.001 for an empty box).
double default_strand_width(const Bounds &box);

// The line strips of one object, in DrawData::strips from `first`, drawn `width` thick.
struct StrandGroup {
    uint32_t first = 0;
    uint32_t count = 0;
    double width = 0;
};

// The scene's line strips by object, in the order scene_draw_data writes them: each visible
// object with line surfaces gives one group, as thick as its settings block says, else
// `fallback_width`. When the counts do not add up to `strip_total` (the draw data was made from
// another scene), one group of every strip at `fallback_width`.
std::vector<StrandGroup> strand_groups(host::Scene &scene, size_t strip_total, double fallback_width);

}  // namespace zel::render
