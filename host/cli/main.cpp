// zel: the host program.
//
// Like Tcl's tkAppInit.c: main hands the command line to the dispatcher, and zel_app_init, called
// for every session once its interpreter exists, lets each module register its Tcl commands
// with its own *_init function. The subcommands themselves are the table in subcommands.cpp.
#include "cli/session.h"
#include "commands/host_commands.h"
#include "commands/material_commands.h"
#include "cli/subcommands.h"

#include <tcl.h>

static bool zel_app_init(zel::cli::Session &session, std::string &error) {
    (void)error;
    zel::commands::host_commands_init(session.interp, session.commands);  // ::host::select, ::host::save, ...
    zel::commands::material_commands_init(session.interp, session.commands);  // ::host::material
    return true;
}

int main(int argc, char **argv) {
    Tcl_FindExecutable(argc > 0 ? argv[0] : nullptr);
    zel::cli::set_app_init(zel_app_init);
    return zel::cli::dispatch(argc, argv);
}
