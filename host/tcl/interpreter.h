// The host's embedded Tcl interpreter and the `::host` namespace for the host's own commands.
//
// The program's start reads like tkAppInit.c: create the interpreter, then each module registers
// its commands through register_host_commands with its own table.
#pragma once

#include <tcl.h>

#include <cstddef>
#include <string>

namespace zel::host {

// Creates an interpreter with the `::host` namespace. `argv0` (may be null) helps Tcl find its
// library. A failing Tcl_Init (no init.tcl found) is not fatal: the interpreter still evaluates
// scripts, and the reason is put in `warning`. Returns null only when Tcl cannot make one.
Tcl_Interp *create_interpreter(const char *argv0, std::string *warning = nullptr);
void delete_interpreter(Tcl_Interp *interp);

// Owns an interpreter for a scope.
class Interpreter {
public:
    explicit Interpreter(const char *argv0 = nullptr) : interp_(create_interpreter(argv0, &warning_)) {}
    ~Interpreter() { delete_interpreter(interp_); }
    Interpreter(const Interpreter &) = delete;
    Interpreter &operator=(const Interpreter &) = delete;

    Tcl_Interp *get() const { return interp_; }
    const std::string &warning() const { return warning_; }

private:
    std::string warning_;
    Tcl_Interp *interp_;
};

// One host command: its name inside `::host` and its function.
struct HostTclCommand {
    const char *name;          // e.g. "select", registered as ::host::select
    Tcl_ObjCmdProc *function;
};

// Registers every command of the table as ::host::<name>, each with the same clientData.
// `on_delete`, when given, is called once with clientData when the last of them is deleted.
void register_host_commands(Tcl_Interp *interp, const HostTclCommand *table, size_t count,
                            ClientData client_data, Tcl_CmdDeleteProc *on_delete = nullptr);

// Deletes every command of a table that register_host_commands registered.
void unregister_host_commands(Tcl_Interp *interp, const HostTclCommand *table, size_t count);

// Sets the interpreter's result to a text; for command functions that report an error.
int tcl_error(Tcl_Interp *interp, const std::string &message);

}  // namespace zel::host
