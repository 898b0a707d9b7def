// Which scan and which duplicate search a run takes: the plain ones (scan_surfaces,
// DuplicateSearch) or their fast equals (scan_surfaces_windowed, DuplicateSearchIndexed). Both
// ways make the same hair; the plain ones are the reference for tests and benchmarks.
#pragma once

#include "generate/surface_scan.h"

namespace zel {

class HitCache;

enum class ScanPath { plain, windowed };

// The switches for such comparisons: ZEL_PLAIN_SCAN and ZEL_PLAIN_DUPLICATES, set to anything
// but 0, ask for the plain scan and the plain duplicate walk.
ScanPath scan_path_from_environment();
bool plain_duplicates_from_environment();

// scan_surfaces or scan_surfaces_windowed; only the windowed scan uses `hits`.
ScanOutcome scan_surfaces_on_path(ScanPath path, HairSettings &settings, HostList *surfaces,
                                  Random &random, DuplicateSearch &duplicates, HitCache *hits);

}  // namespace zel
