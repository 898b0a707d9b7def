// The generator's run: selection, seeding, the scan, then the output stage.
#include "shell/generate_hair.h"

#include "generate_fast/duplicate_search_indexed.h"
#include "mesh/hair_object.h"
#include "mesh_fast/tube_strands_parallel.h"
#include "settings/hair_settings.h"
#include "threads/thread_count.h"

#include <cstdio>

namespace zel {

namespace {

// The run around its scan: `scan(surfaces)` fills the strand list from the seeded `random`;
// `finish_scan` follows it; the output stage runs `tube_loop`.
template <typename Scan, typename FinishScan>
HostObject *run(HairSettings &settings, bool undoable, Random &random, Scan &&scan,
                FinishScan &&finish_scan, const TubeLoop &tube_loop) {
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
    return build_hair_object(settings, undoable, &surfaces, random, tube_loop);
}

}  // namespace

HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits) {
    Random random;
    const ScanPath path = scan_path_from_environment();
    const bool plain_duplicates = plain_duplicates_from_environment();
    const int threads = run_thread_count();
    if (threads > 1 && path == ScanPath::windowed && !plain_duplicates)
        return generate_hair_parallel(settings, undoable, random, threads, hits);
    // Without duplicate removal nothing is searched, and the plain walk records nothing.
    if (!settings.remove_duplicates || plain_duplicates) {
        DuplicateSearch duplicates(settings);
        return generate_hair(settings, undoable, random, duplicates, path, hits);
    }
    DuplicateSearchIndexed duplicates(settings);
    return generate_hair(settings, undoable, random, duplicates, path, hits);
}

HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path, HitCache *hits) {
    return run(
        settings, undoable, random,
        [&](HostList *surfaces) {
            return scan_surfaces_on_path(path, settings, surfaces, random, duplicates, hits);
        },
        [&] { duplicates.scan_done(); }, build_tube_strands);
}

HostObject *generate_hair_parallel(HairSettings &settings, bool undoable, Random &random,
                                   int threads, HitCache *hits, const ParallelSizes &sizes) {
    // Trace lines come in the loop's order only from the loop itself.
    const size_t tube_run = sizes.tube_run_vertices;
    const TubeLoop tube_loop = [threads, tube_run](HairSettings &s, HostObject *object,
                                                   HostVertex **handles, Random &r) {
        if (s.verbosity != 0) return build_tube_strands(s, object, handles, r);
        return build_tube_strands_parallel(s, object, handles, r, threads, tube_run);
    };
    return run(
        settings, undoable, random,
        [&](HostList *surfaces) {
            return scan_surfaces_parallel(settings, surfaces, random, threads, hits, sizes.scan);
        },
        [] {}, tube_loop);
}

}  // namespace zel
