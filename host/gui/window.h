// The Tk main window of `zel gui`: menus (File, Edit, Select, Tools, Help), the 3D view drawn by
// the renderer into a Tk photo image, and a status line. It hooks itself into the host context
// so that redraw_all repaints, display_status refreshes the status line and
// windows_message_dialog shows a message box (through ::host::message_box, which tests may
// redefine).
#pragma once

#include "api/host_context.h"
#include "gui/view.h"
#include "scene/scene.h"

#include <functional>
#include <string>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::gui {

// What the window needs from the program that opens it.
struct WindowHooks {
    std::string model_path;  // the file shown, saved by File > Save; empty for none
    std::string about;       // the plug-in's title and description, for the Help menu
    std::string info;
    // Replaces the scene with the model in `path`; false with a reason in `error`.
    std::function<bool(const std::string &path, std::string &error)> open;
};

class Window {
public:
    Window(host::Scene &scene, host::HostContext &host, Tcl_Interp *interp, WindowHooks hooks);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Starts Tk in the interpreter and builds the window. False with a reason in `error` (no
    // display, for one); the host context is then left as it was.
    bool open(std::string &error);
    // Runs the window until host::quit or until it is closed, and returns the exit status.
    // A non-empty `script` is evaluated once the window is up; an error in it ends the
    // program with status 1.
    int run(const std::string &script);

    // For the window's Tcl commands.
    host::Scene &scene() { return scene_; }
    host::HostContext &host() { return host_; }
    Tcl_Interp *interp() { return interp_; }
    View &view() { return view_; }
    unsigned paint_count() const { return paints_; }

    // Repaints the view when Tk is idle (many requests give one paint); `scene_changed` when
    // the draw data must be rebuilt.
    void request_paint(bool scene_changed);
    // Rewrites the status line and the Edit menu's labels.
    void refresh_status();
    std::string status_text();
    void quit(int code);
    // Shows a text through ::host::message_box (standard error if that fails).
    void show_message(const std::string &text);
    // Replaces the scene by a model file: the view, status and title follow.
    bool open_model(const std::string &path, std::string &error);

private:
    static void paint_when_idle(void *client_data);
    static void run_script_when_idle(void *client_data);
    void paint();

    host::Scene &scene_;
    host::HostContext &host_;
    Tcl_Interp *interp_;
    WindowHooks hooks_;
    View view_;
    bool opened_ = false;
    bool paint_pending_ = false;
    bool quit_ = false;
    int exit_code_ = 0;
    unsigned paints_ = 0;
    std::string script_;
    std::function<void(const std::string &)> old_show_message_;
};

}  // namespace zel::gui
