// Must equal cast_triangle_rays (generate/grid_walk.h) over a band of the grid's rows: the rays of
// rows first_row to last_row, in the same order and with the same coordinates, so that the bands
// of one grid, walked apart, give the walk's hits.
#pragma once

#include "generate/grid_walk.h"

#include <cstdint>

namespace zel {

// The rows first_row..last_row of cast_triangle_rays(grid, cast, on_hit), 0 <= first_row. A row's
// coordinate is reached by the walk's own additions from low_row.
template <typename Cast, typename OnHit>
void cast_triangle_rays_rows(const TriangleGrid &grid, int32_t first_row, int32_t last_row,
                             const Cast &cast, OnHit &&on_hit) {
    const float s = grid.spacing;
    Vector3 origin = grid.origin;
    float &row = grid_coordinate(origin, grid.row_axis);
    float &column = grid_coordinate(origin, grid.column_axis);
    row = grid.low_row;
    for (int32_t r = 0; r < first_row; ++r) row = store(double(row) + s);
    for (int32_t r = first_row; r <= last_row && r <= grid.rows; ++r) {
        column = grid.low_column;
        for (int32_t c = 0; c <= grid.columns; ++c) {
            column = store(double(column) + s);
            Vector3 hit;
            if (cast(origin, hit) != ray_hit) continue;
            if (!on_hit(origin, hit)) return;
        }
        row = store(double(row) + s);
    }
}

}  // namespace zel
