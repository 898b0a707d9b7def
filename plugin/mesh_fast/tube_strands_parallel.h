// Must equal build_tube_strands (mesh/tube_mesh.h): the same rolls, diameters and rings, the same
// host vertices and quads in the same order, and the run's generator left where the loop leaves
// it. Worker threads work out the rolls, diameters and rings of runs of strands, each run from the
// generator jumped ahead to its first draw (every strand draws the same count: a roll when drawn,
// a diameter when jittered), while the main thread makes the host vertices and quads of the runs
// already extruded, in list order. Only a window of runs holds tube vertices at once.
#pragma once

#include "mesh/tube_mesh.h"
#include "mesh_fast/item_blocks.h"
#include "strand/random.h"
#include "zel_host.h"

#include <cstddef>

namespace zel {

struct HairSettings;

// `run_vertices`: about how many tube vertices a run of strands holds; up to `threads` - 1
// workers extrude runs while the calling thread takes them. The rolls of ribbons without
// rotation, each taken from the strand before, are worked out first, in list order.
// `tube_items` makes each strand's host items on the calling thread, as in build_tube_strands.
bool build_tube_strands_parallel(HairSettings &settings, Random &random, int threads,
                                 const TubeItems &tube_items, size_t run_vertices = 2048);

// The tube loop with the items in `blocks`: every strand's rings extruded by the workers straight
// into its place in a block, with its quads, and each block then handed to the host. The list
// must be marked (StrandList::marked).
bool build_tube_strands_in_blocks(HairSettings &settings, Random &random, int threads,
                                  ItemBlocks &blocks);

}  // namespace zel
