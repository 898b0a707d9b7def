// Tcl adapters: each command checks its arguments, calls a scene_objects function, the scene
// or the target's save, and sets the result.
#include "commands/host_commands.h"

#include "commands/scene_objects.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <vector>

namespace zel::commands {

namespace {

using host::Object;

// Passes each length explicitly, so a text is not cut at a zero byte. The new list has no owner
// yet; the callers hand it to Tcl_SetObjResult, which takes it over.
Tcl_Obj *string_list(const std::vector<std::string> &items) {
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (const std::string &s : items) Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(s.data(), int(s.size())));
    return list;
}

int error(Tcl_Interp *interp, const std::string &message) { return host::tcl_error(interp, message); }

// The cast is valid because host_commands_init registers a CommandTarget pointer as the data of
// these commands.
CommandTarget &target_of(ClientData data) { return *static_cast<CommandTarget *>(data); }
host::Scene &scene_of(ClientData data) { return *target_of(data).host.scene; }

// Whoever shows the scene (the window) follows a change of the selection or the scene.
void scene_changed(ClientData data) {
    const host::HostContext &host = target_of(data).host;
    // Either hook may be unset, for instance when no window follows the scene, and calling an
    // empty std::function would throw.
    if (host.on_redraw) host.on_redraw();
    if (host.on_status) host.on_status();
}

// On failure the error message is already in the interpreter, so a caller that gets null just
// returns TCL_ERROR. The message quotes the reference as the script wrote it.
Object *object_argument(Tcl_Interp *interp, ClientData data, Tcl_Obj *arg) {
    std::string reference = Tcl_GetString(arg);
    Object *o = resolve_object(scene_of(data), reference);
    if (!o) error(interp, "no object \"" + reference + "\"");
    return o;
}

// all and none are keywords only as the sole argument. host::select all box looks for an object
// called all, and an object with that name can be picked alone through its #K reference.
int cmd_select(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    host::Scene &scene = scene_of(data);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "all|none|object ...");
        return TCL_ERROR;
    }
    std::string first = Tcl_GetString(objv[1]);
    if (objc == 2 && first == "all") {
        // Drops the old selection first, so the result does not depend on what was selected
        // before.
        scene.select_none();
        scene.select_all_polygons();
    } else if (objc == 2 && first == "none") {
        scene.select_none();
    } else {
        std::vector<std::string> names;
        for (int i = 1; i < objc; ++i) names.emplace_back(Tcl_GetString(objv[i]));
        std::string unknown;
        // One unknown name fails the whole command, and unknown carries that name into the
        // message. The hooks still have to run on this path, or a window would go on showing the
        // old selection.
        if (!select_by_names(scene, names, unknown)) {
            scene_changed(data);  // the selection was cleared
            return error(interp, "no object \"" + unknown + "\"");
        }
    }
    scene_changed(data);
    // The count is read back from the scene, not taken from the arguments, so the three branches
    // above share it.
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(scene.selected_surfaces().size())));
    return TCL_OK;
}

int cmd_objects(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    std::vector<std::string> names;
    // Names may repeat, but a position is unique: for the objects a, b, a the list has three
    // entries, the plain name a means the first and #2 the last.
    for (const ObjectInOrder &o : objects_in_order(scene_of(data))) names.push_back(o.object->name);
    Tcl_SetObjResult(interp, string_list(names));
    return TCL_OK;
}

int cmd_object_count(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    // Counts the same walk that host::objects lists, so valid #K references run from #0 to one
    // below this number.
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(objects_in_order(scene_of(data)).size())));
    return TCL_OK;
}

int cmd_info(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "object");
        return TCL_ERROR;
    }
    Object *o = object_argument(interp, data, objv[1]);
    if (!o) return TCL_ERROR;
    ObjectSummary s = summarize(*o, 0);
    Tcl_Obj *dict = Tcl_NewDictObj();
    // The dictionary is new and unshared, so the put cannot fail on a malformed value and needs no
    // interpreter for an error message.
    auto put = [&](const char *key, Tcl_Obj *value) { Tcl_DictObjPut(nullptr, dict, Tcl_NewStringObj(key, -1), value); };
    put("kind", Tcl_NewStringObj(s.kind.c_str(), -1));
    put("vertices", Tcl_NewWideIntObj(Tcl_WideInt(s.vertices)));
    put("polygons", Tcl_NewWideIntObj(Tcl_WideInt(s.polygons)));
    put("closed_lines", Tcl_NewWideIntObj(Tcl_WideInt(s.closed_lines)));
    put("lines", Tcl_NewWideIntObj(Tcl_WideInt(s.lines)));
    put("data", Tcl_NewBooleanObj(s.has_data));
    Tcl_SetObjResult(interp, dict);
    return TCL_OK;
}

int cmd_data(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "object");
        return TCL_ERROR;
    }
    Object *o = object_argument(interp, data, objv[1]);
    if (!o) return TCL_ERROR;
    // A missing data field is an error, while a field that exists but is empty gives an empty
    // string, so a script can tell the two apart.
    if (!o->data) return error(interp, "object \"" + std::string(Tcl_GetString(objv[1])) + "\" has no data field");
    Tcl_SetObjResult(interp, Tcl_NewStringObj(o->data->data(), int(o->data->size())));
    return TCL_OK;
}

int cmd_save(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "path");
        return TCL_ERROR;
    }
    std::string message;
    // The target decides how to write. In a command-line session this is Session::save, so its
    // refusal to overwrite the model file reaches the script as a Tcl error. On success the result
    // stays empty.
    if (!target_of(data).save(Tcl_GetString(objv[1]), message)) return error(interp, message);
    return TCL_OK;
}

// host::undo and host::redo: one step of the scene's history.
template <bool (host::Scene::*step)()>
int cmd_step(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    // step is a template argument, so undo and redo become two plain functions that fit the
    // command table without extra data.
    const bool done = (scene_of(data).*step)();
    // With nothing to undo or redo the scene is unchanged, so no redraw is asked for. The 0 is an
    // ordinary result, not an error, so a script can loop on host::undo until it returns 0.
    if (done) scene_changed(data);
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(done));
    return TCL_OK;
}

int cmd_undo_names(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    std::vector<std::string> names;
    for (const host::UndoStep &step : scene_of(data).undo_steps()) names.push_back(step.name);
    Tcl_SetObjResult(interp, string_list(names));
    return TCL_OK;
}

// host::messages, host::sent and their clear_ partners share two small adapters.
template <std::vector<std::string> host::HostContext::*texts>
int cmd_texts(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    // The texts are copied into a new Tcl list, so a result the script has kept survives a later
    // clear.
    Tcl_SetObjResult(interp, string_list(target_of(data).host.*texts));
    return TCL_OK;
}

// Empties the host's own vector, so the next read returns just the texts added since. Reading does
// not clear, so a script that wants only new texts has to call this itself.
template <std::vector<std::string> host::HostContext::*texts>
int cmd_clear_texts(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    (target_of(data).host.*texts).clear();
    return TCL_OK;
}

// Names stand without the host:: prefix that scripts use. The message and sent rows differ only in
// the HostContext member given as template argument.
const host::HostTclCommand command_table[] = {
    {"select", cmd_select},
    {"objects", cmd_objects},
    {"object_count", cmd_object_count},
    {"info", cmd_info},
    {"data", cmd_data},
    {"save", cmd_save},
    {"undo", cmd_step<&host::Scene::undo>},
    {"redo", cmd_step<&host::Scene::redo>},
    {"undo_names", cmd_undo_names},
    {"messages", cmd_texts<&host::HostContext::messages>},
    {"clear_messages", cmd_clear_texts<&host::HostContext::messages>},
    {"sent", cmd_texts<&host::HostContext::sent>},
    {"clear_sent", cmd_clear_texts<&host::HostContext::sent>},
};

}  // namespace

// Stores the address of target, not a copy. Session meets the lifetime rule by deleting the
// interpreter in its destructor body, before its commands member is destroyed.
void host_commands_init(Tcl_Interp *interp, CommandTarget &target) {
    host::register_host_commands(interp, command_table, std::size(command_table), &target);
}

}  // namespace zel::commands
