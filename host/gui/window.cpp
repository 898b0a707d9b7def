/*
 * Runs the Tk window around a scene: open() builds it from Tcl scripts and hooks it into the host,
 * run() turns the event loop, and the destructor unhooks it again. Changes ask for a paint through
 * request_paint, which queues one idle callback; paint() draws into the photo image and puts
 * itself off while busy_ is at work. Plug-in calls pass through before_plugin and after_plugin,
 * which keep track of the preview and report results. The preview belongs to the scene, so
 * preview_ is read through preview(), which drops it once the object is gone.
 */
#include "gui/window.h"

#include "gui/material_palette.h"
#include "gui/status_text.h"
#include "gui/view_guides.h"
#include "gui/window_commands.h"
#include "gui/window_script.h"
#include "render/draw_sizes.h"
#include "tcl/eval_words.h"

#include <tcl.h>
#include <tk.h>

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace zel::gui {

namespace {

using host::eval_words;

// The photo image that the view's canvas shows.
constexpr const char *view_image = "::host::view_image";

// Where the plug-in's "nothing selected" leaves a new user: how to select.
constexpr const char *how_to_select =
    "Select the surfaces to grow hair on first: click one in the view (Shift+click adds or "
    "removes one), drag a rectangle with the right mouse button (or Ctrl+drag), or use the "
    "Select menu (Select > All, Ctrl+A).";

// The same from inside another command, whose result and error state it leaves alone.
void eval_quietly(Tcl_Interp *interp, std::initializer_list<std::string> words) {
    // Restoring throws away the script's result and any error it raised, so a failure here stays
    // silent. The restore also frees the saved state, so each save needs exactly one restore.
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    eval_words(interp, words);
    Tcl_RestoreInterpState(interp, state);
}

// errorInfo carries the stack trace as well as the message; the plain result serves when the
// variable is not set.
std::string error_info(Tcl_Interp *interp) {
    const char *info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    return info ? info : Tcl_GetStringResult(interp);
}

// "a/b.obj" gives "b.obj", a path without a slash is returned whole, and one that ends in a slash
// gives an empty name.
std::string file_name(const std::string &path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string object_size(const host::Object &o) {
    return count_of(o.vertices.size(), "vertex", "vertices") + ", " +
           count_of(o.surfaces.size(), "surface", "surfaces");
}

}  // namespace

// Only stores what it is given: no command, callback or widget exists until open(). The scene, the
// host and the interpreter are used until the destructor ends, so they must outlive the window.
Window::Window(host::Scene &scene, host::HostContext &host, Tcl_Interp *interp, WindowHooks hooks)
    : scene_(scene), host_(host), interp_(interp), hooks_(std::move(hooks)), busy_(interp) {}

Window::~Window() {
    // Nothing is hooked up before open() succeeds, and its failing paths take the commands away
    // themselves.
    if (!opened_) return;
    // The idle calls and the timer hold a bare pointer to this window, so they must be cancelled
    // before it goes. Cancelling an idle call that is not queued does nothing.
    Tcl_CancelIdleCall(paint_when_idle, this);
    if (settle_timer_) Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(settle_timer_));
    Tcl_CancelIdleCall(run_script_when_idle, this);
    // These callbacks capture this window. The message function alone gets its former value back,
    // since the host had one before open() replaced it.
    host_.on_redraw = nullptr;
    host_.on_status = nullptr;
    host_.on_object_edit = nullptr;
    host_.on_progress = nullptr;
    host_.show_message = old_show_message_;
    calls_.reset();
    unregister_window_commands(*this);
    // The main window may be gone already, which is one of the two ways run() ends; "destroy ."
    // would then have nothing to act on.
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
    // The commands come first, so that the scripts can call them while they build the window. From
    // here on each failing path has to unregister them.
    register_window_commands(*this);
    // opened_ is still false, so this sets the title without asking whether the scene was
    // modified.
    set_title_vars();
    Tcl_SetVar(interp_, "::host::window_about", hooks_.about.c_str(), TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_info", hooks_.info.c_str(), TCL_GLOBAL_ONLY);
    for (const char *script : {window_build_script, window_files_script, window_view_script, window_messages_script,
                               window_dialog_keys_script, view_orientation_script, outliner_script, help_keys_script})
        if (Tcl_Eval(interp_, script) != TCL_OK) {
            error = "cannot build the window: " + error_info(interp_);
            unregister_window_commands(*this);
            return false;
        }
    // The window is built only after all the scripts have been evaluated, so the build can use
    // what any of them defines.
    if (Tcl_Eval(interp_, "::host::window_build") != TCL_OK) {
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

    // This must come before the calls at the end of this function: refresh_status and
    // request_paint do nothing useful while it is false. It also tells the destructor that there
    // are callbacks to undo.
    opened_ = true;
    old_show_message_ = host_.show_message;
    host_.on_redraw = [this] { request_paint(true); };
    host_.on_status = [this] { refresh_status(); };
    host_.show_message = [this](const std::string &text) { show_message(text); };
    host_.on_object_edit = [this](host::Object &o) { document_.object_edited(o); };
    host_.on_progress = [this](const char *doing) { busy_.progress(doing); };
    calls_ = std::make_unique<PluginCallWatch>(
        host_, [this](PluginCall &c) { before_plugin(c); }, [this](PluginCall &c) { after_plugin(c); });
    calls_->watch_commands();
    // The scene as it is now counts as saved. This comes before refresh_status, which works out
    // the title from it.
    document_.mark_saved(scene_);
    refresh_status();
    request_paint(true);
    return true;
}

int Window::run(const std::string &script) {
    // Handles the events already waiting before the script is queued, so the script meets a window
    // that has had its first chance to appear and paint.
    Tcl_Eval(interp_, "update");
    if (!script.empty()) {
        script_ = script;
        // The script runs from inside the event loop, so a quit() it makes ends the loop once the
        // script returns.
        Tcl_DoWhenIdle(run_script_when_idle, this);
    }
    while (!quit_ && Tk_GetNumMainWindows() > 0) Tcl_DoOneEvent(TCL_ALL_EVENTS);
    return exit_code_;
}

void Window::run_script_when_idle(void *client_data) {
    auto *w = static_cast<Window *>(client_data);
    // A script that has already called quit() may end in an error as the window closes; that is
    // not reported, and the exit code it chose stands.
    if (Tcl_EvalFile(w->interp_, w->script_.c_str()) != TCL_OK && !w->quit_) {
        std::cerr << "zel gui: error in " << w->script_ << ":\n" << error_info(w->interp_) << "\n";
        w->quit(1);
    }
}

void Window::quit(int code) {
    // The first call wins: quit(0) followed by quit(1) leaves exit code 0. The function only sets
    // the flag, which run() looks at after the current event.
    if (quit_) return;
    quit_ = true;
    exit_code_ = code;
}

// ---- painting ------------------------------------------------------------------------------

void Window::request_paint(bool scene_changed) {
    // The change is passed on even if a paint is already queued or the window is not open yet, so
    // the next paint takes it in. Three requests before the loop is idle give one paint.
    if (scene_changed) view_.scene_changed();
    if (paint_pending_ || !opened_) return;
    paint_pending_ = true;
    Tcl_DoWhenIdle(paint_when_idle, this);
}

void Window::view_moved() {
    request_paint(false);
    // A view that draws no moving frames gets the ordinary paint alone and needs no timer.
    if (!view_.draws_moving_frames()) return;
    view_.set_moving(true);
    // Each move starts the wait afresh: moves at 0, 100 and 200 ms settle at 450 ms, not at 250.
    if (settle_timer_) Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(settle_timer_));
    settle_timer_ = opened_ ? Tcl_CreateTimerHandler(250, settle_view, this) : nullptr;
}

void Window::settle_view(void *client_data) {
    auto *w = static_cast<Window *>(client_data);
    // The timer has fired and its token is spent, so it must not be kept for view_moved or the
    // destructor to delete.
    w->settle_timer_ = nullptr;
    w->view_.set_moving(false);
    // Asks for the frame that replaces the last moving one, now with the view marked as still.
    w->request_paint(false);
}

void Window::paint_when_idle(void *client_data) {
    auto *w = static_cast<Window *>(client_data);
    // Cleared before the paint, so that a request made while painting queues another one instead
    // of being taken for this one.
    w->paint_pending_ = false;
    w->paint();
}

void Window::paint() {
    // Busy work shows its progress with `update idletasks`, which runs this: the scene may be
    // half made then, so the paint waits for the work to end.
    if (busy_.busy()) {
        // The end of paint() and the end of after_plugin look at this flag and ask for the paint
        // that was put off.
        paint_deferred_ = true;
        return;
    }
    Tk_PhotoHandle photo = Tk_FindPhoto(interp_, view_image);
    if (photo == nullptr) return;  // the window is going away
    // Goes through preview(), so the view is never handed an object that the scene has deleted.
    view_.set_preview(preview());
    // A paint has no progress ticks: whether it will take long is judged from the last ones, a
    // rebuild of the draw data by the time it took per surface.
    const bool rebuild = view_.rebuild_pending();
    const size_t surfaces = rebuild ? render::count_scene(scene_).surfaces : 0;
    // For example, 20000 surfaces at 0.00005 seconds each are expected to take 1 second. Without a
    // rebuild the last frame's time stands as the guess.
    const double expected = rebuild ? double(surfaces) * rebuild_seconds_per_surface_ : last_draw_seconds_;
    busy_.begin(rebuild ? "Drawing the scene" : "Drawing the view", expected >= busy_.delay());
    const render::Image *painted = nullptr;
    // The handler ends the busy work just as the normal path does below. If it stayed begun,
    // paint() would go on putting off later frames.
    try {
        painted = &view_.paint(scene_);
    } catch (const std::bad_alloc &) {
        // Whatever the view could not contain: no new frame, and the scene as it was.
        busy_.end();
        const std::string text =
            std::string("Cannot draw the view: ") + render::no_memory_to_draw + ". The scene is kept.";
        std::cerr << "zel gui: " << text << "\n";
        set_note(text, "error");
        return;
    }
    const render::Image &img = *painted;
    const double seconds = busy_.end();
    // What the view said on standard error (textures it cannot read, say) reaches the window.
    std::vector<std::string> said = view_.take_said();
    // The prefixes are tested one after the other, so a line that starts with both loses both. The
    // last line is not logged here, because it becomes the note.
    for (std::string &line : said) {
        if (line.rfind("zel gui: ", 0) == 0) line.erase(0, 9);
        if (line.rfind("zel: ", 0) == 0) line.erase(0, 5);
        if (&line != &said.back()) log_message(line, "warning");
    }
    if (!said.empty()) set_note(said.back(), "warning");
    // A problem that lasts is reported once, not with every frame. When it goes away the
    // remembered text becomes empty, so the same problem is reported again if it returns.
    if (view_.problem() != shown_problem_) {
        shown_problem_ = view_.problem();
        if (!shown_problem_.empty()) {
            std::cerr << "zel gui: " << shown_problem_ << "\n";
            set_note(shown_problem_, "error");
        }
    }
    if (img.width < 1 || img.height < 1) return;  // no frame: the last one stays
    // After a rebuild the next draw is taken to be as slow, until it has shown otherwise.
    last_draw_seconds_ = seconds;
    // Small scenes leave the rate alone, because the fixed cost of a frame would swamp the share
    // of each surface. A rebuild of 20000 surfaces in 0.5 seconds sets it to 0.000025.
    if (rebuild && surfaces >= 10000) rebuild_seconds_per_surface_ = seconds / double(surfaces);
    // The block only points at the view's own pixels, and Tk copies them in Tk_PhotoPutBlock. The
    // cast is needed because Tk's field is not const. Rows follow each other without padding, so a
    // width of 640 has a pitch of 1920 bytes.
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
    // The size is set first so that the photo matches the frame exactly; putting a block can
    // enlarge a photo but would not shrink it after the window became smaller.
    if (Tk_PhotoSetSize(interp_, photo, img.width, img.height) != TCL_OK ||
        Tk_PhotoPutBlock(interp_, photo, &block, 0, 0, img.width, img.height, TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
        std::cerr << "zel gui: cannot show the view: " << Tcl_GetStringResult(interp_) << "\n";
        return;
    }
    // Counts only the frames that reached the photo.
    ++paints_;
    eval_quietly(interp_, {"::host::window_view_painted",
                           view_.grid_step() > 0 ? step_text(view_.grid_step()) : std::string()});
    // An idle callback may have run paint() again while this one was busy; that call only set the
    // flag, so its frame is asked for now.
    if (paint_deferred_) {
        paint_deferred_ = false;
        request_paint(false);
    }
}

// ---- the status bar and the title ----------------------------------------------------------

std::string Window::status_text() {
    return scene_counts_text(render::count_scene(scene_)) + "; " + material_status_text(scene_);
}

host::Object *Window::preview() {
    // The scene can delete the preview without telling the window. The pointer is therefore
    // checked with is_live before anything reads through it, and the stale mark goes with it,
    // since it describes that object alone.
    if (preview_ != nullptr && !scene_.is_live(preview_)) {
        preview_ = nullptr;
        preview_stale_ = false;
    }
    return preview_;
}

bool Window::modified() {
    host::Object *p = preview();
    // The preview's id goes along so that the document can tell it from the rest of the scene; 0
    // stands for no preview.
    return document_.modified(scene_, p != nullptr ? p->id : 0);
}

void Window::set_title_vars() {
    Tcl_SetVar(interp_, "::host::window_title", window_title(model_path_, opened_ && modified()).c_str(),
               TCL_GLOBAL_ONLY);
    Tcl_SetVar(interp_, "::host::window_file", model_path_.c_str(), TCL_GLOBAL_ONLY);
}

void Window::refresh_status() {
    if (!opened_) return;
    // This can run in the middle of another command, so that command's result and error state are
    // set aside once around all the scripts below. Errors from these scripts are dropped with the
    // restore.
    Tcl_InterpState state = Tcl_SaveInterpState(interp_, TCL_OK);
    Tcl_SetVar(interp_, "::host::window_status", status_text().c_str(), TCL_GLOBAL_ONLY);
    refresh_material_palette(*this);
    set_title_vars();
    Tcl_Eval(interp_, "::host::window_show_title");
    Tcl_Eval(interp_, "::host::outliner_refresh");
    // The step to be undone or redone next is the last of its list. An empty list gives an empty
    // label instead.
    const auto &undo = scene_.undo_steps();
    const auto &redo = scene_.redo_steps();
    eval_words(interp_, {"::host::window_edit_labels", undo.empty() ? "" : "Undo " + undo.back().name,
                         redo.empty() ? "" : "Redo " + redo.back().name});
    eval_words(interp_, {"::host::window_preview_mark",
                         preview_stale() ? "Preview out of date: it shows the values before the refused change" : ""});
    host::Object *p = preview();
    eval_words(interp_, {"::host::window_preview_status", p != nullptr ? "Preview (not applied): " + object_size(*p) : ""});
    Tcl_RestoreInterpState(interp_, state);
}

void Window::set_note(const std::string &text, const char *kind) {
    // A note set before the window is open is dropped, not kept for later.
    if (!opened_) return;
    eval_quietly(interp_, {"::host::window_set_note", text, kind});
}

void Window::log_message(const std::string &text, const char *kind) {
    if (!opened_) return;
    // Mind the order of the words: window_log takes the kind before the text, window_set_note
    // after it.
    eval_quietly(interp_, {"::host::window_log", kind, text});
}

void Window::show_message(const std::string &text) {
    // A preview run's messages would be one box per keystroke: the status bar has them.
    if (messages_to_note_) return;
    // The log gets the message as it came; the hint on how to select is added only to the box.
    log_message(text, message_kind(text));
    std::string shown = text;
    if (hint_how_to_select_) shown += std::string("\n\n") + how_to_select;
    Tcl_InterpState state = Tcl_SaveInterpState(interp_, TCL_OK);
    // If the box cannot be shown, the text goes to standard error so that it is not lost.
    if (eval_words(interp_, {"::host::message_box", shown, message_kind(text)}) != TCL_OK)
        std::cerr << shown << "\n(the message box failed: " << Tcl_GetStringResult(interp_) << ")\n";
    Tcl_RestoreInterpState(interp_, state);
}

// ---- the plug-in's commands ------------------------------------------------------------------

void Window::before_plugin(PluginCall &call) {
    // A call made from within another is skipped here and in after_plugin, so that busy_.begin and
    // busy_.end stay paired around the outermost call.
    if (call.nested) return;
    // Noted now because the call itself may delete the preview; after_plugin needs it to tell
    // whether one was removed.
    had_preview_ = preview() != nullptr;
    if (call.apply) {
        hint_how_to_select_ = call.nothing_selected;
        busy_.begin("Growing hair", true);
    } else if (call.preview) {
        // From here until after_plugin show_message drops what the plug-in says; a failed run's
        // report is shown as a note instead.
        messages_to_note_ = true;
        busy_.begin("Growing the preview", preview_pace_.slow(busy_.delay()));
    }
}

void Window::after_plugin(PluginCall &call) {
    if (call.nested) return;
    const std::string report = call.last_report();
    if (call.apply) {
        hint_how_to_select_ = false;
        busy_.end();
        if (call.made != nullptr) {
            // The new hair is an applied object, so no preview is followed any more. If the apply
            // made nothing the pointer stays, and preview() drops it should the object be gone.
            preview_ = nullptr;
            set_note("Applied: hair with " + object_size(*call.made) + " in " + seconds_text(call.seconds));
        } else if (call.nothing_selected) {
            set_note("Nothing is selected. " + std::string(how_to_select), "warning");
        } else {
            set_note("The apply made nothing" + (report.empty() ? std::string(".") : ": " + report), "warning");
        }
    } else if (call.preview) {
        messages_to_note_ = false;
        // The time this run took goes to the pace, which before_plugin asks whether the next
        // preview will be slow.
        preview_pace_.ran(busy_.end());
        if (call.made != nullptr) {
            preview_ = call.made;
            preview_stale_ = false;
            set_note("Preview: " + object_size(*call.made) + " in " + seconds_text(call.seconds));
        } else {
            // A refused value leaves the previous preview in the scene; anything later in the
            // run has deleted it already.
            preview_stale_ = preview() != nullptr;
            set_note("Preview failed: " + (report.empty() ? std::string("the plug-in made no hair") : report), "error");
        }
    } else if (call.command == "kzel_sync_realtime" && !call.args.empty()) {
        // Turning realtime off makes the pace forget its earlier runs, and a note appears only if
        // there was a preview to remove.
        if (call.args[0] == "0") {
            preview_pace_.forget();
            if (had_preview_) set_note("Realtime preview off; the preview was removed.");
            preview_ = nullptr;
            preview_stale_ = false;
        } else if (call.nothing_selected) {
            set_note("Realtime preview needs a selection. " + std::string(how_to_select), "warning");
        }
    }
    // If other busy work is still going on, the flag stays set for whoever ends later, since a
    // paint now would only be put off again.
    if (!busy_.busy() && paint_deferred_) {
        paint_deferred_ = false;
        request_paint(false);
    }
    // Comes last, because the title and the preview texts depend on the preview members set above.
    refresh_status();
}

// ---- files ---------------------------------------------------------------------------------

bool Window::open_model(const std::string &path, std::string &error) {
    if (!hooks_.open) {
        error = "this window cannot open files";
        return false;
    }
    std::vector<std::string> warnings;
    busy_.begin("Opening " + file_name(path), true);
    const bool ok = hooks_.open(path, error, warnings);
    const double seconds = busy_.end();
    // After a failure the path, the saved mark and the preview stay as they were.
    if (!ok) {
        set_note("Could not open " + path, "error");
        return false;
    }
    for (const std::string &w : warnings) {
        std::cerr << "zel gui: warning: " << w << "\n";
        log_message("warning: " + w, "warning");
    }
    model_path_ = path;
    // The old preview belonged to the scene before this file, so the pointer, its stale mark and
    // the measured pace are all dropped.
    preview_ = nullptr;
    preview_stale_ = false;
    preview_pace_.forget();
    // Done before refresh_status below, so that a file just opened does not show as modified.
    document_.mark_saved(scene_);
    view_.set_angles({});
    view_.set_model_path(path);
    std::string note = "Opened " + path + " in " + seconds_text(seconds);
    if (!warnings.empty())
        set_note(note + ", " + count_of(warnings.size(), "warning", "warnings") + ": " + warnings.front() +
                     (warnings.size() > 1 ? " (all of them in Help > Messages)" : ""),
                 "warning");
    else
        set_note(note);
    refresh_status();
    request_paint(true);
    return true;
}

bool Window::save_model(const std::string &path, bool as_document, std::string &error) {
    if (!hooks_.save) {
        error = "this window cannot save files";
        return false;
    }
    // A realtime preview is not part of the model (Save works under the dialog's grab): it is
    // out of the scene while the file is written, then back in its place.
    host::Object *const shown = preview();
    // Copied so that put_back can restore both the pointer and the mark, whatever happens to them
    // while the object is out of the scene.
    const bool stale = preview_stale_;
    host::Object *const parent = shown != nullptr ? shown->parent : nullptr;
    size_t place = 0;
    if (parent != nullptr) {
        // The preview's place among its siblings, for put_back: in A, P, B the preview P has place
        // 1.
        place = size_t(std::find(parent->children.begin(), parent->children.end(), shown) - parent->children.begin());
        scene_.detach(shown);
    }
    const auto put_back = [&] {
        if (parent == nullptr) return;
        scene_.attach(parent, shown);
        std::vector<host::Object *> &kids = parent->children;
        // This relies on attach adding the child at the end. With place 1 the children A, B, P
        // turn into A, P, B, so the order of the objects is as it was before the save.
        if (place < kids.size()) std::rotate(kids.begin() + ptrdiff_t(place), kids.end() - 1, kids.end());
        preview_ = shown;
        preview_stale_ = stale;
    };
    busy_.begin("Saving " + file_name(path), true);
    bool ok = false;
    try {
        ok = hooks_.save(path, error);
    } catch (...) {
        // The exception goes on to the caller, but only after the busy work has ended and the
        // preview is back; otherwise the preview would be lost from the scene.
        busy_.end();
        put_back();
        throw;
    }
    busy_.end();
    // Must come before put_back, so that the state remembered as saved is the one written to the
    // file, without the preview. An export leaves the mark alone.
    if (ok && as_document) document_.mark_saved(scene_);
    put_back();
    if (!ok) {
        set_note("Could not save " + path, "error");
        return false;
    }
    if (as_document) {
        // Only a save as the document changes the window's file; after an export the title and the
        // path still name the old one.
        model_path_ = path;
        set_note("Saved " + path);
    } else {
        set_note("Exported " + path);
    }
    refresh_status();
    return true;
}

}  // namespace zel::gui
