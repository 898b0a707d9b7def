// The generator's run: selection, seeding, the scan, then the output stage.
#include "shell/generate_hair.h"

#include "generate_fast/duplicate_search_indexed.h"
#include "generate_fast/hit_cache.h"
#include "mesh/hair_object.h"
#include "mesh_fast/item_blocks.h"
#include "mesh_fast/tube_strands_parallel.h"
#include "settings/hair_settings.h"
#include "threads/thread_count.h"

#include <cstdio>

namespace zel {

namespace {

// The tube loop on `threads` threads (one: build_tube_strands), its strands' items made by
// `tube_items`. Trace lines come in the loop's order only from the plain loop.
bool tube_strands(HairSettings &settings, Random &random, int threads, size_t tube_run,
                  const TubeItems &tube_items) {
    if (threads <= 1 || settings.verbosity != 0)
        return build_tube_strands_into(settings, random, tube_items);
    return build_tube_strands_parallel(settings, random, threads, tube_items, tube_run);
}

// The output stage's loops: the items in blocks where the host has the block extension, else
// one call per item as in the modeller. The trace of every item comes from the one-by-one loops.
struct OutputLoops {
    TubeLoop tubes;
    LineLoop lines = build_line_strands;
};

OutputLoops output_loops(const HairSettings &settings, int threads, size_t tube_run,
                         size_t block_vertices = ItemBlocks::default_block_vertices) {
    OutputLoops loops;
    if (settings.verbosity <= 12 && host_item_blocks_available()) {
        loops.lines = [threads, block_vertices](const HairSettings &s, HostObject *object,
                                                HostVertex **handles) {
            return build_line_strands_in_blocks(s, object, handles, threads, block_vertices);
        };
        loops.tubes = [threads, tube_run, block_vertices](HairSettings &s, HostObject *object,
                                                          HostVertex **handles, Random &r) {
            ItemBlocks blocks(s, object, handles, block_vertices);
            if (!blocks.ready()) return false;
            if (threads > 1 && s.verbosity == 0 && s.strand_list.marked())
                return build_tube_strands_in_blocks(s, r, threads, blocks);
            const bool complete = tube_strands(s, r, threads, tube_run,
                                               [&](Strand &strand) { blocks.add_tube_strand(strand); });
            blocks.flush();
            return complete;
        };
        return loops;
    }
    loops.tubes = [threads, tube_run](HairSettings &s, HostObject *object, HostVertex **handles,
                                      Random &r) {
        return tube_strands(s, r, threads, tube_run, [&](Strand &strand) {
            add_tube_items(s, object, handles, strand);
        });
    };
    return loops;
}

// The run around its scan: `scan(surfaces)` fills the strand list from the seeded `random`;
// `finish_scan` follows it; the output stage runs `loops`.
template <typename Scan, typename FinishScan>
HostObject *run(HairSettings &settings, bool undoable, Random &random, Scan &&scan,
                FinishScan &&finish_scan, const OutputLoops &loops) {
    // 1. The dump of what this run uses.
    if (settings.verbosity != 0) settings.print_settings();

    // 2. The whole selected surfaces.
    HostList *surfaces = ac_selection_get_whole_surfaces_all();
    if (surfaces == nullptr) {
        windows_message_dialog("zel : no whole surfaces were selected.");
        return nullptr;
    }

    // 3. One sequence for the whole run.
    random.seed(settings.random_seed);

    // 4.-5. Strands over every surface.
    const ScanOutcome outcome = scan(surfaces);
    finish_scan();
    if (outcome != ScanOutcome::complete) {
        list_free(&surfaces);
        if (outcome == ScanOutcome::limit_exceeded)
            windows_message_dialog("Maximum number of strands (%u) exceeded",
                                   settings.maximum_strands);
        else
            windows_message_dialog("zel : not enough memory for the strands");
        return nullptr;
    }
    if (settings.verbosity != 0) std::printf("zel : building the hair object\n");

    // 6. One object from the strand list; the output stage frees the surface list.
    return build_hair_object(settings, undoable, &surfaces, random, loops.tubes, loops.lines);
}

// Whether this is a realtime preview after one that found few hits. It runs on one thread:
// its stages are too short for the hand-overs between threads to pay.
bool small_preview(const HitCache *hits) {
    constexpr size_t one_thread_hits = 32768;
    if (hits == nullptr) return false;
    const size_t last = hits->hits_kept_for_next_run();
    return last > 0 && last < one_thread_hits;
}

}  // namespace

HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits,
                          RootTable *roots, DuplicateIndexMemory *index) {
    Random random;
    const ScanPath path = scan_path_from_environment();
    const bool plain_duplicates = plain_duplicates_from_environment();
    const int threads = run_thread_count();
    if (threads > 1 && path == ScanPath::windowed && !plain_duplicates && !small_preview(hits))
        return generate_hair_parallel(settings, undoable, random, threads, hits, {}, roots);
    // Without duplicate removal nothing is searched, and the plain walk records nothing.
    if (!settings.remove_duplicates || plain_duplicates) {
        DuplicateSearch duplicates(settings);
        return generate_hair(settings, undoable, random, duplicates, path, hits);
    }
    DuplicateSearchIndexed duplicates(settings, index);
    return generate_hair(settings, undoable, random, duplicates, path, hits);
}

HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path, HitCache *hits) {
    return run(
        settings, undoable, random,
        [&](HostList *surfaces) {
            return scan_surfaces_on_path(path, settings, surfaces, random, duplicates, hits);
        },
        [&] { duplicates.scan_done(); }, output_loops(settings, 1, 0));
}

HostObject *generate_hair_parallel(HairSettings &settings, bool undoable, Random &random,
                                   int threads, HitCache *hits, const ParallelSizes &sizes,
                                   RootTable *roots) {
    return run(
        settings, undoable, random,
        [&](HostList *surfaces) {
            return scan_surfaces_parallel(settings, surfaces, random, threads, hits, sizes.scan,
                                          roots);
        },
        [] {}, output_loops(settings, threads, sizes.tube_run_vertices, sizes.item_block_vertices));
}

}  // namespace zel
