// Redraw times of the drawing path on a model: building the draw data from the scene and
// handing it to the renderer (once per change of the scene), then the median of many redraws
// as the view turns (every frame). Run by scripts/draw_bench.sh on grown hair; never a test.
//
//   draw_bench MODEL [FRAMES] [WIDTHxHEIGHT]
#include "io/model_file.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "render/scene_draw.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_bench MODEL [FRAMES] [WIDTHxHEIGHT]\n");
        return 2;
    }
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    int width = 800, height = 600;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) return 2;

    zel::host::Scene scene;
    auto t = Clock::now();
    const zel::host::LoadResult loaded = zel::host::load_model(argv[1], scene);
    if (!loaded.ok) {
        std::fprintf(stderr, "draw_bench: %s\n", loaded.error.c_str());
        return 1;
    }
    const double load_ms = ms_since(t);

    zel::render::Renderer renderer;
    if (!renderer.fallback_notice().empty()) std::fprintf(stderr, "%s\n", renderer.fallback_notice().c_str());
    zel::render::DrawData data;
    t = Clock::now();
    zel::render::scene_draw_data(scene, {true, true}, data);  // the window's style
    const double build_ms = ms_since(t);
    const zel::render::Bounds box = zel::render::bounds_of(data);
    const size_t triangles = data.triangle_count(), strips = data.strips.size(), points = data.line_points.size();
    t = Clock::now();
    renderer.set_scene(std::move(data));
    const double upload_ms = ms_since(t);

    std::printf("%s: %zu triangles, %zu line strips (%zu points); %s, %dx%d\n", argv[1], triangles, strips, points,
                renderer.name().c_str(), width, height);
    std::fflush(stdout);
    std::printf("  load %.0f ms, draw data %.0f ms, hand-over %.0f ms\n", load_ms, build_ms, upload_ms);
    // Still frames with one and with four samples a pixel, then the frames the window draws
    // while the view moves (at most 300,000 primitives, one sample).
    for (int samples : {1, 4, 0}) {
        zel::render::RenderOptions options;
        options.samples = samples > 0 ? samples : 1;
        if (samples == 0) options.max_primitives = 300000;
        std::vector<double> times;
        for (int f = 0; f <= frames; ++f) {
            const zel::render::Camera camera = zel::render::fit_camera(box, {45.0 + 7.0 * f, 30}, width, height);
            t = Clock::now();
            const zel::render::Image picture = renderer.draw(camera, options);
            if (f > 0) times.push_back(ms_since(t));  // the first frame sets up the framebuffer
            if (picture.width != width) return 1;
            if (f == 0 && !renderer.fallback_notice().empty()) std::fprintf(stderr, "%s\n", renderer.fallback_notice().c_str());
        }
        std::printf("  redraw, %s: median %.1f ms, fastest %.1f ms, slowest %.1f ms (%d frames)\n",
                    samples == 0 ? "moving view" : samples == 1 ? "1 sample a pixel" : "4 samples a pixel", median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), frames);
    }
    return 0;
}
