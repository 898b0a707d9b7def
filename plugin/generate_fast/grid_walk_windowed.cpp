// The grid's coordinates listed and its hit window prepared for the windowed walk.
#include "generate_fast/grid_walk_windowed.h"

#include "generate_fast/grid_snap_closed_form.h"

#include <new>

namespace zel {

namespace {

// Grids with more rows or columns than this are walked ray by ray rather than listing their
// coordinates.
constexpr int32_t largest_listed_grid = 1 << 20;

// The coordinates the plain walk reaches: `count` values from `start`, each the one before plus
// the spacing, stored single; with `step_first` the first is already one step beyond `start`.
// They go to the front of `values`, which only grows. False when they cannot be listed.
bool list_coordinates(std::vector<float> &values, float start, float s, int64_t count,
                      bool step_first) {
    if (count > largest_listed_grid) return false;
    if (values.size() < size_t(count)) {
        try {
            values.resize(size_t(count));
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    float value = step_first ? store(double(start) + s) : start;
    for (int64_t i = 0; i < count; ++i) {
        values[size_t(i)] = value;
        value = store(double(value) + s);
    }
    return true;
}

}  // namespace

bool plan_triangle_rays(const ScanTriangle &triangle, float strands_per_unit, TriangleGrid &grid,
                        TriangleRays &rays) {
    if (!plan_triangle_grid_closed_form(triangle.position, triangle.normal, strands_per_unit,
                                        grid))
        return false;
    float positions[9];
    triangle.positions(positions);
    prepare_triangle_rays(positions, grid.direction, rays);
    return true;
}

bool prepare_grid_windows(const TriangleGrid &grid, const TriangleRays &rays,
                          GridWindows &windows) {
    std::vector<float> &rows = windows.rows;
    std::vector<float> &columns = windows.columns;
    return list_coordinates(rows, grid.low_row, grid.spacing, int64_t(grid.rows) + 1, false) &&
           list_coordinates(columns, grid.low_column, grid.spacing, int64_t(grid.columns) + 1,
                            true) &&
           prepare_hit_window(rays, grid, rows[0], rows[size_t(grid.rows)], columns[0],
                              columns[size_t(grid.columns)], windows.window);
}

}  // namespace zel
