// The generator: from the selected whole surfaces to one new hair object in the scene.
#pragma once

#include "generate/duplicates.h"
#include "generate_fast/scan_path.h"
#include "strand/random.h"
#include "zel_host.h"

namespace zel {

struct HairSettings;
class HitCache;

// Scatters, grows and builds the hair of one run from validated settings with an empty strand
// list. Returns the new object, already in the scene (as the undo step "zel" when `undoable`),
// or nullptr when nothing was made; it has then shown why (no whole surface selected, the strand
// limit passed, memory exhausted). The strands stay in settings.strand_list for the caller.
// Duplicates are searched with the indexed search and the scan is the windowed one, unless the
// environment asks for the plain ones (scan_path.h). Both ways give the same hair. With `hits`,
// the windowed scan reuses the grid hits of the cache's last run.
HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits = nullptr);

// The same with the run's generator, duplicate search and scan path supplied. `random` is seeded
// here, once, after the selection test.
HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path = ScanPath::windowed,
                          HitCache *hits = nullptr);

}  // namespace zel
