// Creating and deleting the interpreter; registering host commands from a table.
#include "tcl/interpreter.h"

#include <new>
#include <stdexcept>
#include <string>

namespace zel::host {

Tcl_Interp *create_interpreter(const char *argv0, std::string *warning) {
    // Tcl_FindExecutable sets up Tcl's encodings and library search once per process; calling
    // it again is harmless.
    Tcl_FindExecutable(argv0);
    Tcl_Interp *interp = Tcl_CreateInterp();
    if (interp == nullptr) {
        if (warning != nullptr) *warning = "cannot create a Tcl interpreter";
        return nullptr;
    }
    if (Tcl_Init(interp) != TCL_OK && warning != nullptr)
        *warning = std::string("Tcl library not initialised: ") + Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    Tcl_Eval(interp, "namespace eval ::host {}");
    Tcl_ResetResult(interp);
    return interp;
}

void delete_interpreter(Tcl_Interp *interp) {
    if (interp != nullptr) Tcl_DeleteInterp(interp);
}

namespace {

// The table's clientData with its delete procedure, shared by the table's commands; the last
// command to go runs on_delete once.
struct SharedData {
    ClientData client_data;
    Tcl_CmdDeleteProc *on_delete;
    size_t remaining;
};

struct OneCommand {
    Tcl_ObjCmdProc *function;
    ClientData client_data;
    SharedData *shared;
};

// An exception never crosses Tcl's C frames, which cannot pass it on: the command fails with a
// message instead, and the program (with the user's scene) goes on.
int call_one(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    auto *one = static_cast<OneCommand *>(data);
    try {
        return one->function(one->client_data, interp, objc, objv);
    } catch (const std::bad_alloc &) {
        return tcl_error(interp, "there is not enough memory for " + std::string(Tcl_GetString(objv[0])));
    } catch (const std::exception &e) {
        return tcl_error(interp, std::string(Tcl_GetString(objv[0])) + ": " + e.what());
    }
}

void delete_one(ClientData data) {
    auto *one = static_cast<OneCommand *>(data);
    if (--one->shared->remaining == 0) {
        if (one->shared->on_delete != nullptr) one->shared->on_delete(one->shared->client_data);
        delete one->shared;
    }
    delete one;
}

}  // namespace

void register_host_commands(Tcl_Interp *interp, const HostTclCommand *table, size_t count,
                            ClientData client_data, Tcl_CmdDeleteProc *on_delete) {
    if (interp == nullptr || count == 0) {
        if (on_delete != nullptr) on_delete(client_data);
        return;
    }
    auto *shared = new SharedData{client_data, on_delete, count};
    for (size_t i = 0; i < count; ++i) {
        auto *one = new OneCommand{table[i].function, client_data, shared};
        std::string name = std::string("::host::") + table[i].name;
        Tcl_CreateObjCommand(interp, name.c_str(), call_one, one, delete_one);
    }
}

void unregister_host_commands(Tcl_Interp *interp, const HostTclCommand *table, size_t count) {
    for (size_t i = 0; i < count; ++i) Tcl_DeleteCommand(interp, (std::string("::host::") + table[i].name).c_str());
}

int tcl_error(Tcl_Interp *interp, const std::string &message) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    return TCL_ERROR;
}

}  // namespace zel::host
