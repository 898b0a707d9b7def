// The one host that the C functions of the plug-in interface act on.
//
// The interface's functions take no context argument, so they work on the current host: the
// scene, the Tcl interpreter and what the plug-in has told the host so far. The program (or a
// test) makes a HostContext and installs it with set_current_host before loading the plug-in.
#pragma once

#include "scene/scene.h"

#include <functional>
#include <string>
#include <vector>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::host {

struct ToolsMenuItem {
    std::string label;
    std::string command;  // Tcl text run when the item is chosen
    std::string help;
};

struct RegisteredCommand {
    std::string name;
    std::string argument_help;
    std::string description;
    HostCommandHandler handler = nullptr;
};

struct HostContext {
    Scene *scene = nullptr;
    Tcl_Interp *interp = nullptr;

    std::vector<ToolsMenuItem> tools_menu;
    std::vector<RegisteredCommand> commands;
    std::vector<std::string> messages;  // every text shown with windows_message_dialog, in order
    std::vector<std::string> sent;      // every text the plug-in passed to tcl_command, in order
    std::vector<std::string> tcl_errors;  // error results of those texts, kept, never fatal

    // How a message reaches the user; the command line prints to standard error, the window
    // shows a message box. Set by the program; the default prints to standard error.
    std::function<void(const std::string &)> show_message;
    // Called by redraw_all and display_status; the window repaints and refreshes its status line.
    std::function<void()> on_redraw;
    std::function<void()> on_status;
    unsigned redraw_count = 0;
    unsigned status_count = 0;

    // Called when a host function changes an object that is already in the scene (its data
    // field, its parent), so that a window can tell whether the saved model changed.
    std::function<void(Object &)> on_object_edit;

    // Long runs of the plug-in: host functions that it calls in its loops tick, and every few
    // thousand ticks on_progress learns what the run is doing, so that a window can show how
    // far it got. Nothing is counted while on_progress is empty.
    std::function<void(const char *doing)> on_progress;
    uint32_t progress_countdown = 1;
};

// One tick of a long run; `doing` says what it is doing ("placing strands").
inline void progress_tick(HostContext &host, const char *doing) {
    if (!host.on_progress || --host.progress_countdown != 0) return;
    host.progress_countdown = 4096;
    host.on_progress(doing);
}

// The current host; null when none is installed (the C functions then do nothing).
HostContext *current_host();
void set_current_host(HostContext *host);

}  // namespace zel::host
