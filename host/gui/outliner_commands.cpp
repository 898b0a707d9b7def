// The outliner's Tcl commands (listed in window_commands.h): the object tree as rows, and an
// object's visibility.
#include "gui/window_commands.h"

#include "commands/scene_objects.h"
#include "gui/window.h"
#include "render/scene_draw.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <string>

namespace zel::gui {

namespace {

using host::tcl_error;

Window &window_of(ClientData data) { return *static_cast<Window *>(data); }

void put(Tcl_Obj *dict, const char *key, Tcl_Obj *value) { Tcl_DictObjPut(nullptr, dict, Tcl_NewStringObj(key, -1), value); }

Tcl_Obj *count(size_t n) { return Tcl_NewWideIntObj(Tcl_WideInt(n)); }

// What the outliner calls an object: hair (and the preview) before what the file says.
std::string kind_of(host::Scene &scene, const host::Object &o, const host::Object *preview) {
    if (&o == preview) return "preview";
    if (render::is_hair_object(scene, o)) return "hair";
    return commands::kind_name(o.kind);
}

// host::window_outline: one dict a object, depth first: reference (#K), depth, name, kind
// (poly, group, light, hair or preview), surfaces, vertices, selected, hidden.
int cmd_outline(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const[]) {
    if (objc != 1) return tcl_error(interp, "usage: host::window_outline");
    Window &w = window_of(data);
    host::Scene &scene = w.scene();
    const host::Object *preview = w.preview();
    Tcl_Obj *rows = Tcl_NewListObj(0, nullptr);
    int k = 0;
    for (const commands::ObjectInOrder &o : commands::objects_in_order(scene)) {
        Tcl_Obj *row = Tcl_NewDictObj();
        put(row, "reference", Tcl_NewStringObj(("#" + std::to_string(k++)).c_str(), -1));
        put(row, "depth", Tcl_NewIntObj(o.depth));
        put(row, "name", Tcl_NewStringObj(o.object->name.data(), int(o.object->name.size())));
        put(row, "kind", Tcl_NewStringObj(kind_of(scene, *o.object, preview).c_str(), -1));
        put(row, "surfaces", count(o.object->surfaces.size()));
        put(row, "vertices", count(o.object->vertices.size()));
        put(row, "selected", count(o.object->selected_count));
        put(row, "hidden", Tcl_NewBooleanObj(o.object->hidden));
        Tcl_ListObjAppendElement(nullptr, rows, row);
    }
    Tcl_SetObjResult(interp, rows);
    return TCL_OK;
}

// host::window_show_object OBJECT ON: shows or hides an object (the file keeps it as hidden);
// its selection goes with it, since what cannot be seen should not grow hair.
int cmd_show_object(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int on = 0;
    if (objc != 3 || Tcl_GetBooleanFromObj(interp, objv[2], &on) != TCL_OK)
        return tcl_error(interp, "usage: host::window_show_object OBJECT ON");
    Window &w = window_of(data);
    host::Object *o = commands::resolve_object(w.scene(), Tcl_GetString(objv[1]));
    if (o == nullptr) return tcl_error(interp, std::string("no object \"") + Tcl_GetString(objv[1]) + "\"");
    if (o->hidden == !on) return TCL_OK;
    if (w.host().on_object_edit) w.host().on_object_edit(*o);
    o->hidden = !on;
    if (o->hidden)
        for (host::Surface *s : o->surfaces)
            if (s->selected) w.scene().select_surface(s, false);
    w.request_paint(true);
    w.refresh_status();
    return TCL_OK;
}

const host::HostTclCommand outliner_commands[] = {
    {"window_outline", cmd_outline},
    {"window_show_object", cmd_show_object},
};

}  // namespace

void register_outliner_commands(Window &window) {
    host::register_host_commands(window.interp(), outliner_commands, std::size(outliner_commands), &window);
}

void unregister_outliner_commands(Window &window) {
    host::unregister_host_commands(window.interp(), outliner_commands, std::size(outliner_commands));
}

}  // namespace zel::gui
