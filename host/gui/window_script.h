// The Tcl side of the main window, as procedures in ::host, in the scripts that Window::open
// evaluates in this order. Each is a .tcl file beside this header, built into the program.
#pragma once

namespace zel::gui {

// ::host::window_build (makes the window: menus with their shortcuts, the view, the status
// bar), ::host::message_box, the Edit, Select and Tools menus' upkeep, ::host::window_set_note
// and the title.
extern const char *const window_build_script;  // window_build.tcl
// File: open, save, save as, export, render picture and quit, with the question before work is
// thrown away (::host::ask_save, which tests may redefine).
extern const char *const window_files_script;  // window_files.tcl
// The mouse and keys on the view (turn, pan, zoom, select by click and by rectangle), the
// dialogs tied to the window (placed beside it, the view turned from them), the busy feedback
// and the preview's out-of-date mark.
extern const char *const window_view_script;  // window_view.tcl
// What the window said, with times (Help > Messages, ::host::window_log), and the status bar's
// note fitted to its room.
extern const char *const window_messages_script;  // window_messages.tcl
// The window's shortcuts over a tool's dialog, which holds the input grab in realtime mode.
extern const char *const window_dialog_keys_script;  // window_dialog_keys.tcl
// The orientation widget in the view's corner and the grid's note.
extern const char *const view_orientation_script;  // view_orientation.tcl
// The outliner: the object tree at the left of the view.
extern const char *const outliner_script;  // outliner.tcl
// Help > Mouse and Keys: a window with a table.
extern const char *const help_keys_script;  // help_keys.tcl

}  // namespace zel::gui
