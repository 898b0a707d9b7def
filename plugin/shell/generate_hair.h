// The generator: from the selected whole surfaces to one new hair object in the scene.
#pragma once

#include "generate/duplicates.h"
#include "generate_fast/scan_path.h"
#include "generate_fast/surface_scan_parallel.h"
#include "mesh_fast/item_blocks.h"
#include "strand/random.h"
#include "zel_host.h"

namespace zel {

struct HairSettings;
class DuplicateIndexMemory;
class HitCache;

// Scatters, grows and builds the hair of one run from validated settings with an empty strand
// list. Returns the new object, already in the scene (as the undo step "zel" when `undoable`),
// or nullptr when nothing was made; it has then shown why (no whole surface selected, the strand
// limit passed, memory exhausted). The strands stay in settings.strand_list for the caller.
// Runs on the run's thread count (threads/thread_count.h): with more than one thread,
// generate_hair_parallel; with one, the windowed scan and the indexed duplicate search, unless
// the environment asks for the plain ones (scan_path.h), which also run on one thread. Every way
// gives the same hair. With `hits`, the scan reuses the grid hits of the cache's last run.
// With `roots` and `index` (as with `hits`, between realtime previews), a parallel scan keeps
// its duplicate table's memory in `roots`, a one-thread scan its duplicate index's in `index`.
HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits = nullptr,
                          RootTable *roots = nullptr, DuplicateIndexMemory *index = nullptr);

// The one-thread run with the run's generator, duplicate search and scan path supplied. `random`
// is seeded here, once, after the selection test.
HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path = ScanPath::windowed,
                          HitCache *hits = nullptr);

// How much work the stages of a parallel run take at a time; tests make them small.
struct ParallelSizes {
    ParallelScanSizes scan;
    size_t tube_run_vertices = 2048;
    size_t item_block_vertices = ItemBlocks::default_block_vertices;  // with the block extension
};

// Must make what the one-thread run makes, bit for bit, with the same draws: the run with the
// scan and the tube loop in stages on up to `threads` threads (scan_surfaces_parallel,
// build_tube_strands_parallel); every host call on the calling thread. With one thread the
// stages run one after the other.
HostObject *generate_hair_parallel(HairSettings &settings, bool undoable, Random &random,
                                   int threads, HitCache *hits = nullptr,
                                   const ParallelSizes &sizes = {}, RootTable *roots = nullptr);

}  // namespace zel
