// The Tcl commands the plug-in registers, and the release of the realtime preview.
#pragma once

namespace zel {

// kzel_go: nineteen argument texts make one run of the generator.
void cmd_generate(int argc, char *argv[]);
// kzel_sync_realtime: the dialog's realtime switch changed.
void cmd_sync_realtime(int argc, char *argv[]);
// kzel_set_save_options: whether a final apply writes the settings block.
void cmd_set_save_options(int argc, char *argv[]);

// Releases the dialog's input grab and deletes the preview object if it is still in the scene.
void release_preview();

// Registers the three commands, in this order: kzel_go, kzel_sync_realtime,
// kzel_set_save_options.
void register_commands();

}  // namespace zel
