// kzel_go: arguments to settings, the generator, the preview state and the settings block.
#include "shell/generate_command.h"

#include "settings/hair_settings.h"
#include "shell/generate_hair.h"
#include "shell/plugin_state.h"
#include "shell/settings_block.h"

#include <cstdio>

namespace zel {

void run_generate_command(HairSettings &settings, const RunKind &kind, char *const argv[]) {
    // The previous preview goes, whatever this call does next.
    if (preview_object != nullptr && object_exists(preview_object)) object_delete(preview_object);
    preview_object = nullptr;

    // Units, then validation on the run's channel.
    convert_entered_units(settings);
    if (!settings.validate_settings(kind.preview_run)) return;

    // The run. Realtime previews mostly change what grows, not where: they reuse the last
    // preview's grid hits, and the memory of its duplicate table. A final apply may take them
    // too; it ends the previews, so they go. Any other run needs none, and frees them.
    const bool cached = kind.realtime;
    HostObject *hair_object = generate_hair(settings, !kind.preview_run,
                                            cached ? &preview_hits : nullptr,
                                            cached ? &preview_roots : nullptr,
                                            cached ? &preview_index : nullptr);
    if (!cached || !kind.preview_run) release_preview_memory();

    // Realtime: a preview is remembered; a final apply ends realtime mode and keeps its object.
    if (hair_object != nullptr && kind.realtime) {
        if (kind.preview_run) {
            preview_object = hair_object;
        } else {
            tcl_command("grab release .kzel");
            preview_object = nullptr;
        }
    }

    // The settings block of a final apply.
    if (!kind.preview_run && hair_object != nullptr && save_settings) {
        char block[settings_block_buffer_size];
        compose_settings_block(argv, settings, block);
        object_set_userdata(hair_object, block);
    }

    if (settings.verbosity != 0) std::printf("zel : redrawing\n");
    redraw_all();
    display_status();
    if (settings.verbosity != 0) std::printf("zel : done\n");
}

}  // namespace zel
