// The Tk main window of `zel gui`: menus (File, Edit, Select, View, Tools, Help) with their
// keyboard shortcuts, the 3D view drawn by the renderer into a Tk photo image, and a status bar
// (a note on the left, the scene's counts on the right). It hooks itself into the host context
// so that redraw_all repaints, display_status refreshes the status bar and
// windows_message_dialog shows a message box (through ::host::message_box, which tests may
// redefine), and it watches the plug-in's commands (plugin_calls.h) for busy feedback and for
// previews that fail.
#pragma once

#include "api/host_context.h"
#include "gui/busy_indicator.h"
#include "gui/document_state.h"
#include "gui/plugin_calls.h"
#include "gui/preview_pace.h"
#include "gui/view.h"
#include "scene/scene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::gui {

// What the window needs from the program that opens it.
struct WindowHooks {
    std::string about;  // the plug-in's title and description, for the Help menu
    std::string info;
    // Replaces the scene with the model in `path`; false with a reason in `error`, the scene
    // then unchanged. The reader's warnings go to `warnings`.
    std::function<bool(const std::string &path, std::string &error, std::vector<std::string> &warnings)> open;
    // Writes the scene to `path`; false with a reason in `error`.
    std::function<bool(const std::string &path, std::string &error)> save;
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
    BusyIndicator &busy() { return busy_; }
    unsigned paint_count() const { return paints_; }

    // Repaints the view when Tk is idle (many requests give one paint); `scene_changed` when
    // the draw data must be rebuilt.
    void request_paint(bool scene_changed);
    // The view was turned, zoomed, panned or resized: paint it quickly now (view.h), and fully
    // once it has stood still for a moment.
    void view_moved();
    // Rewrites the status bar's counts, the title's modified mark and the Edit menu's labels.
    void refresh_status();
    std::string status_text();
    // The note on the left of the status bar; `kind` is info, warning or error.
    void set_note(const std::string &text, const char *kind = "info");
    void quit(int code);
    // Adds a text to Help > Messages without showing it in the status bar.
    void log_message(const std::string &text, const char *kind = "info");
    // Shows a text through ::host::message_box (standard error if that fails).
    void show_message(const std::string &text);

    // Replaces the scene by a model file: the view is fitted to it, the title names it and the
    // scene counts as saved. False with the reason in `error`; the scene is then unchanged.
    bool open_model(const std::string &path, std::string &error);
    // Writes the scene to `path`. As the document (Save, Save As), the title follows the file
    // and the scene counts as saved; else (Export) it is a copy.
    bool save_model(const std::string &path, bool as_document, std::string &error);
    // Whether the scene has changes that are not in its file.
    bool modified();
    const std::string &model_path() const { return model_path_; }

    // The realtime preview's object while it is in the scene (else null), and whether it shows
    // older values than the dialog because the last preview run was refused.
    host::Object *preview();
    bool preview_stale() { return preview() != nullptr && preview_stale_; }

private:
    static void paint_when_idle(void *client_data);
    static void run_script_when_idle(void *client_data);
    void paint();
    void before_plugin(PluginCall &call);
    void after_plugin(PluginCall &call);
    void set_title_vars();

    host::Scene &scene_;
    host::HostContext &host_;
    Tcl_Interp *interp_;
    WindowHooks hooks_;
    View view_;
    BusyIndicator busy_;
    DocumentState document_;
    std::unique_ptr<PluginCallWatch> calls_;
    std::string model_path_;
    bool opened_ = false;
    bool paint_pending_ = false;
    std::string shown_problem_;  // the view's last problem put in the status bar
    void *settle_timer_ = nullptr;  // Tcl_TimerToken of the full paint after a move
    static void settle_view(void *client_data);
    bool paint_deferred_ = false;  // asked for while busy: painted when the work ends
    double last_draw_seconds_ = 0;             // of the last paint that drew the same data
    double rebuild_seconds_per_surface_ = 1e-6;  // of the last paint that rebuilt them
    bool quit_ = false;
    int exit_code_ = 0;
    unsigned paints_ = 0;
    host::Object *preview_ = nullptr;  // never read unless the scene has it (is_live)
    bool preview_stale_ = false;
    bool had_preview_ = false;  // when the plug-in command running now began
    PreviewPace preview_pace_;  // whether the next preview shows the busy feedback at once
    bool messages_to_note_ = false;   // a preview run is on: its messages go to the note
    bool hint_how_to_select_ = false;  // an apply with nothing selected is on
    std::string script_;
    std::function<void(const std::string &)> old_show_message_;
};

}  // namespace zel::gui
