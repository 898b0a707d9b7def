// A picture traced from a TraceScene: camera rays through a fixed pattern of samples in every
// pixel, a shadow ray towards the key light and an occlusion ray towards the sky for each, in
// tiles spread over the threads. Every thread count gives the same bytes.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/trace/trace_scene.h"

namespace zel::render::trace {

struct TraceOptions {
    int samples = 8;                         // a pixel's samples; strands thinner than a pixel cover a share of them
    Colour background{0.16f, 0.18f, 0.21f};  // as the picture shows it
    double light[3] = {0, 1, 0};             // towards the key light (made unit)
    int threads = 1;
};

Image trace_picture(const TraceScene &scene, const Camera &camera, const TraceOptions &options);

}  // namespace zel::render::trace
