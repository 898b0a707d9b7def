// The outline of an object's selected polygons, as the window draws it over their tint: the
// edges that one selected polygon has and no other selected polygon of the object shares, so
// that a selected patch shows its border rather than every triangle of it.
#pragma once

#include "render/draw_data.h"
#include "scene/scene.h"

namespace zel::render {

void add_selection_outline(const host::Object &object, Colour colour, DrawData &out);

}  // namespace zel::render
