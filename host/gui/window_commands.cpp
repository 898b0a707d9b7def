#include "gui/window_commands.h"

#include "gui/window.h"
#include "render/png_file.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace zel::gui {

namespace {

using host::tcl_error;

Window &window_of(ClientData data) { return *static_cast<Window *>(data); }

std::string text(Tcl_Obj *o) { return Tcl_GetString(o); }

bool get_double(Tcl_Interp *interp, Tcl_Obj *o, double &out) {
    return Tcl_GetDoubleFromObj(interp, o, &out) == TCL_OK && std::isfinite(out);
}

void set_result(Tcl_Interp *interp, const std::string &s) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(s.data(), int(s.size())));
}

void scene_changed(Window &w) {
    w.request_paint(true);
    w.refresh_status();
}

int cmd_quit(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 2) return tcl_error(interp, "usage: host::quit ?CODE?");
    int code = 0;
    if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK) return TCL_ERROR;
    window_of(data).quit(code);
    return TCL_OK;
}

int cmd_view_size(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    int w = 0, h = 0;
    if (objc != 3 || Tcl_GetIntFromObj(interp, objv[1], &w) != TCL_OK || Tcl_GetIntFromObj(interp, objv[2], &h) != TCL_OK)
        return tcl_error(interp, "usage: host::view_size WIDTH HEIGHT");
    if (w < 1 || h < 1) return TCL_OK;  // not mapped yet
    View &v = window_of(data).view();
    if (w == v.width() && h == v.height()) return TCL_OK;
    v.set_size(w, h);
    window_of(data).request_paint(false);
    return TCL_OK;
}

int cmd_view_orbit(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double dx = 0, dy = 0;
    if (objc != 3 || !get_double(interp, objv[1], dx) || !get_double(interp, objv[2], dy))
        return tcl_error(interp, "usage: host::view_orbit DX DY");
    window_of(data).view().orbit(dx, dy);
    window_of(data).request_paint(false);
    return TCL_OK;
}

int cmd_view_zoom(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    double f = 0;
    if (objc != 2 || !get_double(interp, objv[1], f) || !(f > 0)) return tcl_error(interp, "usage: host::view_zoom FACTOR (above 0)");
    window_of(data).view().zoom(f);
    window_of(data).request_paint(false);
    return TCL_OK;
}

int cmd_view_set(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    View &v = window_of(data).view();
    if (objc == 2) {
        auto angles = render::view_named(text(objv[1]));
        if (!angles) return tcl_error(interp, "unknown view '" + text(objv[1]) + "'; use " + render::view_names());
        v.set_angles(*angles);
    } else if (objc == 3 || objc == 4) {
        double az = 0, el = 0, zoom = 1;
        if (!get_double(interp, objv[1], az) || !get_double(interp, objv[2], el) ||
            (objc == 4 && (!get_double(interp, objv[3], zoom) || !(zoom > 0))))
            return tcl_error(interp, "usage: host::view_set NAME | AZIMUTH ELEVATION ?ZOOM?");
        v.set_angles({az, el}, zoom);
    } else {
        return tcl_error(interp, "usage: host::view_set NAME | AZIMUTH ELEVATION ?ZOOM?");
    }
    window_of(data).request_paint(false);
    return TCL_OK;
}

int cmd_view_angles(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    const render::ViewAngles a = window_of(data).view().angles();
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(a.azimuth));
    Tcl_ListObjAppendElement(interp, list, Tcl_NewDoubleObj(a.elevation));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_paint(ClientData data, Tcl_Interp *, int, Tcl_Obj *const[]) {
    scene_changed(window_of(data));
    return TCL_OK;
}

int cmd_paint_count(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(window_of(data).paint_count())));
    return TCL_OK;
}

int cmd_open(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return tcl_error(interp, "usage: host::window_open PATH");
    std::string error;
    if (!window_of(data).open_model(text(objv[1]), error)) return tcl_error(interp, error);
    return TCL_OK;
}

int cmd_render(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window &w = window_of(data);
    int width = w.view().width(), height = w.view().height();
    if ((objc != 2 && objc != 4) ||
        (objc == 4 && (Tcl_GetIntFromObj(interp, objv[2], &width) != TCL_OK ||
                       Tcl_GetIntFromObj(interp, objv[3], &height) != TCL_OK)))
        return tcl_error(interp, "usage: host::window_render PATH ?WIDTH HEIGHT?");
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return tcl_error(interp, "the picture's size must be from 1x1 to 16384x16384");
    std::string error;
    if (!render::write_png(w.view().paint_at(w.scene(), width, height), text(objv[1]), error))
        return tcl_error(interp, error);
    return TCL_OK;
}

int cmd_status(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    set_result(interp, window_of(data).status_text());
    return TCL_OK;
}

// Whether a pixel is near a colour: the view shades colours, so compare hue by ratios.
bool shows(render::Rgb8 p, render::Colour c) {
    const float sum = float(p.r) + p.g + p.b, csum = c.r + c.g + c.b;
    if (sum < 30) return false;
    const float d = std::fabs(p.r / sum - c.r / csum) + std::fabs(p.g / sum - c.g / csum) + std::fabs(p.b / sum - c.b / csum);
    return d < 0.06f;
}

int cmd_view_colours(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Window &w = window_of(data);
    const render::Image &img = w.view().image();
    const render::Rgb8 background = render::to_rgb8(w.view().render_options().background);
    long hair = 0, selected = 0, other = 0, back = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const render::Rgb8 p = img.at(x, y);
            if (p == background)
                ++back;
            else if (shows(p, w.view().style().hair))
                ++hair;
            else if (shows(p, w.view().style().selected))
                ++selected;
            else
                ++other;
        }
    set_result(interp, "hair " + std::to_string(hair) + " selected " + std::to_string(selected) + " other " +
                           std::to_string(other) + " background " + std::to_string(back));
    return TCL_OK;
}

const host::HostTclCommand window_commands[] = {
    {"quit", cmd_quit},
    {"view_size", cmd_view_size},
    {"view_orbit", cmd_view_orbit},
    {"view_zoom", cmd_view_zoom},
    {"view_set", cmd_view_set},
    {"view_angles", cmd_view_angles},
    {"window_paint", cmd_paint},
    {"window_paint_count", cmd_paint_count},
    {"window_open", cmd_open},
    {"window_render", cmd_render},
    {"window_status", cmd_status},
    {"window_view_colours", cmd_view_colours},
};

}  // namespace

void register_window_commands(Window &window) {
    host::register_host_commands(window.interp(), window_commands, std::size(window_commands), &window);
}

void unregister_window_commands(Window &window) {
    for (const host::HostTclCommand &c : window_commands)
        Tcl_DeleteCommand(window.interp(), (std::string("::host::") + c.name).c_str());
}

}  // namespace zel::gui
