// Must equal build_tube_strands (mesh/hair_object.h): the same rolls, diameters and rings, the same
// host vertices and quads in the same order, and the run's generator left where the loop leaves
// it. A block of strands at a time, their rolls, diameters and extrusions are worked out on up to
// `threads` threads, each run of strands from the generator jumped ahead to its first draw (every
// strand draws the same count: a roll when drawn, a diameter when jittered); then the main thread
// makes their host vertices and quads in list order. Only a block's tube vertices exist at once.
#pragma once

#include "strand/random.h"
#include "zel_host.h"

#include <cstddef>

namespace zel {

struct HairSettings;

// `block_vertices`: about how many tube vertices a block holds. The rolls of ribbons without
// rotation, each taken from the strand before, are worked out in list order on the main thread.
bool build_tube_strands_parallel(HairSettings &settings, HostObject *hair_object,
                                 HostVertex **handles, Random &random, int threads,
                                 size_t block_vertices = size_t(1) << 18);

}  // namespace zel
