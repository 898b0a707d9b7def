// Must equal snap_low_bound and snap_high_bound (generate/grid_snap.h), and plan_triangle_grid.
// The step count of the step by step snapping computed directly, where every step is exact;
// elsewhere the steps are taken.
#pragma once

#include "generate/triangle_grid.h"

namespace zel {

bool snap_low_bound_closed_form(float low, float spacing, float &snapped);
bool snap_high_bound_closed_form(float high, float spacing, float &snapped);

// The same for many bounds on one spacing: what depends on the spacing alone is worked out once.
class GridSnapClosedForm {
public:
    explicit GridSnapClosedForm(float spacing);
    bool low(float bound, float &snapped) const;   // snap_low_bound(bound, spacing, snapped)
    bool high(float bound, float &snapped) const;  // snap_high_bound(bound, spacing, snapped)

private:
    float spacing_;
    double per_spacing_;
    double exact_up_to_;  // the largest |whole number| whose steps are exact; -1 when none
};

// plan_triangle_grid with the bounds snapped in closed form.
bool plan_triangle_grid_closed_form(const Vector3 corners[3], const Vector3 &normal,
                                    float strands_per_unit, TriangleGrid &grid);

}  // namespace zel
