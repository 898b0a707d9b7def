// The grid of one triangle: axes, spacing, snapped bounds and counts.
#include "generate/triangle_grid.h"

#include "generate/grid_snap.h"

#include <cmath>

namespace zel {

namespace {

// A grid count as a 32-bit integer toward zero; false when it does not fit. per_spacing is
// 1.0 / spacing.
bool grid_count(float low, float high, double per_spacing, int32_t &count) {
    // The 1.0 counts the line on the low bound itself: from -1 to 1 at spacing 0.5 gives 2 * 2 + 1
    // = 5 lines.
    const double value = (double(high) - low) * per_spacing + 1.0;
    // Written as a negated range test so that NaN fails too. The limits lie one beyond the integer
    // range because the cast drops the fraction, so 2147483647.5 still fits.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
    count = static_cast<int32_t>(value);
    return true;
}

}  // namespace

RayAxis ray_axis_for(const Vector3 &normal) {
    const float ax = std::fabs(normal.x);
    const float ay = std::fabs(normal.y);
    const float az = std::fabs(normal.z);
    // Strict comparisons settle the ties: (1, 1, 0) gives x and (0, 1, 1) gives y. The signs are
    // already gone, so opposite normals share an axis.
    if (!(ay > ax)) return az > ax ? RayAxis::z : RayAxis::x;
    return az > ay ? RayAxis::z : RayAxis::y;
}

float grid_spacing(float strands_per_unit) {
    const float s = store(1.0 / double(strands_per_unit));
    // The floor also bounds the counts, since count_triangle_grid divides by this spacing again.
    return s < near_zero ? near_zero : s;
}

bool plan_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                        TriangleGrid &grid) {
    GridBounds bounds;
    place_triangle_grid(corners, normal, strands_per_unit, grid, bounds);
    const float s = grid.spacing;
    // Stops at the first bound that fails, leaving the grid partly filled. Counting comes last
    // because it reads the snapped bounds.
    return snap_low_bound(bounds.low_row, s, grid.low_row) &&
           snap_high_bound(bounds.high_row, s, grid.high_row) &&
           snap_low_bound(bounds.low_column, s, grid.low_column) &&
           snap_high_bound(bounds.high_column, s, grid.high_column) && count_triangle_grid(grid);
}

void place_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                         TriangleGrid &grid, GridBounds &bounds) {
    // Ray axis and the two grid axes.
    grid.axis = ray_axis_for(normal);
    const int ray_axis = int(grid.axis);
    switch (grid.axis) {
        case RayAxis::x: grid.row_axis = 2; grid.column_axis = 1; break;
        case RayAxis::y: grid.row_axis = 0; grid.column_axis = 2; break;
        case RayAxis::z: grid.row_axis = 0; grid.column_axis = 1; break;
    }
    grid.direction = {};
    axis_component(grid.direction, ray_axis) = 1.0f;

    // The origin starts one unit before the smallest corner coordinate on the ray axis.
    float smallest = axis_component(corners[0], ray_axis);
    for (int i = 1; i < 3; ++i) smallest = std::fmin(smallest, axis_component(corners[i], ray_axis));
    grid.origin = {};
    axis_component(grid.origin, ray_axis) = store(double(smallest) - 1.0);

    // Bounds on the row and column axes.
    auto bound = [&](int axis, float &lo, float &hi) {
        lo = hi = axis_component(corners[0], axis);
        for (int i = 1; i < 3; ++i) {
            const float value = axis_component(corners[i], axis);
            if (value < lo) lo = value;
            if (value > hi) hi = value;
        }
    };
    bound(grid.row_axis, bounds.low_row, bounds.high_row);
    bound(grid.column_axis, bounds.low_column, bounds.high_column);

    grid.spacing = grid_spacing(strands_per_unit);
}

bool count_triangle_grid(TriangleGrid &grid) {
    // One double reciprocal serves both axes, so rows and columns are counted at the same scale.
    const double per_spacing = 1.0 / grid.spacing;
    return grid_count(grid.low_row, grid.high_row, per_spacing, grid.rows) &&
           grid_count(grid.low_column, grid.high_column, per_spacing, grid.columns);
}

}  // namespace zel
