// The generator: from the selected whole surfaces to one new hair object in the scene.
#pragma once

#include "generate/duplicates.h"
#include "generate/random.h"
#include "generate/scan_path.h"
#include "zel_host.h"

namespace zel {

struct HairSettings;
class HitCache;

// Scatters, grows and builds the hair of one run from validated settings with an empty strand
// list. Returns the new object, already in the scene (as the undo step "zel" when `undoable`),
// or nullptr when nothing was made; it has then shown why (no whole surface selected, the strand
// limit passed, memory exhausted). The strands stay in settings.strand_list for the caller.
// Duplicates are searched with the duplicate index, or with the plain walk when the environment
// variable ZEL_PLAIN_DUPLICATES is set to anything but 0 (a benchmarking switch). Likewise the
// scan takes its plain path when ZEL_PLAIN_SCAN is set to anything but 0. Both ways give the
// same hair. With `hits`, the fast scan reuses the grid hits of the cache's last run (the plain
// scan does not use it).
HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits = nullptr);

// The same with the run's generator, duplicate search and scan path supplied. `random` is seeded
// here, once, after the selection test.
HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path = ScanPath::fast,
                          HitCache *hits = nullptr);

}  // namespace zel
