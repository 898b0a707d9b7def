// The scan on the preview's sphere (20,480 triangles of the unit icosphere): laying every grid,
// on its fast path (direct snapping) and its plain one (step by step); and the whole scan itself,
// plain, windowed and parallel at several thread counts.
#include "generate/triangle_grid.h"
#include "generate_fast/duplicate_search_indexed.h"
#include "generate_fast/grid_snap_closed_form.h"
#include "generate_fast/scan_path.h"
#include "generate_fast/surface_scan_parallel.h"
#include "settings/hair_settings.h"
#include "threads/thread_count.h"

#include "bench_host.h"
#include "icosphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace zel;

// Strands per unit of the preview (density 1931) and of the million-strand run (96525).
const float preview_strands_per_unit = std::sqrt(1931.0f);
const float million_strands_per_unit = std::sqrt(96525.0f);

struct SphereTriangle {
    Vector3 corners[3];
    Vector3 normal;
    float positions[9];
};

const std::vector<SphereTriangle> &sphere_triangles() {
    static const std::vector<SphereTriangle> triangles = [] {
        const bench::Icosphere sphere = bench::make_icosphere(5, 1.0);
        std::vector<SphereTriangle> out;
        for (const auto &t : sphere.triangles) {
            SphereTriangle s;
            for (int i = 0; i < 3; ++i) {
                const auto &p = sphere.points[t[size_t(i)]];
                s.corners[i] = {p[0], p[1], p[2]};
                for (int j = 0; j < 3; ++j) s.positions[3 * i + j] = p[size_t(j)];
            }
            const Vector3 e1{s.corners[1].x - s.corners[0].x, s.corners[1].y - s.corners[0].y,
                             s.corners[1].z - s.corners[0].z};
            const Vector3 e2{s.corners[2].x - s.corners[0].x, s.corners[2].y - s.corners[0].y,
                             s.corners[2].z - s.corners[0].z};
            unit_cross(e1, e2, s.normal);
            out.push_back(s);
        }
        return out;
    }();
    return triangles;
}

float strands_per_unit_of(const benchmark::State &state) {
    return state.range(0) == 0 ? preview_strands_per_unit : million_strands_per_unit;
}

// Laying every triangle's grid; range(1) 1 snaps step by step.
void plan_sphere_grids(benchmark::State &state) {
    const float strands_per_unit = strands_per_unit_of(state);
    const bool by_steps = state.range(1) != 0;
    for (auto _ : state) {
        for (const SphereTriangle &t : sphere_triangles()) {
            TriangleGrid grid;
            benchmark::DoNotOptimize(
                by_steps ? plan_triangle_grid(t.corners, t.normal, strands_per_unit, grid)
                         : plan_triangle_grid_closed_form(t.corners, t.normal, strands_per_unit, grid));
            benchmark::DoNotOptimize(grid);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * sphere_triangles().size()));
}
BENCHMARK(plan_sphere_grids)->ArgsProduct({{0, 1}, {0, 1}});

// The scan itself, as a run makes it: the selection from the host, every triangle read, its
// grid laid and walked, duplicates searched, every strand made and grown; not the hair object.
// range(1) picks the scan: 0 the plain one (step by step snapping, every ray), 1 the windowed
// one, both on one thread, 2 the parallel one on range(2) threads (0: the run's thread count).
void scan_sphere(benchmark::State &state) {
    static bench::BenchHost host;
    static const bool made = (bench::add_sphere(host.scene, 1.0), true);
    (void)made;
    const int scan = int(state.range(1));
    const int threads = state.range(2) > 0 ? int(state.range(2)) : run_thread_count();
    size_t strands = 0;
    for (auto _ : state) {
        HairSettings settings;
        settings.strands_per_unit = strands_per_unit_of(state);
        settings.segments = 3;
        settings.maximum_strands = 100000000;
        Random random(1);
        HostList *surfaces = ac_selection_get_whole_surfaces_all();
        if (scan == 2) {
            scan_surfaces_parallel(settings, surfaces, random, threads);
        } else {
            DuplicateSearchIndexed duplicates(settings);
            scan_surfaces_on_path(scan == 0 ? ScanPath::plain : ScanPath::windowed, settings,
                                  surfaces, random, duplicates, nullptr);
        }
        list_free(&surfaces);
        state.PauseTiming();  // the strands go with the settings
        strands = 0;
        for (const Strand *s = settings.strand_list.head; s != nullptr; s = s->next) ++strands;
        settings.strand_list.free_all();
        state.ResumeTiming();
    }
    state.counters["strands"] = double(strands);
    state.counters["threads"] = scan == 2 ? threads : 1;
}
BENCHMARK(scan_sphere)
    ->ArgsProduct({{0}, {0, 1}, {1}})
    ->ArgsProduct({{0}, {2}, {1, 2, 4, 8, 0}})
    ->ArgsProduct({{1}, {1}, {1}})
    ->ArgsProduct({{1}, {2}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
