// Tcl adapters over materials.h: each checks its arguments, calls it and sets the result.
#include "commands/material_commands.h"

#include "commands/materials.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <charconv>
#include <string>

namespace zel::commands {

namespace {

// The data pointer is the CommandTarget given to material_commands_init, so these commands share
// the scene and hooks of the other ::host commands when both get the same target.
CommandTarget &target_of(ClientData data) { return *static_cast<CommandTarget *>(data); }
host::Scene &scene_of(ClientData data) { return *target_of(data).host.scene; }

Tcl_Obj *text_obj(const std::string &s) { return Tcl_NewStringObj(s.data(), int(s.size())); }

// A float as the shortest text that reads back to it, as the writers print it.
Tcl_Obj *float_obj(float value) {
    // 32 characters are ample for the shortest form of a float: 0.3f gives 0.3, not the longer
    // digits of its double value.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the length has to be passed; a failed conversion
    // gives an empty text.
    return Tcl_NewStringObj(text, ec == std::errc{} ? int(end - text) : 0);
}

Tcl_Obj *material_dict(const host::Material &m, uint32_t index) {
    Tcl_Obj *dict = Tcl_NewDictObj();
    auto put = [&](const char *key, Tcl_Obj *value) { Tcl_DictObjPut(nullptr, dict, Tcl_NewStringObj(key, -1), value); };
    put("index", Tcl_NewWideIntObj(Tcl_WideInt(index)));
    put("name", text_obj(m.name));
    Tcl_Obj *rgb = Tcl_NewListObj(0, nullptr);
    for (float c : m.rgb) Tcl_ListObjAppendElement(nullptr, rgb, float_obj(c));
    put("rgb", rgb);
    put("colour", text_obj(colour_hex(m.rgb)));
    return dict;
}

// Without arguments it only reports the current material. With arguments it chooses one first and
// then reports through the same lines, so both forms return the same kind of dictionary.
int cmd_material(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    host::Scene &scene = scene_of(data);
    if (objc >= 2) {
        // Several words make one reference: host::material rgb 0.3 0.6 0.2.
        std::string reference = Tcl_GetString(objv[1]);
        // Joins the words with single spaces, so rgb 0.3 0.6 0.2 gives the same reference as one
        // quoted argument, and a name with spaces needs no quotes.
        for (int i = 2; i < objc; ++i) reference += std::string(" ") + Tcl_GetString(objv[i]);
        const MaterialChoice choice = choose_material(scene, reference);
        // A failed choice returns before the hooks, so no redraw is asked for.
        if (!choice.ok) return host::tcl_error(interp, choice.error);
        // The window's palette and status line follow, and its view shows material colours.
        const host::HostContext &host = target_of(data).host;
        if (host.on_redraw) host.on_redraw();
        if (host.on_status) host.on_status();
    }
    Tcl_SetObjResult(interp, material_dict(current_material(scene), scene.current_material));
    return TCL_OK;
}

int cmd_materials(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, nullptr);
        return TCL_ERROR;
    }
    host::Scene &scene = scene_of(data);
    // Indexed like scene.materials, which is why users[i] below belongs to material i.
    const std::vector<size_t> users = surfaces_per_material(scene);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        Tcl_Obj *dict = material_dict(scene.materials[i], uint32_t(i));
        // Added while the dictionary is still unshared, because Tcl refuses to modify a shared
        // one; the list takes it over afterwards.
        Tcl_DictObjPut(nullptr, dict, Tcl_NewStringObj("surfaces", -1), Tcl_NewWideIntObj(Tcl_WideInt(users[i])));
        Tcl_ListObjAppendElement(nullptr, list, dict);
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

const host::HostTclCommand command_table[] = {
    {"material", cmd_material},
    {"materials", cmd_materials},
};

}  // namespace

// Keeps a pointer to target, which therefore has to outlive the interpreter's use of these
// commands.
void material_commands_init(Tcl_Interp *interp, CommandTarget &target) {
    host::register_host_commands(interp, command_table, std::size(command_table), &target);
}

}  // namespace zel::commands
