// Must equal cast_triangle_rays (generate/grid_walk.h): the same rays in the same order, less
// those outside each row's hit window (hit_window.h), which cannot hit. Only hits make strands,
// draw numbers, count or search duplicates, so a scan makes the plain walk's strands.
#pragma once

#include "generate/grid_walk.h"
#include "generate/scan_stages.h"
#include "generate/triangle_grid.h"
#include "generate_fast/hit_window.h"
#include "generate_fast/triangle_rays.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zel {

// The coordinates and hit window of one triangle's grid; kept from triangle to triangle so that
// their arrays are reused.
struct GridWindows {
    std::vector<float> rows, columns;  // as the plain walk reaches them
    HitWindow window;
};

// The fast planning of a triangle's walk: its grid laid with the bounds snapped in closed form
// (plan_triangle_grid_closed_form), and its ray test prepared for that grid. False as
// plan_triangle_grid is.
bool plan_triangle_rays(const ScanTriangle &triangle, float strands_per_unit, TriangleGrid &grid,
                        TriangleRays &rays);

// Lists the grid's coordinates and prepares its hit window. False when they cannot be listed
// (a grid too large, or no memory) or the triangle's values do not allow a window (not finite,
// near overflow): the grid must then be walked ray by ray.
bool prepare_grid_windows(const TriangleGrid &grid, const TriangleRays &rays, GridWindows &windows);

// cast_triangle_rays_windowed below over the rows first_row..last_row alone, as
// cast_triangle_rays_rows walks them; 0 <= first_row.
template <typename Cast, typename OnHit>
void cast_triangle_rays_windowed_rows(const TriangleGrid &grid, const TriangleRays &rays,
                                      GridWindows &windows, int32_t first_row, int32_t last_row,
                                      const Cast &cast, OnHit &&on_hit) {
    if (grid.rows < 0 || grid.columns < 0) return;  // no ray at all
    if (!prepare_grid_windows(grid, rays, windows)) {
        cast_triangle_rays_rows(grid, first_row, last_row, cast, on_hit);
        return;
    }
    Vector3 origin = grid.origin;
    float &row = axis_component(origin, grid.row_axis);
    float &column = axis_component(origin, grid.column_axis);
    for (int32_t r = first_row; r <= last_row && r <= grid.rows; ++r) {
        row = windows.rows[size_t(r)];
        int32_t first = 0, last = grid.columns;
        hit_columns(windows.window, row, windows.columns.data(), first, last);
        for (int32_t c = first; c <= last; ++c) {
            column = windows.columns[size_t(c)];
            Vector3 hit;
            if (cast(origin, hit) != ray_hit) continue;
            if (!on_hit(origin, hit)) return;
        }
    }
}

// cast_triangle_rays(grid, cast, on_hit) for the triangle prepared as `rays`, with `cast` its
// ray test.
template <typename Cast, typename OnHit>
void cast_triangle_rays_windowed(const TriangleGrid &grid, const TriangleRays &rays,
                                 GridWindows &windows, const Cast &cast, OnHit &&on_hit) {
    cast_triangle_rays_windowed_rows(grid, rays, windows, 0, grid.rows, cast, on_hit);
}

}  // namespace zel
