// Snapping on whole numbers with the loop's step count computed directly. While every step of the
// loop is exact, its n-th value is the whole number less n spacings, and n is found by comparing
// neighbours; elsewhere the loop runs. The proof: docs/proofs/grid_snap_closed_form.md.
#include "generate_fast/grid_snap_closed_form.h"

#include "generate/grid_snap.h"
#include "geometry/vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace zel {

namespace {

// The first whole n >= 1 with (n steps beyond `whole`) past the bound, from a guess of how far
// the bound lies; `before(n)` says whether the value after n steps has not yet passed it.
template <typename Before>
double step_count(double distance, double per_spacing, Before before) {
    double n = std::floor(distance * per_spacing) + 1.0;
    if (!(n >= 1.0)) n = 1.0;
    while (n > 1.0 && !before(n - 1.0)) n -= 1.0;
    while (before(n)) n += 1.0;
    return n;
}

}  // namespace

GridSnapClosedForm::GridSnapClosedForm(float spacing)
    : spacing_(spacing), per_spacing_(1.0 / spacing), exact_up_to_(-1) {
    if (!(spacing > 0) || !std::isfinite(spacing)) return;
    // A float with biased exponent E (1 for subnormals) is a multiple of 2^(E - 150), which is
    // 2^(e - 24) above; 2^52 g is built as a double from its exponent, between 2^-97 and 2^52.
    const int biased = std::max(int(std::bit_cast<uint32_t>(spacing) >> 23), 1);
    const int grain_exponent = std::min(biased - 150, 0);
    const double exact_below = std::bit_cast<double>(uint64_t(grain_exponent + 52 + 1023) << 52);
    exact_up_to_ = exact_below - (1.0 + 3.0 * double(spacing));
}

bool GridSnapClosedForm::low(float bound, float &snapped) const {
    if (!std::isfinite(bound)) return false;
    const double whole = std::ceil(double(bound));
    if (!(std::fabs(whole) <= exact_up_to_)) return snap_low_bound(bound, spacing_, snapped);
    const float s = spacing_;
    const double n = step_count(whole - bound, per_spacing_,
                                [&](double k) { return whole - k * s >= bound; });
    snapped = store(whole - n * s);
    return true;
}

bool GridSnapClosedForm::high(float bound, float &snapped) const {
    if (!std::isfinite(bound)) return false;
    const double whole = std::floor(double(bound));
    if (!(std::fabs(whole) <= exact_up_to_)) return snap_high_bound(bound, spacing_, snapped);
    const float s = spacing_;
    const double n = step_count(bound - whole, per_spacing_,
                                [&](double k) { return whole + k * s <= bound; });
    snapped = store(whole + n * s);
    return true;
}

bool snap_low_bound_closed_form(float low, float spacing, float &snapped) {
    return GridSnapClosedForm(spacing).low(low, snapped);
}

bool snap_high_bound_closed_form(float high, float spacing, float &snapped) {
    return GridSnapClosedForm(spacing).high(high, snapped);
}

bool plan_triangle_grid_closed_form(const Vector3 corners[3], const Vector3 &normal,
                                    float strands_per_unit, TriangleGrid &grid) {
    GridBounds bounds;
    place_triangle_grid(corners, normal, strands_per_unit, grid, bounds);
    const GridSnapClosedForm snap(grid.spacing);
    return snap.low(bounds.low_row, grid.low_row) && snap.high(bounds.high_row, grid.high_row) &&
           snap.low(bounds.low_column, grid.low_column) &&
           snap.high(bounds.high_column, grid.high_column) && count_triangle_grid(grid);
}

}  // namespace zel
