// The view's Tcl commands (listed in window_commands.h).
#include "gui/window_commands.h"

#include "commands/scene_objects.h"
#include "gui/object_labels.h"
#include "gui/picking.h"
#include "gui/status_text.h"
#include "gui/window.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <cmath>
#include <string>

namespace zel::gui {

namespace {

using host::tcl_error;

// The client data is the Window that register_view_commands handed over for the whole table, so
// this cast holds only for commands registered with a Window.
Window &window_of(ClientData data) { return *static_cast<Window *>(data); }

std::string text(Tcl_Obj *o) { return Tcl_GetString(o); }

// Fails on text that is not a number and on infinities, which Tcl itself accepts. In that second
// case Tcl leaves no error message, so the callers set their own usage text.
bool get_double(Tcl_Interp *interp, Tcl_Obj *o, double &out) {
    return Tcl_GetDoubleFromObj(interp, o, &out) == TCL_OK && std::isfinite(out);
}

// The view moved: paint it when idle, quickly while it keeps moving.
int moved(Window &w) {
    // Returns TCL_OK so that a command which changed the camera can end with it.
    w.view_moved();
    return TCL_OK;
}

// The selection changed: paint, count and say so.
void selection_changed(Window &w) {
    // A new selection counts as a change of the scene, not of the camera: with true, request_paint
    // calls the view's scene_changed before it queues the paint.
    w.request_paint(true);
    w.refresh_status();
}

int cmd_view_size(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int w = 0, h = 0;
    if (objc != 3 || Tcl_GetIntFromObj(interp, objv[1], &w) != TCL_OK || Tcl_GetIntFromObj(interp, objv[2], &h) != TCL_OK)
        return tcl_error(interp, "usage: host::view_size WIDTH HEIGHT");
    if (w < 1 || h < 1) return TCL_OK;  // not mapped yet
    View &v = window_of(data).view();
    // An unchanged size neither asks for a paint nor starts a moving period.
    if (w == v.width() && h == v.height()) return TCL_OK;
    v.set_size(w, h);
    return moved(window_of(data));
}

// host::view_orbit and host::view_pan.
template <void (View::*move)(double, double)>
int cmd_view_drag(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The method is a template argument, so one body serves both drags while each instance is
    // still a plain function that Tcl can call. The usage text takes the command's name from
    // objv[0] for the same reason.
    double dx = 0, dy = 0;
    if (objc != 3 || !get_double(interp, objv[1], dx) || !get_double(interp, objv[2], dy))
        return tcl_error(interp, std::string("usage: ") + Tcl_GetString(objv[0]) + " DX DY");
    (window_of(data).view().*move)(dx, dy);
    return moved(window_of(data));
}

int cmd_view_zoom(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double f = 0, x = 0, y = 0;
    // X and Y come together or not at all, so three words are an error. Zero and negative factors
    // are refused here because the factor multiplies the zoom.
    if ((objc != 2 && objc != 4) || !get_double(interp, objv[1], f) || !(f > 0) ||
        (objc == 4 && (!get_double(interp, objv[2], x) || !get_double(interp, objv[3], y))))
        return tcl_error(interp, "usage: host::view_zoom FACTOR ?X Y? (FACTOR above 0)");
    View &v = window_of(data).view();
    if (objc == 4)
        v.zoom_at(f, x, y);
    else
        v.zoom(f);
    return moved(window_of(data));
}

// host::view_guides ?ON?: whether the ground grid and the axes show.
int cmd_view_guides(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // Without an argument the command only reports; with one it sets the guides first, so the
    // result is the new state in both cases.
    View &v = window_of(data).view();
    if (objc == 2) {
        int on = 0;
        if (Tcl_GetBooleanFromObj(interp, objv[1], &on) != TCL_OK) return tcl_error(interp, "usage: host::view_guides ?ON?");
        v.set_guides(on != 0);
        // Guides are not part of the scene and switching them is not a movement, so this asks for
        // a plain paint instead of going through moved().
        window_of(data).request_paint(false);
    } else if (objc != 1) {
        return tcl_error(interp, "usage: host::view_guides ?ON?");
    }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(v.guides()));
    return TCL_OK;
}

int cmd_view_grid_step(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    // Window::paint reads the same value after a frame and shows an empty text when it is not
    // above 0.
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(window_of(data).view().grid_step()));
    return TCL_OK;
}

// {{X Y DEPTH} for x, y and z}: which way each world axis points on the view (X to the right,
// Y down, as the canvas counts) and how far it points away from the eye.
int cmd_view_axes(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Window &w = window_of(data);
    const render::Camera c = w.view().camera(w.scene());
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < 3; ++i) {
        Tcl_Obj *axis = Tcl_NewListObj(0, nullptr);
        // Component i of each camera vector is how far world axis i runs along it. Up is negated
        // because Y grows downwards: with the camera's up at (0, 1, 0) the y axis gets Y = -1,
        // which points up on the canvas.
        for (double d : {c.right[i], -c.up[i], c.forward[i]}) Tcl_ListObjAppendElement(interp, axis, Tcl_NewDoubleObj(d));
        Tcl_ListObjAppendElement(interp, list, axis);
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_view_set(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    View &v = window_of(data).view();
    if (objc == 2) {
        // A name that is not known gives no angles; the error then lists the names that are.
        auto angles = render::view_named(text(objv[1]));
        if (!angles) return tcl_error(interp, "unknown view '" + text(objv[1]) + "'; use " + render::view_names());
        v.set_angles(*angles);
    } else if (objc == 3 || objc == 4) {
        // Without ZOOM the view gets zoom 1, not the zoom it has now.
        double az = 0, el = 0, zoom = 1;
        if (!get_double(interp, objv[1], az) || !get_double(interp, objv[2], el) ||
            (objc == 4 && (!get_double(interp, objv[3], zoom) || !(zoom > 0))))
            return tcl_error(interp, "usage: host::view_set NAME | AZIMUTH ELEVATION ?ZOOM?");
        v.set_angles({az, el}, zoom);
    } else {
        return tcl_error(interp, "usage: host::view_set NAME | AZIMUTH ELEVATION ?ZOOM?");
    }
    return moved(window_of(data));
}

int cmd_view_fit(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window &w = window_of(data);
    // A missing or surplus word leaves this empty, which ends in the usage error below.
    const std::string what = objc == 2 ? text(objv[1]) : "";
    if (what == "scene") {
        w.view().fit_scene();
    } else if (what == "selection") {
        const render::Bounds box = selection_bounds(w.scene());
        // With no selection the box is empty and there is nothing to frame, so the whole scene is
        // fitted. The command still succeeds, and the note tells the user why the view shows more
        // than was asked for.
        if (box.empty) {
            w.view().fit_scene();
            w.set_note("Nothing is selected: fitted the whole scene", "warning");
        } else {
            w.view().fit(box);
        }
    } else {
        return tcl_error(interp, "usage: host::view_fit scene|selection");
    }
    return moved(w);
}

int cmd_view_angles(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    // The two numbers come in the order host::view_set takes them, so they can be handed back to
    // it, with host::view_zoom_factor's result as the third.
    const render::ViewAngles a = window_of(data).view().angles();
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(a.azimuth));
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(a.elevation));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_view_zoom_factor(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(window_of(data).view().zoom_factor()));
    return TCL_OK;
}

int cmd_view_project(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double p[3];
    if (objc != 4 || !get_double(interp, objv[1], p[0]) || !get_double(interp, objv[2], p[1]) ||
        !get_double(interp, objv[3], p[2]))
        return tcl_error(interp, "usage: host::view_project X Y Z");
    Window &w = window_of(data);
    double x = 0, y = 0;
    // This is the camera that view_pick and view_select_rectangle build too, so a projected point
    // lands in the pixels they use. A point that cannot be projected is an error, as no pixel
    // would be right for it.
    if (!render::project_point(w.view().camera(w.scene()), {float(p[0]), float(p[1]), float(p[2])}, x, y))
        return tcl_error(interp, "the point is behind the eye");
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(x));
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(y));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// The label of a surface's object for the status bar.
std::string object_label(host::Scene &scene, const host::Object *o) {
    // The labels are made for the whole scene and looked up by the object's place in it. The range
    // test covers an object with no place, whose index is negative, and a list shorter than the
    // scene's order.
    const int k = commands::object_order_index(scene, o);
    const std::vector<std::string> labels = object_labels(scene);
    return k >= 0 && size_t(k) < labels.size() ? labels[size_t(k)] : "an object";
}

int cmd_view_pick(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double x = 0, y = 0;
    // The mode is read before the words are counted, so a wrong count falls back to "replace" here
    // and is refused just below.
    const std::string how = objc == 4 ? text(objv[3]) : "replace";
    if ((objc != 3 && objc != 4) || !get_double(interp, objv[1], x) || !get_double(interp, objv[2], y) ||
        (how != "replace" && how != "toggle"))
        return tcl_error(interp, "usage: host::view_pick X Y ?replace|toggle?");
    Window &w = window_of(data);
    host::Scene &scene = w.scene();
    // Pixel (x, y) is the square from (x, y) to (x + 1, y + 1).
    host::Surface *s = pick_surface_culled(scene, w.view().camera(scene), x + 0.5, y + 0.5);
    // Only "replace" clears the old selection. A toggle that hits nothing therefore keeps
    // everything selected, sets no note and returns an empty result.
    if (how == "replace") scene.select_none();
    if (s == nullptr) {
        if (how == "replace") w.set_note("Nothing there: nothing is selected");
        selection_changed(w);
        Tcl_ResetResult(interp);
        return TCL_OK;
    }
    // "replace" ends with the surface selected even if it was before; "toggle" turns it round, so
    // a selected surface is unselected.
    const bool on = how == "replace" || !s->selected;
    scene.select_surface(s, on);
    host::Object *owner = scene.owner_of(*s);
    // The surface's place in its owner, counted from 0 for the result and from 1 for the note: the
    // third surface of the first object reads "surface 3" and returns {#0 2}.
    size_t index = 0;
    for (const host::Surface *t : owner->surfaces) {
        if (t == s) break;
        ++index;
    }
    const std::string label = object_label(scene, owner);
    w.set_note(std::string(on ? "Selected" : "Unselected") + " surface " + std::to_string(index + 1) + " of " +
               std::to_string(owner->surfaces.size()) + " of " + label);
    selection_changed(w);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    const std::string reference = "#" + std::to_string(commands::object_order_index(scene, owner));
    Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(reference.c_str(), -1));
    Tcl_ListObjAppendElement(interp, list, Tcl_NewWideIntObj(Tcl_WideInt(index)));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_view_select_rectangle(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double c[4];
    const std::string how = objc == 6 ? text(objv[5]) : "replace";
    bool ok = (objc == 5 || objc == 6) && (how == "replace" || how == "add");
    // The loop runs only if the number of words was right, so objv[i + 1] exists, and it stops at
    // the first word that is no number.
    for (int i = 0; ok && i < 4; ++i) ok = get_double(interp, objv[i + 1], c[i]);
    if (!ok) return tcl_error(interp, "usage: host::view_select_rectangle X0 Y0 X1 Y1 ?replace|add?");
    Window &w = window_of(data);
    host::Scene &scene = w.scene();
    // The pixels from (x0, y0) to (x1, y1), both included.
    const double left = std::min(c[0], c[2]), right = std::max(c[0], c[2]) + 1;
    // The corners may come in any order: a drag from (10, 20) to (4, 8) gives left 4, right 11,
    // top 8 and bottom 21. The added 1 takes in the last pixel, so a drag that never moved still
    // covers one whole pixel.
    const double top = std::min(c[1], c[3]), bottom = std::max(c[1], c[3]) + 1;
    const std::vector<host::Surface *> taken = surfaces_in_rectangle(scene, w.view().camera(scene), left, top, right, bottom);
    if (how == "replace") scene.select_none();
    for (host::Surface *s : taken) scene.select_surface(s, true);
    selection_changed(w);
    // Counts the surfaces in the rectangle, including those that "add" found selected already, so
    // it is not the number newly selected.
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(taken.size())));
    return TCL_OK;
}

// What draws the view, and whether it is drawn as moving (fewer primitives until it stops).
int cmd_view_renderer(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    const std::string name = window_of(data).view().renderer_name();
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.data(), int(name.size())));
    return TCL_OK;
}

int cmd_view_moving(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    // Window::view_moved turns this on and Window::settle_view turns it off, 250 ms after the last
    // move.
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(window_of(data).view().moving()));
    return TCL_OK;
}

// host::view_moving_limit ?PRIMITIVES?: the most triangles and segments a frame draws while
// the view moves (tests set it low to see moving frames on a small scene).
int cmd_view_moving_limit(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    View &v = window_of(data).view();
    if (objc == 2) {
        Tcl_WideInt n = 0;
        // Values below 1 are refused before the cast to size_t, which would turn -1 into an
        // enormous limit.
        if (Tcl_GetWideIntFromObj(interp, objv[1], &n) != TCL_OK || n < 1)
            return tcl_error(interp, "usage: host::view_moving_limit ?PRIMITIVES? (1 or more)");
        v.set_moving_primitives(size_t(n));
    } else if (objc != 1) {
        return tcl_error(interp, "usage: host::view_moving_limit ?PRIMITIVES?");
    }
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(v.moving_primitives())));
    return TCL_OK;
}

// One table serves both registering and unregistering, so the two cannot drift apart: a new
// command needs only a row here.
const host::HostTclCommand view_commands[] = {
    {"view_size", cmd_view_size},
    {"view_orbit", cmd_view_drag<&View::orbit>},
    {"view_pan", cmd_view_drag<&View::pan>},
    {"view_zoom", cmd_view_zoom},
    {"view_guides", cmd_view_guides},
    {"view_grid_step", cmd_view_grid_step},
    {"view_axes", cmd_view_axes},
    {"view_set", cmd_view_set},
    {"view_fit", cmd_view_fit},
    {"view_angles", cmd_view_angles},
    {"view_zoom_factor", cmd_view_zoom_factor},
    {"view_project", cmd_view_project},
    {"view_pick", cmd_view_pick},
    {"view_select_rectangle", cmd_view_select_rectangle},
    {"view_renderer", cmd_view_renderer},
    {"view_moving", cmd_view_moving},
    {"view_moving_limit", cmd_view_moving_limit},
};

}  // namespace

// The window's address becomes the client data of each command, so the window must stay where it
// is, and alive, until unregister_view_commands has run.
void register_view_commands(Window &window) {
    host::register_host_commands(window.interp(), view_commands, std::size(view_commands), &window);
}

void unregister_view_commands(Window &window) {
    host::unregister_host_commands(window.interp(), view_commands, std::size(view_commands));
}

}  // namespace zel::gui
