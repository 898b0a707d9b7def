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

// The component of a ray's origin on a grid axis (a component index).
inline float &grid_coordinate(Vector3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
inline float grid_coordinate(const Vector3 &v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Every ray of the grid, row by row from the low corner: each row and column coordinate is the
// one before plus the spacing, stored single, and the first column is one step beyond the low
// bound. `cast(origin, hit)` is the ray test; `on_hit(origin, hit)` takes each ray that hits, in
// order, and returns false to end the walk.
template <typename Cast, typename OnHit>
void cast_triangle_rays(const TriangleGrid &grid, const Cast &cast, OnHit &&on_hit) {
    const float s = grid.spacing;
    Vector3 origin = grid.origin;
    float &row = grid_coordinate(origin, grid.row_axis);
    float &column = grid_coordinate(origin, grid.column_axis);
    row = grid.low_row;
    for (int32_t r = 0; r <= grid.rows; ++r) {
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
