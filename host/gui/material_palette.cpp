#include "gui/material_palette.h"

#include "commands/materials.h"
#include "gui/material_palette_script.h"
#include "gui/window.h"
#include "tcl/interpreter.h"

#include <tcl.h>

namespace zel::gui {

namespace {

// host::palette_pick K: the K-th material, by its place, whatever its name says.
int cmd_palette_pick(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    host::HostContext &host = *static_cast<host::HostContext *>(data);
    Tcl_WideInt k = -1;
    if (objc != 2 || Tcl_GetWideIntFromObj(interp, objv[1], &k) != TCL_OK)
        return host::tcl_error(interp, "usage: host::palette_pick INDEX");
    if (k < 0 || !commands::choose_material_index(*host.scene, size_t(k)))
        return host::tcl_error(interp, "no material #" + std::to_string(k) + ": the file has " +
                                           commands::material_list_text(*host.scene));
    if (host.on_redraw) host.on_redraw();
    if (host.on_status) host.on_status();
    return TCL_OK;
}

const host::HostTclCommand palette_commands[] = {
    {"palette_pick", cmd_palette_pick},
};

}  // namespace

bool build_material_palette(Window &window, std::string &error) {
    Tcl_Interp *interp = window.interp();
    // The host context outlives the window, so the command is safe to call after it closed.
    host::register_host_commands(interp, palette_commands, std::size(palette_commands), &window.host());
    if (Tcl_Eval(interp, material_palette_script) != TCL_OK || Tcl_Eval(interp, "::host::palette_build") != TCL_OK) {
        const char *info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
        error = std::string("cannot build the material palette: ") + (info ? info : Tcl_GetStringResult(interp));
        return false;
    }
    return true;
}

void refresh_material_palette(Window &window) {
    const host::Scene &scene = window.scene();
    // {{name colour} ...}: what the panel draws; it compares with what it shows.
    Tcl_Obj *swatches = Tcl_NewListObj(0, nullptr);
    for (const host::Material &m : scene.materials) {
        Tcl_Obj *pair[2] = {Tcl_NewStringObj(m.name.data(), int(m.name.size())),
                            Tcl_NewStringObj(commands::colour_hex(m.rgb).c_str(), -1)};
        Tcl_ListObjAppendElement(nullptr, swatches, Tcl_NewListObj(2, pair));
    }
    Tcl_Obj *objv[3] = {Tcl_NewStringObj("::host::palette_show", -1), swatches,
                        Tcl_NewWideIntObj(Tcl_WideInt(scene.current_material))};
    for (Tcl_Obj *o : objv) Tcl_IncrRefCount(o);
    Tcl_EvalObjv(window.interp(), 3, objv, TCL_EVAL_GLOBAL);  // an error leaves the panel as it was
    for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);
}

std::string material_status_text(const host::Scene &scene) {
    return "material \"" + commands::current_material(scene).name + "\"";
}

}  // namespace zel::gui
