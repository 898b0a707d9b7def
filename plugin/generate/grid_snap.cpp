// Snapping on whole numbers, step by step.
#include "generate/grid_snap.h"

#include "geometry/vector.h"

#include <cmath>

namespace zel {

namespace {

// At most about 1 / spacing steps separate a whole number from the bound; far more means the
// additions are stuck at the limits of precision.
double snap_step_limit(float spacing) { return 4.0 / spacing + 16.0; }

}  // namespace

bool snap_low_bound(float low, float spacing, float &snapped) {
    if (!std::isfinite(low)) return false;
    const double limit = snap_step_limit(spacing);
    double value = std::ceil(double(low));
    for (double steps = 0; value >= low; ++steps) {
        const double next = value - spacing;
        if (next == value || steps > limit) return false;
        value = next;
    }
    snapped = store(value);
    return true;
}

bool snap_high_bound(float high, float spacing, float &snapped) {
    if (!std::isfinite(high)) return false;
    const double limit = snap_step_limit(spacing);
    double value = std::floor(double(high));
    for (double steps = 0; value <= high; ++steps) {
        const double next = value + spacing;
        if (next == value || steps > limit) return false;
        value = next;
    }
    snapped = store(value);
    return true;
}

}  // namespace zel
