// Strand growth: root direction jitter, root depth, length jitter and the polyline under gravity.
#pragma once

#include "geometry/vector.h"
#include "strand/random.h"
#include "strand/strand.h"

namespace zel {

struct HairSettings;

// Grows `strand` (constructed for settings.segments segments) from `hit`, the point where its
// root was placed, starting from `surface_normal`: the face normal of a flat-shaded triangle or
// the blended corner normals of a smooth one. Draws from `random` in the run's order. Writes
// root_direction, points and directions; the caller appends the strand.
void grow_strand(const HairSettings &settings, Strand &strand, Vector3 hit,
                 const Vector3 &surface_normal, Random &random);

// The offset of one component of the root direction under direction jitter: two to four draws
// of direction_draw, the last limits reached giving -1 or 1. A pass that only steps the
// generator over a strand's draws, where their number depends on the values, calls it too.
double direction_offset(float random_direction, Random &random);
// One draw of the direction jitter, (r - 50) x random_direction x 0.01, for r = rand() % 100.
double direction_draw(int r, float random_direction);

}  // namespace zel
