/*
 * Turns Tcl calls into calls on one Window, and the outcome back into a Tcl result or error. The
 * Window's address travels as client data: registration hands it over together with the command
 * table, and each handler casts it back. Argument counts include the command's own name, so objc
 * == 2 means one argument. Handlers that open, save or render collect the reason for a failure in
 * a string and raise it as a Tcl error. Registration and removal use the same table, then go on to
 * the view's and the outliner's commands.
 */
#include "gui/window_commands.h"

#include "gui/object_labels.h"
#include "gui/window.h"
#include "commands/scene_objects.h"
#include "render/draw_sizes.h"
#include "render/png_file.h"
#include "render/rasteriser.h"
#include "tcl/interpreter.h"

#include <tcl.h>

#include <cmath>
#include <string>

namespace zel::gui {

namespace {

using host::tcl_error;

// The cast is unchecked: it relies on register_window_commands passing a Window pointer, and on
// that Window outliving the commands.
Window &window_of(ClientData data) { return *static_cast<Window *>(data); }

std::string text(Tcl_Obj *o) { return Tcl_GetString(o); }

// The length is passed explicitly, so the text need not end at a NUL.
void set_result(Tcl_Interp *interp, const std::string &s) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(s.data(), int(s.size())));
}

int cmd_quit(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 2) return tcl_error(interp, "usage: host::quit ?CODE?");
    int code = 0;
    // Tcl_GetIntFromObj has already left its own message in the interpreter, so the error is
    // returned without another text.
    if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK) return TCL_ERROR;
    window_of(data).quit(code);
    return TCL_OK;
}

int cmd_open(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) return tcl_error(interp, "usage: host::window_open PATH");
    std::string error;
    if (!window_of(data).open_model(text(objv[1]), error)) return tcl_error(interp, error);
    return TCL_OK;
}

// host::window_save_file and host::window_export.
template <bool as_document>
int cmd_save(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The template argument fixes both the usage text and the kind of save at compile time. The
    // handlers share one client data pointer, so that could not tell the two commands apart.
    if (objc != 2)
        return tcl_error(interp, as_document ? "usage: host::window_save_file PATH" : "usage: host::window_export PATH");
    std::string error;
    if (!window_of(data).save_model(text(objv[1]), as_document, error)) return tcl_error(interp, error);
    return TCL_OK;
}

int cmd_render(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window &w = window_of(data);
    // The view's size is the default; the two optional arguments overwrite it. They come as a
    // pair, so objc == 3 is refused.
    int width = w.view().width(), height = w.view().height();
    if ((objc != 2 && objc != 4) ||
        (objc == 4 && (Tcl_GetIntFromObj(interp, objv[2], &width) != TCL_OK ||
                       Tcl_GetIntFromObj(interp, objv[3], &height) != TCL_OK)))
        return tcl_error(interp, "usage: host::window_render PATH ?WIDTH HEIGHT?");
    // Each side is checked by itself, and the largest picture allowed is 16384 * 16384 = 268435456
    // pixels. Memory can still run out within these limits, which the handlers below turn into an
    // error.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return tcl_error(interp, "the picture's size must be from 1x1 to 16384x16384");
    std::string error;
    w.busy().begin("Rendering the picture", true);
    bool ok = false;
    try {
        // If drawing throws, ok keeps its false and the catch supplies the text; if writing fails,
        // write_png fills in error. Both ways go on to end(), so the busy feedback begun above is
        // closed before the error is raised.
        ok = render::write_png(w.view().picture(w.scene(), width, height), text(objv[1]), error);
    } catch (const render::TooLargeToDraw &e) {
        error = std::string("cannot render the picture: ") + e.what();
    } catch (const std::bad_alloc &) {
        error = std::string("cannot render the picture: ") + render::no_memory_to_draw + "; the scene is kept";
    }
    w.busy().end();
    if (!ok) return tcl_error(interp, error);
    w.set_note("Wrote the picture " + text(objv[1]));
    return TCL_OK;
}

int cmd_modified(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const[]) {
    if (objc != 1) return tcl_error(interp, "usage: host::window_modified");
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(window_of(data).modified()));
    return TCL_OK;
}

int cmd_status(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    set_result(interp, window_of(data).status_text());
    return TCL_OK;
}

int cmd_select_entries(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    const std::vector<std::string> labels = object_labels(window_of(data).scene());
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (size_t k = 0; k < labels.size(); ++k) {
        // The reference is the label's position, so equal labels still lead to different objects.
        // Two objects give the flat list {label0 #0 label1 #1}; this relies on object_labels
        // keeping the scene's order.
        const std::string reference = "#" + std::to_string(k);
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(labels[k].data(), int(labels[k].size())));
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(reference.data(), int(reference.size())));
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int cmd_busy_delay(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    BusyIndicator &busy = window_of(data).busy();
    if (objc == 2) {
        double seconds = 0;
        // The negated comparison refuses NaN as well as negative numbers, and isfinite refuses
        // infinity. Zero is accepted.
        if (Tcl_GetDoubleFromObj(interp, objv[1], &seconds) != TCL_OK || !(seconds >= 0) || !std::isfinite(seconds))
            return tcl_error(interp, "usage: host::window_busy_delay ?SECONDS? (0 or more)");
        busy.set_delay(seconds);
    } else if (objc != 1) {
        return tcl_error(interp, "usage: host::window_busy_delay ?SECONDS?");
    }
    // Reached with or without an argument, so setting the delay also returns the value now in
    // force.
    Tcl_SetObjResult(interp, Tcl_NewDoubleObj(busy.delay()));
    return TCL_OK;
}

int cmd_paint(ClientData data, Tcl_Interp *, int, Tcl_Obj *const[]) {
    // This only asks for a paint, with the draw data rebuilt. The painting waits until Tk is idle,
    // so a paint count read straight afterwards may not include it; the status bar is refreshed at
    // once.
    window_of(data).request_paint(true);
    window_of(data).refresh_status();
    return TCL_OK;
}

int cmd_paint_count(ClientData data, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(Tcl_WideInt(window_of(data).paint_count())));
    return TCL_OK;
}

// Whether a pixel is near a colour: the view shades colours, so compare hue by ratios.
bool shows(render::Rgb8 p, render::Colour c) {
    const float sum = float(p.r) + p.g + p.b, csum = c.r + c.g + c.b;
    // In very dark pixels a rounding step of one shifts the ratios too much to tell hues apart, so
    // they match no look.
    if (sum < 30) return false;
    // Dividing by the sum removes brightness: (200, 100, 50) and (100, 50, 25) both give about
    // 0.571, 0.286, 0.143, and match the colour (0.8, 0.4, 0.2) with d near 0. Grey (100, 100,
    // 100) gives 0.333 three times, d is about 0.476, and it is refused.
    const float d = std::fabs(p.r / sum - c.r / csum) + std::fabs(p.g / sum - c.g / csum) + std::fabs(p.b / sum - c.b / csum);
    return d < 0.06f;
}

int cmd_view_colours(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Window &w = window_of(data);
    const host::Scene &scene = w.scene();
    // -1 stands for every material. A negative index from the caller is refused before the cast to
    // size_t, where it would turn into a huge number.
    int only = -1;
    if (objc > 2 || (objc == 2 && (Tcl_GetIntFromObj(interp, objv[1], &only) != TCL_OK || only < 0 ||
                                   size_t(only) >= scene.materials.size())))
        return tcl_error(interp, "usage: host::window_view_colours ?MATERIAL-INDEX?");
    const render::SceneDrawStyle &style = w.view().style();
    // The looks to tell apart, by material: selected and preview.
    std::vector<render::Colour> selected{style.selected}, preview;
    for (size_t m = 0; m < scene.materials.size(); ++m) {
        const float *rgb = scene.materials[m].rgb;
        const render::Colour c{rgb[0], rgb[1], rgb[2]};
        // The selection's looks are gathered for all materials even when one index is given; only
        // the preview's looks are narrowed. With three materials and index 1, selected holds four
        // looks and preview one.
        selected.push_back(render::selected_look(c, style));
        if (only < 0 || size_t(only) == m) preview.push_back(render::preview_look(c, style));
    }
    const auto any = [](render::Rgb8 p, const std::vector<render::Colour> &looks) {
        for (const render::Colour &c : looks)
            if (shows(p, c)) return true;
        return false;
    };
    // Reads the image as last painted and asks for no new paint, so changes still waiting for the
    // idle paint are not counted.
    const render::Image &img = w.view().image();
    const render::Rgb8 background = render::to_rgb8(w.view().render_options().background);
    long in_preview = 0, in_selection = 0, other = 0, back = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const render::Rgb8 p = img.at(x, y);
            // The order decides ties: exact background first, then preview, then selection. A
            // pixel close to both a preview and a selected look counts as preview. Each pixel
            // lands in one count, so the four add up to width * height.
            if (p == background)
                ++back;
            else if (any(p, preview))
                ++in_preview;
            else if (any(p, selected))
                ++in_selection;
            else
                ++other;
        }
    set_result(interp, "preview " + std::to_string(in_preview) + " selected " + std::to_string(in_selection) +
                           " other " + std::to_string(other) + " background " + std::to_string(back));
    return TCL_OK;
}

// Names are given without their namespace. An entry added here is both registered and removed, as
// the two functions below take the table's size from std::size.
const host::HostTclCommand window_commands[] = {
    {"quit", cmd_quit},
    {"window_open", cmd_open},
    {"window_save_file", cmd_save<true>},
    {"window_export", cmd_save<false>},
    {"window_render", cmd_render},
    {"window_modified", cmd_modified},
    {"window_status", cmd_status},
    {"window_select_entries", cmd_select_entries},
    {"window_busy_delay", cmd_busy_delay},
    {"window_paint", cmd_paint},
    {"window_paint_count", cmd_paint_count},
    {"window_view_colours", cmd_view_colours},
};

}  // namespace

// The commands keep the window's address, so it must stay valid until unregister_window_commands
// has run.
void register_window_commands(Window &window) {
    host::register_host_commands(window.interp(), window_commands, std::size(window_commands), &window);
    register_view_commands(window);
    register_outliner_commands(window);
}

// Needs the interpreter still alive, since the commands are removed by name from window.interp().
void unregister_window_commands(Window &window) {
    host::unregister_host_commands(window.interp(), window_commands, std::size(window_commands));
    unregister_view_commands(window);
    unregister_outliner_commands(window);
}

}  // namespace zel::gui
