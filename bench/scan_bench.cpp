// The scan's work per triangle on the preview's sphere (20,480 triangles of the unit icosphere),
// each part on its fast path and on its plain one: laying the grid (direct or step by step
// snapping), and walking it (only the rays of each row's hit window, or every ray).
#include "generate/grid_walk.h"
#include "generate/triangle_grid.h"
#include "generate_fast/grid_snap_closed_form.h"
#include "generate_fast/grid_walk_windowed.h"
#include "generate_fast/triangle_rays.h"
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

// Walking every triangle's grid with the scan's own walks, without making strands; range(1) 1
// casts every ray. Both cast with the prepared ray test.
void walk_sphere_grids(benchmark::State &state) {
    const float strands_per_unit = strands_per_unit_of(state);
    const bool every_ray = state.range(1) != 0;
    struct Prepared {
        TriangleGrid grid;
        TriangleRays rays;
    };
    std::vector<Prepared> prepared;
    for (const SphereTriangle &t : sphere_triangles()) {
        Prepared p;
        if (!plan_triangle_grid_closed_form(t.corners, t.normal, strands_per_unit, p.grid)) continue;
        prepare_triangle_rays(t.positions, p.grid.direction, p.rays);
        prepared.push_back(p);
    }
    GridWindows windows;
    size_t hits = 0, rays = 0;
    const auto count_hit = [&](const Vector3 &, const Vector3 &) {
        ++hits;
        return true;
    };
    for (auto _ : state) {
        for (const Prepared &p : prepared) {
            const auto cast = [&](const Vector3 &origin, Vector3 &hit) {
                ++rays;
                return intersect_ray_triangle_prepared(p.rays, origin, hit);
            };
            if (every_ray)
                cast_triangle_rays(p.grid, cast, count_hit);
            else
                cast_triangle_rays_windowed(p.grid, p.rays, windows, cast, count_hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays per hit"] = double(rays) / double(hits);
    state.SetItemsProcessed(int64_t(state.iterations() * prepared.size()));
}
BENCHMARK(walk_sphere_grids)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
