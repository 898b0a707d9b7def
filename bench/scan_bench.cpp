// The scan's work per triangle on the preview's sphere (20,480 triangles of the unit icosphere),
// each part on its fast path and on its plain one: laying the grid (direct or step by step
// snapping), and walking it (only the rays of each row's hit window, or every ray).
#include "generate/hit_window.h"
#include "generate/triangle_grid.h"
#include "generate/triangle_rays.h"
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
    const ScanPath path = state.range(1) ? ScanPath::plain : ScanPath::fast;
    for (auto _ : state) {
        for (const SphereTriangle &t : sphere_triangles()) {
            TriangleGrid grid;
            benchmark::DoNotOptimize(plan_triangle_grid(t.corners, t.normal, strands_per_unit, grid, path));
            benchmark::DoNotOptimize(grid);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * sphere_triangles().size()));
}
BENCHMARK(plan_sphere_grids)->ArgsProduct({{0, 1}, {0, 1}});

// Walking every triangle's grid as the scan does, without making strands; range(1) 1 casts
// every ray.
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
        if (!plan_triangle_grid(t.corners, t.normal, strands_per_unit, p.grid)) continue;
        prepare_triangle_rays(t.positions, p.grid.direction, p.rays);
        prepared.push_back(p);
    }
    std::vector<float> rows, columns;
    size_t hits = 0, rays = 0;
    for (auto _ : state) {
        for (const Prepared &p : prepared) {
            const TriangleGrid &grid = p.grid;
            const float s = grid.spacing;
            Vector3 origin = grid.origin, hit;
            float &row = (&origin.x)[grid.row_axis];
            float &column = (&origin.x)[grid.column_axis];
            if (every_ray) {
                row = grid.low_row;
                for (int32_t r = 0; r <= grid.rows; ++r) {
                    column = grid.low_column;
                    for (int32_t c = 0; c <= grid.columns; ++c) {
                        column = store(double(column) + s);
                        hits += cast_triangle_ray(p.rays, origin, hit) == ray_hit;
                        ++rays;
                    }
                    row = store(double(row) + s);
                }
                continue;
            }
            rows.resize(size_t(grid.rows) + 1);
            columns.resize(size_t(grid.columns) + 1);
            float value = grid.low_row;
            for (float &v : rows) v = value, value = store(double(value) + s);
            value = store(double(grid.low_column) + s);
            for (float &v : columns) v = value, value = store(double(value) + s);
            HitWindow window;
            if (!prepare_hit_window(p.rays, grid, rows.front(), rows.back(), columns.front(),
                                    columns.back(), window))
                state.SkipWithError("a sphere triangle without a hit window");
            for (int32_t r = 0; r <= grid.rows; ++r) {
                row = rows[size_t(r)];
                int32_t first = 0, last = grid.columns;
                hit_columns(window, row, columns.data(), first, last);
                for (int32_t c = first; c <= last; ++c) {
                    column = columns[size_t(c)];
                    hits += cast_triangle_ray(p.rays, origin, hit) == ray_hit;
                    ++rays;
                }
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays per hit"] = double(rays) / double(hits);
    state.SetItemsProcessed(int64_t(state.iterations() * prepared.size()));
}
BENCHMARK(walk_sphere_grids)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
