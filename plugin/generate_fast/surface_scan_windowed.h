// Must equal scan_surfaces (generate/surface_scan.h): the same strands, in the same order, from
// the same draws. Bounds are snapped in closed form, each triangle's ray test is prepared once,
// and only the rays of each grid row's hit window are cast.
#pragma once

#include "generate/scan_stages.h"

namespace zel {

class HitCache;

// With `hits`, a triangle that the cache's last run met with the same values, bit for bit,
// takes its grid hits from there instead of casting rays, and this run's hits are kept for the
// next.
ScanOutcome scan_surfaces_windowed(HairSettings &settings, HostList *surfaces, Random &random,
                                   DuplicateSearch &duplicates, HitCache *hits = nullptr);

}  // namespace zel
