// Snapping a triangle's bounds to the grid anchored at whole numbers.
#pragma once

namespace zel {

// Snaps a low bound to the whole-number grid: the first value strictly below `low`, going down
// from ceil(low) by `spacing`, one double-precision step at a time; and a high bound to the
// first value strictly above `high`, going up from floor(high). False when the bound is not
// finite or so large that the steps cannot pass it; the triangle then gives no strands.
bool snap_low_bound(float low, float spacing, float &snapped);
bool snap_high_bound(float high, float spacing, float &snapped);

}  // namespace zel
