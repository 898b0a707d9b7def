#include "gui/window.h"

#include "gui/material_palette.h"
#include "gui/window_commands.h"
#include "gui/window_script.h"

#include <tcl.h>
#include <tk.h>

#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

namespace zel::gui {

namespace {

// The photo image that the view's canvas shows.
constexpr const char *view_image = "::host::view_image";

// Evaluates a command made of words at global level, each word reaching it verbatim.
int eval_words(Tcl_Interp *interp, std::initializer_list<std::string> words) {
    std::vector<Tcl_Obj *> objv;
    for (const std::string &w : words) {
        objv.push_back(Tcl_NewStringObj(w.data(), int(w.size())));
        Tcl_IncrRefCount(objv.back());
    }
    const int code = Tcl_EvalObjv(interp, int(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);
    return code;
}

std::string error_info(Tcl_Interp *interp) {
    const char *info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    return info ? info : Tcl_GetStringResult(interp);
}

std::string file_title(const std::string &path) {
    if (path.empty()) return "Zel";
    const size_t slash = path.find_last_of('/');
    return "Zel - " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

Window::Window(host::Scene &scene, host::HostContext &host, Tcl_Interp *interp, WindowHooks hooks)
    : scene_(scene), host_(host), interp_(interp), hooks_(std::move(hooks)) {}

Window::~Window() {
    if (!opened_) return;
    Tcl_CancelIdleCall(paint_when_idle, this);
    Tcl_CancelIdleCall(run_script_when_idle, this);
    host_.on_redraw = nullptr;
    host_.on_status = nullptr;
    host_.show_message = old_show_message_;
    unregister_window_commands(*this);
    if (Tk_MainWindow(interp_) != nullptr) Tcl_Eval(interp_, "destroy .");
}

bool Window::open(std::string &error) {
    // Tk reads its options from argv; ours are not for it.
    Tcl_SetVar(interp_, "argv", "", TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "argc", "0", TCL_GLOBAL_ONLY);
    if (Tk_Init(interp_) != TCL_OK) {
        error = std::string("cannot open the window: ") + Tcl_GetStringResult(interp_);
        return false;
    }
    register_window_commands(*this);
    Tcl_SetVar(interp_, "::host::window_title", file_title(hooks_.model_path).c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_file", hooks_.model_path.c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_about", hooks_.about.c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_info", hooks_.info.c_str(), TCL_GLOBAL_ONLY);
    if (Tcl_Eval(interp_, window_script) != TCL_OK || Tcl_Eval(interp_, "::host::window_build") != TCL_OK) {
        error = "cannot build the window: " + error_info(interp_);
        unregister_window_commands(*this);
        return false;
    }
    if (!build_material_palette(*this, error)) {
        unregister_window_commands(*this);
        return false;
    }
    // The Tools menu: what the plug-in added, in order.
    for (const host::ToolsMenuItem &item : host_.tools_menu)
        if (eval_words(interp_, {"::host::window_add_tool", item.label, item.command, item.help}) != TCL_OK) {
            error = "cannot add the Tools item '" + item.label + "': " + Tcl_GetStringResult(interp_);
            unregister_window_commands(*this);
            return false;
        }

    opened_ = true;
    old_show_message_ = host_.show_message;
    host_.on_redraw = [this] { request_paint(true); };
    host_.on_status = [this] { refresh_status(); };
    host_.show_message = [this](const std::string &text) { show_message(text); };
    refresh_status();
    request_paint(true);
    return true;
}

int Window::run(const std::string &script) {
    Tcl_Eval(interp_, "update");
    if (!script.empty()) {
        script_ = script;
        Tcl_DoWhenIdle(run_script_when_idle, this);
    }
    while (!quit_ && Tk_GetNumMainWindows() > 0) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    return exit_code_;
}

void Window::run_script_when_idle(void *client_data) {
    auto *w = static_cast<Window *>(client_data);
    if (Tcl_EvalFile(w->interp_, w->script_.c_str()) != TCL_OK && !w->quit_) {
        std::cerr << "zel gui: error in " << w->script_ << ":\n" << error_info(w->interp_) << "\n";
        w->quit(1);
    }
}

void Window::quit(int code) {
    if (quit_) return;
    quit_ = true;
    exit_code_ = code;
}

void Window::request_paint(bool scene_changed) {
    if (scene_changed) view_.scene_changed();
    if (paint_pending_ || !opened_) return;
    paint_pending_ = true;
    Tcl_DoWhenIdle(paint_when_idle, this);
}

void Window::paint_when_idle(void *client_data) {
    auto *w = static_cast<Window *>(client_data);
    w->paint_pending_ = false;
    w->paint();
}

void Window::paint() {
    const render::Image &img = view_.paint(scene_);
    Tk_PhotoHandle photo = Tk_FindPhoto(interp_, view_image);
    if (photo == nullptr) return;  // the window is going away
    Tk_PhotoImageBlock block;
    block.pixelPtr = const_cast<unsigned char *>(img.rgb.data());
    block.width = img.width;
    block.height = img.height;
    block.pitch = img.width * 3;
    block.pixelSize = 3;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;  // past the pixel: no alpha, every pixel opaque
    if (Tk_PhotoSetSize(interp_, photo, img.width, img.height) != TCL_OK ||
        Tk_PhotoPutBlock(interp_, photo, &block, 0, 0, img.width, img.height, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        std::cerr << "zel gui: cannot show the view: " << Tcl_GetStringResult(interp_) << "\n";
        return;
    }
    ++paints_;
}

std::string Window::status_text() {
    const render::SceneCounts n = render::count_scene(scene_);
    return std::to_string(n.objects) + " objects, " + std::to_string(n.vertices) + " vertices, " +
           std::to_string(n.surfaces) + " surfaces, " + std::to_string(n.selected) + " selected; " +
           material_status_text(scene_);
}

void Window::refresh_status() {
    Tcl_SetVar(interp_, "::host::window_status", status_text().c_str(), TCL_GLOBAL_ONLY);
    refresh_material_palette(*this);
    const auto &undo = scene_.undo_steps();
    const auto &redo = scene_.redo_steps();
    eval_words(interp_, {"::host::window_edit_labels", undo.empty() ? "" : "Undo " + undo.back().name,
                         redo.empty() ? "" : "Redo " + redo.back().name});
}

void Window::show_message(const std::string &text) {
    if (eval_words(interp_, {"::host::message_box", text}) != TCL_OK)
        std::cerr << text << "\n(the message box failed: " << Tcl_GetStringResult(interp_) << ")\n";
}

bool Window::open_model(const std::string &path, std::string &error) {
    if (!hooks_.open) {
        error = "this window cannot open files";
        return false;
    }
    if (!hooks_.open(path, error)) return false;
    hooks_.model_path = path;
    Tcl_SetVar(interp_, "::host::window_title", file_title(path).c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_file", path.c_str(), TCL_GLOBAL_ONLY);
    Tcl_Eval(interp_, "wm title . $::host::window_title");
    view_.set_angles({});
    refresh_status();
    request_paint(true);
    return true;
}

}  // namespace zel::gui
