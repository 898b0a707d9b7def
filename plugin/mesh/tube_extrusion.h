// Sweeping a strand's cross-section along its polyline into rings of tube vertices.
#pragma once

#include "strand/strand.h"

namespace zel {

// Replaces the strand's tube vertices with (segment_count + 1) x sides vertices, ring by ring
// from the root: a regular polygon of `sides` vertices and diameter `diameter`, rolled by
// `roll_angle` radians, set perpendicular to the first segment at the root, carried along every
// segment, turned onto the next segment and mitred at every bend.
//
// Needs segment_count >= 1, the polyline present, sides >= 1 and (segment_count + 1) x sides
// within 16 bits. Returns false, with no tube vertices left on the strand, when memory for the
// tube or for a working profile cannot be had (or, as a guard, when those needs are not met);
// true otherwise.
bool extrude_strand(Strand &strand, int sides, float diameter, float roll_angle);

// extrude_strand into `tube`, (segment_count + 1) x sides vertices of the caller's, leaving the
// strand as it is. False, with `tube` partly written, where extrude_strand fails.
bool extrude_strand_into(const Strand &strand, int sides, float diameter, float roll_angle,
                         Vector3 *tube);

}  // namespace zel
