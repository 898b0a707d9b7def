// Where the rays of one triangle go: the ray axis and the square grid over the triangle's
// bounding rectangle, snapped on whole numbers.
#pragma once

#include "geometry/vector.h"

#include <cstdint>

namespace zel {

// The coordinate axis along which a triangle's rays run.
enum class RayAxis : int { x = 0, y = 1, z = 2 };

// The axis the face normal points along most; x wins a tie with y or z, y a tie with z.
RayAxis ray_axis_for(const Vector3 &normal);

struct TriangleGrid {
    RayAxis axis = RayAxis::x;
    int row_axis = 0;     // component index of the row coordinate
    int column_axis = 0;  // component index of the column coordinate
    Vector3 origin;       // on the ray axis: one unit before the triangle
    Vector3 direction;
    float spacing = 0;
    float low_row = 0, high_row = 0, low_column = 0, high_column = 0;
    int32_t rows = 0, columns = 0;
};

// The grid spacing 1 / strands_per_unit, never below near_zero.
float grid_spacing(float strands_per_unit);

// Lays the grid over the triangle with corners p[0..2] and face normal `normal`, snapping its
// bounds step by step (grid_snap.h). False when the triangle gives no strands whatever the rays
// do (bounds that cannot be snapped, counts beyond 32 bits).
bool plan_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                        TriangleGrid &grid);

// The steps of plan_triangle_grid before and after the snapping, for a planner that snaps
// another way. place_triangle_grid sets the axes, origin, direction and spacing and gives the
// triangle's bounds before snapping; count_triangle_grid counts the rows and columns between
// the snapped bounds, false when a count does not fit 32 bits.
struct GridBounds {
    float low_row, high_row, low_column, high_column;
};
void place_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                         TriangleGrid &grid, GridBounds &bounds);
bool count_triangle_grid(TriangleGrid &grid);

}  // namespace zel
