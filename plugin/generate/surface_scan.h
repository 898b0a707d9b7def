// The surface scan: a square grid of rays over every triangle of the selected surfaces.
#pragma once

#include "generate/duplicates.h"
#include "generate/random.h"
#include "generate/scan_path.h"
#include "generate/triangle_grid.h"
#include "zel_host.h"

#include <cstdint>

namespace zel {

struct HairSettings;
class HitCache;

enum class ScanOutcome { complete, limit_exceeded, out_of_memory };

// Scatters and grows strands over every surface of `surfaces` (items are HostSurface *), in list
// order, appending them to the settings' list. Draws from `random`, already seeded. Stops as soon
// as the strand counter passes maximum_strands. The fast path snaps grids directly and casts only
// the rays of a triangle's hit window; the plain one snaps step by step and casts every ray of
// the grid. Both make the same strands. With `hits`, the fast path takes the grid hits of
// triangles that the cache's last run met with the same values, and keeps this run's for the
// next; the plain path leaves the cache alone.
ScanOutcome scan_surfaces(HairSettings &settings, HostList *surfaces, Random &random,
                          DuplicateSearch &duplicates, ScanPath path = ScanPath::fast,
                          HitCache *hits = nullptr);

}  // namespace zel
