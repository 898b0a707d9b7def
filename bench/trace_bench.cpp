// Times of a traced picture of a model, stage by stage: loading, the draw data, the tracing
// structure (Embree's build, on every core), and the tracing itself; with the resident memory
// after loading and at the end. Run by scripts/trace_bench.sh on grown hair; never a test.
//
//   trace_bench MODEL [WIDTHxHEIGHT] [SAMPLES] [OUT.png]
#include "io/model_file.h"
#include "render/camera.h"
#include "render/png_file.h"
#include "render/render_options.h"
#include "render/scene_draw.h"
#include "render/trace/key_light.h"
#include "render/trace/strand_width.h"
#include "render/trace/trace_scene.h"
#include "render/trace/tracer.h"
#include "threads/thread_count.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// VmRSS or VmHWM of this process, in MiB.
double memory_mib(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the comparison match the whole field name, not just the start of a longer
    // one.
    const std::string key = std::string(field) + ":";
    // The kernel gives the figure in kB after some blanks, which atof skips, stopping at the unit:
    // "VmRSS:  204800 kB" gives 200 MiB.
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
    // Reached when the field is absent or the file could not be opened, as on a system without
    // /proc.
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: trace_bench MODEL [WIDTHxHEIGHT] [SAMPLES] [OUT.png]\n");
        return 2;
    }
    int width = 1280, height = 900;
    // Both numbers must be read: "1280" alone converts one and ends the run with status 2.
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) return 2;
    const int samples = argc > 3 ? std::atoi(argv[3]) : 8;
    namespace render = zel::render;

    zel::host::Scene scene;
    auto t = Clock::now();
    const zel::host::LoadResult loaded = zel::host::load_model(argv[1], scene);
    if (!loaded.ok) {
        std::fprintf(stderr, "trace_bench: %s\n", loaded.error.c_str());
        return 1;
    }
    const double load_ms = ms_since(t);
    // Read before the draw data exists, as the baseline for the memory beyond loading.
    const double loaded_mib = memory_mib("VmRSS");

    t = Clock::now();
    render::DrawData data;
    render::scene_draw_data(scene, {}, data);
    const render::Bounds box = render::bounds_of(data);
    // The groups need the strip count and a default width taken from the bounds, so the draw data
    // must be built and measured first; all three steps count as draw data time.
    const std::vector<render::StrandGroup> groups = render::strand_groups(scene, data.strips.size(),
                                                                          render::default_strand_width(box));
    const double draw_ms = ms_since(t);
    const size_t triangles = data.triangle_count(), strips = data.strips.size(), points = data.line_points.size();

    const int threads = zel::run_thread_count();
    t = Clock::now();
    std::string error;
    // A null result means the build failed, with the reason left in error.
    auto traced = render::trace::TraceScene::build(data, groups, {.threads = threads}, error);
    if (!traced) {
        std::fprintf(stderr, "trace_bench: %s\n", error.c_str());
        return 1;
    }
    const double build_ms = ms_since(t);

    const render::Camera camera = render::fit_camera(box, {45, 30}, width, height);
    render::trace::TraceOptions options;
    options.samples = samples;
    options.threads = threads;
    // The light follows from the camera, so the view has to be fitted first; both happen between
    // two timed stages and count in neither.
    render::trace::key_light_direction(camera, options.light);
    t = Clock::now();
    const render::Image picture = render::trace::trace_picture(*traced, camera, options);
    const double trace_ms = ms_since(t);
    // The picture is written after the tracing time is taken, so PNG encoding and disk speed don't
    // affect it. A failed write ends the run before the report is printed.
    if (argc > 4 && !render::write_png(picture, argv[4], error)) {
        std::fprintf(stderr, "trace_bench: %s\n", error.c_str());
        return 1;
    }

    std::printf("%s: %zu triangles, %zu strips (%zu points); %dx%d, %d samples, %d threads\n", argv[1], triangles,
                strips, points, width, height, samples, threads);
    // The last figure adds the three stages after loading: 40, 300 and 900 ms give 1240 ms.
    std::printf("  load %.0f ms | draw data %.0f ms | build %.0f ms | trace %.0f ms | beyond loading %.0f ms\n",
                load_ms, draw_ms, build_ms, trace_ms, draw_ms + build_ms + trace_ms);
    // VmHWM is the highest resident size since the process began, loading included: if loading
    // peaks at 900 MiB and settles at 700, the last figure is at least 200.
    std::printf("  memory: %.0f MiB after loading, peak %.0f MiB (%.0f MiB beyond loading)\n", loaded_mib,
                memory_mib("VmHWM"), memory_mib("VmHWM") - loaded_mib);
    return 0;
}
