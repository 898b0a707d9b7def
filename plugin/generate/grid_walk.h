// The walk over one triangle's grid of rays.
#pragma once

#include "generate/triangle_grid.h"
#include "geometry/vector.h"

#include <cstdint>

namespace zel {

// The ray test of one triangle along its grid's direction, borrowed from a callable that
// outlives it: cast(origin, hit) returns what intersect_ray_triangle(origin, grid.direction,
// triangle, hit) returns and writes `hit` alike.
class RayCast {
public:
    template <typename Cast>
    RayCast(const Cast &cast)  // implicit: it stands for the callable as a reference would
        : cast_(&cast), call_([](const void *c, const Vector3 &origin, Vector3 &hit) {
              return (*static_cast<const Cast *>(c))(origin, hit);
          }) {}
    int operator()(const Vector3 &origin, Vector3 &hit) const { return call_(cast_, origin, hit); }

private:
    const void *cast_;
    int (*call_)(const void *, const Vector3 &, Vector3 &);
};

// The origin of the grid's ray at the row and column coordinates `row` and `column`.
inline Vector3 ray_origin(const TriangleGrid &grid, float row, float column) {
    Vector3 origin = grid.origin;
    axis_component(origin, grid.row_axis) = row;
    axis_component(origin, grid.column_axis) = column;
    return origin;
}

// The rays of rows first_row..last_row of the grid (0 <= first_row), row by row from the low
// corner: each row and column coordinate is the one before plus the spacing, stored single, and
// the first column is one step beyond the low bound; a row's coordinate is reached by the same
// additions from low_row whichever row the walk starts at, so that bands of one grid walked apart
// give the whole walk's rays. `cast(origin, hit)` is the ray test; `on_hit(origin, hit)` takes
// each ray that hits, in order, and returns false to end the walk.
template <typename Cast, typename OnHit>
void cast_triangle_rays_rows(const TriangleGrid &grid, int32_t first_row, int32_t last_row,
                             const Cast &cast, OnHit &&on_hit) {
    const float s = grid.spacing;
    Vector3 origin = grid.origin;
    float &row = axis_component(origin, grid.row_axis);
    float &column = axis_component(origin, grid.column_axis);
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

// Every ray of the grid, rows 0 to grid.rows.
template <typename Cast, typename OnHit>
void cast_triangle_rays(const TriangleGrid &grid, const Cast &cast, OnHit &&on_hit) {
    cast_triangle_rays_rows(grid, 0, grid.rows, cast, on_hit);
}

}  // namespace zel
