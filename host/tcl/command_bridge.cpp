// Tcl command -> HostCommandHandler(argc, argv).
#include "tcl/command_bridge.h"

#include <string>
#include <vector>

namespace zel::host {

namespace {

struct Bridge {
    HostCommandHandler handler;
};

int call_handler(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    HostCommandHandler handler = static_cast<Bridge *>(data)->handler;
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

void delete_bridge(ClientData data) { delete static_cast<Bridge *>(data); }

}  // namespace

void create_bridge_command(Tcl_Interp *interp, const char *name, HostCommandHandler handler) {
    if (interp == nullptr || name == nullptr || handler == nullptr) return;
    Tcl_CreateObjCommand(interp, name, call_handler, new Bridge{handler}, delete_bridge);
}

}  // namespace zel::host
