// The bridge from a Tcl command to a plug-in's command handler.
#pragma once

#include "zel_host.h"

#include <tcl.h>

namespace zel::host {

// Creates the Tcl command `name` (replacing one of that name). When the script calls it, the
// handler gets argc and argv: element 0 the command name, then every argument exactly as the
// script passed it (Tcl has already done its substitutions; nothing is re-quoted), each a
// NUL-terminated copy that the handler may change, and argv[argc] null. The command's result is
// always the empty text; the handler reports through the host functions.
void create_bridge_command(Tcl_Interp *interp, const char *name, HostCommandHandler handler);

}  // namespace zel::host
