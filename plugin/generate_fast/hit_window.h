// Part of cast_triangle_rays_windowed (grid_walk_windowed.h), which must equal cast_triangle_rays:
// which rays of a triangle's grid can hit it. For rays along a coordinate axis, the ray test's
// coefficients u and v are, in exact arithmetic, linear in the ray's row and column coordinates,
// and the floating-point test differs from those lines by a bounded error. A window holds the lines
// and margins wider than that error: a ray whose lines lie beyond a margin returns something other
// than ray_hit, so the scan need not cast it.
#pragma once

#include "generate/triangle_grid.h"
#include "generate_fast/triangle_rays.h"

#include <cstdint>

namespace zel {

struct HitWindow {
    // A coefficient of the ray test as the line at_row + per_column * (C - P1 column), with
    // at_row = per_row * (R - P1 row), for a ray at row coordinate R and column coordinate C.
    // Within [low, high] (either may be infinite) the ray test may hit, over the whole grid.
    struct Line {
        double per_row = 0, per_column = 0;
        double low = 0, high = 0;
        // 1 / per_column, and the bounds in the order in which the columns cross them: the
        // window of a row runs from (first_bound - at_row) * column_step to
        // (last_bound - at_row) * column_step in C - P1 column. Unused when per_column is 0.
        double column_step = 0, first_bound = 0, last_bound = 0;
    };
    // The window holds u in [-u, 1 + u], v in [-v, inf) and u + v up to 1 + u + v + slack.
    struct Margins {
        double u = 0, v = 0;
    };
    // The ray test's error grows with the ray's distance from P1: a margin over the rays with
    // |R - P1 row| <= wr and |C - P1 column| <= wc is at_zero + per_row wr + per_column wc.
    struct GrowingMargin {
        double at_zero = 0, per_row = 0, per_column = 0;
    };
    bool none = false;  // no ray can hit at all: the rays run parallel to the plane
    double p1_row = 0, p1_column = 0;
    Line u, v, sum;
    Margins grid_margins;  // over the whole grid
    // Whether each row takes its margins over its own part of the grid (when the grid's are
    // wide, as a sliver's are), and how they grow.
    bool margins_per_row = false;
    GrowingMargin u_margin, v_margin;
    double first_column = 0, columns_per_unit = 0;  // for guessing column indices
};

// The window of the prepared triangle `rays` (prepared for grid.direction) over the grid rows
// whose row coordinates lie in [row_first, row_last] and columns in [column_first, column_last].
// False when a value is not finite or near overflow, or the lines run too flat along a row for
// finite window ends: its rays must then all be cast. Margins may be of any size; a sliver's are
// wide, since its ray test is least exact.
bool prepare_hit_window(const TriangleRays &rays, const TriangleGrid &grid, float row_first,
                        float row_last, float column_first, float column_last, HitWindow &window);

// For the grid row at row coordinate `row`, narrows the column indices [first, last] of `columns`
// (coordinates that do not decrease with the index, within the window's range) to those whose
// rays can hit: no ray of a column outside returns ray_hit. first > last when none can.
void hit_columns(const HitWindow &window, float row, const float *columns, int32_t &first,
                 int32_t &last);

}  // namespace zel
