// The ::host Tcl commands that `zel run` scripts use to drive and inspect the host:
//   host::select all|none|OBJECT...   select polygon surfaces; returns the selected count
//   host::objects                     names of all objects, depth first in scene order
//   host::object_count                how many objects there are
//   host::info OBJECT                 dict: kind, vertices, polygons, closed_lines, lines, data
//   host::data OBJECT                 the object's data field (error when it has none)
//   host::save PATH                   write the scene (.ac or .obj)
//   host::undo, host::redo            1 when a step was undone or redone, else 0
//   host::undo_names                  names of the undo steps, oldest first
//   host::messages, host::clear_messages   texts shown with windows_message_dialog
//   host::sent, host::clear_sent           texts the plug-in passed to tcl_command
// OBJECT is an object's name (the first object of that name) or #K, the K-th of host::objects
// counting from 0.
#pragma once

namespace zel::cli {

class Session;

// Registers the commands above in `session.interp`, with the session as their client data.
void host_commands_init(Session &session);

}  // namespace zel::cli
