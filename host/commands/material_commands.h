// The ::host commands of materials, registered beside host_commands.h's:
//   host::material ?M?   makes M the current material, the one that new surfaces (the plug-in's
//                        hair) take, and returns it; with no argument returns the current one.
//                        M is a name, #K, rgb R G B or #RRGGBB (see materials.h); a dict:
//                        index K name NAME rgb {R G B} colour #rrggbb
//   host::materials      every material as such a dict, with `surfaces`: how many use it
#pragma once

#include "commands/host_commands.h"

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::commands {

// Registers the commands above in `interp`; `target` must outlive the interpreter's use of them.
void material_commands_init(Tcl_Interp *interp, CommandTarget &target);

}  // namespace zel::commands
