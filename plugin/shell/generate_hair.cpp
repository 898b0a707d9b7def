// The generator's run: selection, seeding, the scan, then the output stage.
#include "shell/generate_hair.h"

#include "generate_fast/duplicate_search_indexed.h"
#include "mesh/hair_object.h"
#include "settings/hair_settings.h"

#include <cstdio>

namespace zel {

HostObject *generate_hair(HairSettings &settings, bool undoable, HitCache *hits) {
    Random random;
    const ScanPath path = scan_path_from_environment();
    // Without duplicate removal nothing is searched, and the plain walk records nothing.
    if (!settings.remove_duplicates || plain_duplicates_from_environment()) {
        DuplicateSearch duplicates(settings);
        return generate_hair(settings, undoable, random, duplicates, path, hits);
    }
    DuplicateSearchIndexed duplicates(settings);
    return generate_hair(settings, undoable, random, duplicates, path, hits);
}

HostObject *generate_hair(HairSettings &settings, bool undoable, Random &random,
                          DuplicateSearch &duplicates, ScanPath path, HitCache *hits) {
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
    const ScanOutcome outcome =
        scan_surfaces_on_path(path, settings, surfaces, random, duplicates, hits);
    duplicates.scan_done();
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
    return build_hair_object(settings, undoable, &surfaces, random);
}

}  // namespace zel
