// The ::host Tcl commands, the one set that `zel run` scripts and the window both use:
//   host::select all|none|OBJECT...   select polygon surfaces; returns the selected count
//   host::objects                     names of all objects, depth first in scene order
//   host::object_count                how many objects there are
//   host::info OBJECT                 dict: kind, vertices, polygons, closed_lines, lines, data
//   host::data OBJECT                 the object's data field (error when it has none)
//   host::save PATH                   write the scene (.ac, .obj, .glb, .gltf)
//   host::undo, host::redo            1 when a step was undone or redone, else 0
//   host::undo_names                  names of the undo steps, oldest first
//   host::messages, host::clear_messages   texts shown with windows_message_dialog
//   host::sent, host::clear_sent           texts the plug-in passed to tcl_command
// OBJECT is an object's name (the first object of that name) or #K, the K-th of host::objects
// counting from 0.
#pragma once

#include "api/host_context.h"

#include <functional>
#include <string>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::commands {

// What the commands act on: the host context's scene, messages and sent texts, and how the
// scene is written. A command that changes the selection or the scene calls the context's
// on_redraw and on_status hooks, so a window that shows the scene follows.
struct CommandTarget {
    host::HostContext &host;
    // Writes the scene to `path` (format by extension); false with a reason in `error`.
    std::function<bool(const std::string &path, std::string &error)> save;
};

// Registers the commands above in `interp`; `target` must outlive the interpreter's use of them.
void host_commands_init(Tcl_Interp *interp, CommandTarget &target);

}  // namespace zel::commands
