// How a picture is drawn, whichever renderer draws it.
#pragma once

#include "render/draw_data.h"

namespace zel::render {

struct RenderOptions {
    Colour background{0.16f, 0.18f, 0.21f};
    float ambient = 0.25f;  // share of a colour that shows without light
    // Lines win against triangles at the same depth by this fraction of the depth, so strands
    // that start on a surface stay visible at their roots.
    float line_depth_bias = 2e-3f;
    // Samples a pixel for smooth edges (OpenGL only; 1 for none).
    int samples = 4;
    // At most this many triangles and segments, spread over the scene; 0 for all. For frames
    // while the view moves (OpenGL only): the frame after the move draws everything.
    size_t max_primitives = 0;
};

// The direction towards the light, fixed to the camera: over the viewer's left shoulder.
void light_direction(const double forward[3], const double up[3], const double right[3], double out[3]);

}  // namespace zel::render
