// The software rasteriser: depth-buffered, two-sided Lambert triangles and depth-tested lines,
// from plain draw data into an RGB picture.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"

namespace zel::render {

struct RenderOptions {
    Colour background{0.16f, 0.18f, 0.21f};
    float ambient = 0.25f;  // share of a colour that shows without light
    // Lines win against triangles at the same depth by this fraction of the depth, so strands
    // that start on a surface stay visible at their roots.
    float line_depth_bias = 2e-3f;
};

// Draws everything in `data` as seen by `camera` into a camera.width x camera.height picture.
Image render(const DrawData &data, const Camera &camera, const RenderOptions &options = {});

// The background colour as the picture stores it.
Rgb8 to_rgb8(Colour c);

}  // namespace zel::render
