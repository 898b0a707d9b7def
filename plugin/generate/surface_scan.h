// The surface scan: a square grid of rays over every triangle of the selected surfaces.
#pragma once

#include "generate/duplicates.h"
#include "generate/scan_stages.h"
#include "strand/random.h"
#include "zel_host.h"

namespace zel {

struct HairSettings;

// Scatters and grows strands over every surface of `surfaces` (items are HostSurface *), in list
// order, appending them to the settings' list. Draws from `random`, already seeded. Stops as soon
// as the strand counter passes maximum_strands. Every triangle's bounds are snapped step by step
// and every ray of its grid is cast with intersect_ray_triangle.
ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates);

}  // namespace zel
