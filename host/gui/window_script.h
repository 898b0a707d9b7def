// The Tcl side of the main window: its widgets, menus and bindings, as procedures in ::host.
#pragma once

namespace zel::gui {

// Defines ::host::window_build (makes the window), ::host::message_box, the menu actions and
// ::host::window_add_tool / ::host::window_edit_labels, which the C++ side calls.
extern const char *const window_script;

}  // namespace zel::gui
