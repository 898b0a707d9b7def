// RootCell and RootCells, for DuplicateSearchIndexed and RootTable, which must equal
// find_duplicate_strand: the cubes ("cells") that roots are filed by, and the cells that a search
// for a point must look at so that it misses no root within near_zero of it.
#pragma once

#include "geometry/vector.h"

#include <cstdint>

namespace zel {

struct RootCell {
    int64_t x, y, z;
};

class RootCells {
public:
    // Thirty-two tolerances wide at the least: a search reaches into a second cell on an axis
    // one time in sixteen or less.
    static constexpr double smallest_width = 32.0 * double(near_zero);
    // Coordinates up to this size (in both signs) have cells; cell numbers then fit 42 bits.
    static constexpr double indexable_limit = 1099511627776.0 * smallest_width;  // 2^40

    // Cells about half the grid spacing wide (a power of two times the smallest width), so that
    // the roots of one triangle lie two cells apart.
    explicit RootCells(float strands_per_unit);

    double width() const { return width_; }

    // floor(value / width), as a cell number; `value` within indexable_limit. Monotone in
    // `value`.
    int64_t number(double value) const;
    // The cell of a root; false when a coordinate lies beyond indexable_limit or is not a
    // number: such a root has no cell.
    bool cell_of(const Vector3 &root, RootCell &cell) const;
    // The cells a search for `coordinate` must look at on one axis, first to last, and the
    // coordinate's own cell. False when a root within reach might have no cell: the search must
    // then look at every root.
    bool search_range(float coordinate, int64_t &own, int64_t &first, int64_t &last) const;

private:
    double width_;
    double inverse_width_;
};

}  // namespace zel
