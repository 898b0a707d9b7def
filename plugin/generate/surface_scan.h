// The surface scan: a square grid of rays over every triangle of the selected surfaces.
#pragma once

#include "generate/duplicates.h"
#include "generate/random.h"
#include "geometry/vector.h"
#include "zel_host.h"

#include <cstdint>

namespace zel {

struct HairSettings;

// The coordinate axis along which a triangle's rays run.
enum class RayAxis : int { x = 0, y = 1, z = 2 };

// The axis the face normal points along most; x wins a tie with y or z, y a tie with z.
RayAxis ray_axis_for(const Vector3 &normal);

// Where the rays of one triangle go.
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

// Snaps a low bound to the whole-number grid: the first value strictly below `low`, going down
// from ceil(low) by `spacing`; and a high bound to the first value strictly above `high`, going
// up from floor(high). False when the bound is not finite or so large that the steps cannot
// pass it; the triangle then gives no strands.
bool snap_low_bound(float low, float spacing, float &snapped);
bool snap_high_bound(float high, float spacing, float &snapped);

// Lays the grid over the triangle with corners p[0..2] and face normal `normal`. False when the
// triangle gives no strands whatever the rays do (bounds that cannot be snapped, counts beyond
// 32 bits).
bool plan_triangle_grid(const Vector3 corners[3], const Vector3 &normal, float strands_per_unit,
                        TriangleGrid &grid);

enum class ScanOutcome { complete, limit_exceeded, out_of_memory };

// Scatters and grows strands over every surface of `surfaces` (items are HostSurface *), in list
// order, appending them to the settings' list. Draws from `random`, already seeded. Stops as soon
// as the strand counter passes maximum_strands.
ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates);

}  // namespace zel
