// The command handlers: each checks its argument count, reads its texts and calls the code
// that does the work.
#include "shell/commands.h"

#include "settings/hair_settings.h"
#include "shell/arguments.h"
#include "shell/generate_command.h"
#include "shell/plugin_state.h"
#include "zel_host.h"

namespace zel {

void cmd_generate(int argc, char *argv[]) {
    if (argc < generate_argument_count) {
        windows_message_dialog("Insufficient parameters passed to zel plugin");
        return;
    }
    // The record lives for this call; its destructor frees the strands on every way out.
    HairSettings settings;
    RunKind kind;
    ArgumentFailure failure;
    if (!read_generate_arguments(argv, settings, kind, failure)) {
        // Shown in the dialog, in a preview run as well.
        windows_message_dialog("Error parsing %s (%s)", failure.name, argv[failure.index]);
        return;
    }
    run_generate_command(settings, kind, argv);
}

void cmd_sync_realtime(int argc, char *argv[]) {
    if (argc < 2) return;
    if (!flag_is_on(argv[1])) {
        release_preview();
        release_preview_memory();  // the next preview may come long after, on other surfaces
        return;
    }
    // Previews need a selection: without one the switch is turned straight back off.
    if (nothing_is_selected())
        tcl_command(".kzel.frmrealtime.kzel_realtime invoke");
    else
        tcl_command("grab .kzel");
}

void cmd_set_save_options(int argc, char *argv[]) {
    if (argc != 2) return;
    save_settings = flag_is_on(argv[1]);
}

void release_preview() {
    tcl_command("grab release .kzel");
    if (preview_object != nullptr && object_exists(preview_object)) {
        object_delete(preview_object);
        redraw_all();
        display_status();
    }
    preview_object = nullptr;
}

void register_commands() {
    ac_add_command_full("kzel_go", cmd_generate, 0, "argv", "<arg1> <arg2>", "Create zel");
    ac_add_command_full("kzel_sync_realtime", cmd_sync_realtime, 0, "argv", "<arg1>",
                        "Sync realtime zel interface");
    ac_add_command_full("kzel_set_save_options", cmd_set_save_options, 0, "argv", "<arg1>",
                        "Sets whether to save generated zel settings to the object's Data field");
}

}  // namespace zel
