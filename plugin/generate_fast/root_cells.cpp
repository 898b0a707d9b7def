// Cells of roots for the duplicate searches.
#include "generate_fast/root_cells.h"

#include <cmath>

namespace zel {

namespace {

bool indexable(double value) {
    return value >= -RootCells::indexable_limit && value <= RootCells::indexable_limit;
}

// floor(scaled) for |scaled| far below 2^63, as the cell numbers of indexable values are,
// without a library call.
int64_t floor_number(double scaled) {
    const int64_t truncated = int64_t(scaled);
    return truncated - (double(truncated) > scaled);
}

// The cell width for grid points `spacing` apart: the smallest width, doubled while it stays
// within half the spacing, at most 2^30 times.
double width_for(double spacing) {
    double width = RootCells::smallest_width;
    for (int doubled = 0; doubled < 30 && 4.0 * width <= spacing; ++doubled) width *= 2.0;
    return width;
}

}  // namespace

RootCells::RootCells(float strands_per_unit)
    : width_(width_for(1.0 / double(strands_per_unit))), inverse_width_(1.0 / width_) {}

// Multiplying by a positive constant and rounding never reverses an order, nor does rounding
// down.
int64_t RootCells::number(double value) const { return floor_number(value * inverse_width_); }

bool RootCells::cell_of(const Vector3 &root, RootCell &cell) const {
    const double x = root.x, y = root.y, z = root.z;
    if (!indexable(x) || !indexable(y) || !indexable(z)) return false;
    cell = {number(x), number(y), number(z)};
    return true;
}

// A root that the walk takes for a duplicate lies within near_zero of the point, give or take
// the rounding of one double subtraction; `reach` adds a margin past that, larger than any
// rounding of the point, of the products by inverse_width_ or of the reach itself. Since the
// reach is below half a cell, the box ends in the point's cell or a neighbour, and the offset
// within the cell tells which. The offset is exact but where the point lies just below a cell of
// its own: then it may round up to 1, which only widens the box.
bool RootCells::search_range(float coordinate, int64_t &own, int64_t &first,
                             int64_t &last) const {
    const double p = coordinate;
    const double size = std::fabs(p);
    const double reach = double(near_zero) + 0x1p-40 + size * 0x1p-48;
    // Every root within reach has a cell, so the search misses none.
    if (!(size + reach <= indexable_limit)) return false;
    const double scaled = p * inverse_width_;
    const int64_t truncated = int64_t(scaled);
    double offset = scaled - double(truncated);  // within (-1, 1)
    const bool below = offset < 0.0;
    own = truncated - below;
    if (below) offset += 1.0;
    const double scaled_reach = reach * inverse_width_;
    first = own - (offset < scaled_reach);
    last = own + (1.0 - offset <= scaled_reach);
    return true;
}

}  // namespace zel
