// Snapping a triangle's bounds to the grid anchored at whole numbers.
#pragma once

namespace zel {

// Snaps a low bound to the whole-number grid: the first value strictly below `low`, going down
// from ceil(low) by `spacing`; and a high bound to the first value strictly above `high`, going
// up from floor(high). False when the bound is not finite or so large that the steps cannot
// pass it; the triangle then gives no strands. Each gives exactly the result of its step by
// step loop below, computing the step count directly where every step is exact.
bool snap_low_bound(float low, float spacing, float &snapped);
bool snap_high_bound(float high, float spacing, float &snapped);

// The same for many bounds on one spacing: what depends on the spacing alone is worked out once.
class GridSnap {
public:
    explicit GridSnap(float spacing);
    bool low(float bound, float &snapped) const;   // snap_low_bound(bound, spacing, snapped)
    bool high(float bound, float &snapped) const;  // snap_high_bound(bound, spacing, snapped)
    double per_spacing() const { return per_spacing_; }  // 1.0 / spacing

private:
    float spacing_;
    double per_spacing_;
    double exact_up_to_;  // the largest |whole number| whose steps are exact; -1 when none
};

// The same, one double-precision step at a time: the reference.
bool snap_low_bound_by_steps(float low, float spacing, float &snapped);
bool snap_high_bound_by_steps(float high, float spacing, float &snapped);

}  // namespace zel
