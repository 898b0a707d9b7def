// Tcl command -> HostCommandHandler(argc, argv).
#include "tcl/command_bridge.h"

#include <new>
#include <string>
#include <vector>

namespace zel::host {

namespace {

struct Bridge {
    HostCommandHandler handler;
};

int run_handler(HostCommandHandler handler, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // Copies, so that a handler that writes into its texts cannot change Tcl's shared values.
    std::vector<std::string> texts;
    texts.reserve(size_t(objc));
    for (int i = 0; i < objc; ++i) {
        int length = 0;
        const char *bytes = Tcl_GetStringFromObj(objv[i], &length);
        texts.emplace_back(bytes, size_t(length));
    }
    std::vector<char *> argv;
    argv.reserve(texts.size() + 1);
    for (std::string &t : texts) argv.push_back(t.data());
    argv.push_back(nullptr);
    handler(objc, argv.data());
    // Whatever the handler's own Tcl calls left behind is not the command's result.
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Tcl's frames cannot carry a C++ exception: one that got here (the host ran out of memory
// inside a host function the handler called) would end the program with the user's scene.
// It becomes a Tcl error of the command instead.
int call_handler(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const char *name = objc > 0 ? Tcl_GetString(objv[0]) : "command";
    try {
        return run_handler(static_cast<Bridge *>(data)->handler, interp, objc, objv);
    } catch (const std::bad_alloc &) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: out of memory; the command was stopped", name));
    } catch (...) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("%s: stopped by an internal error", name));
    }
    return TCL_ERROR;
}

void delete_bridge(ClientData data) { delete static_cast<Bridge *>(data); }

}  // namespace

void create_bridge_command(Tcl_Interp *interp, const char *name, HostCommandHandler handler) {
    if (interp == nullptr || name == nullptr || handler == nullptr) return;
    Tcl_CreateObjCommand(interp, name, call_handler, new Bridge{handler}, delete_bridge);
}

}  // namespace zel::host
