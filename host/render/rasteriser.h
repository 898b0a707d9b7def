// The software rasteriser: depth-buffered, two-sided Lambert triangles and depth-tested lines,
// from plain draw data into an RGB picture.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/render_options.h"

namespace zel::render {

// Draws everything in `data` with the software rasteriser (the fallback where OpenGL cannot
// be had) as seen by `camera` into a camera.width x camera.height picture.
Image render(const DrawData &data, const Camera &camera, const RenderOptions &options = {});

// The background colour as the picture stores it.
Rgb8 to_rgb8(Colour c);

}  // namespace zel::render
