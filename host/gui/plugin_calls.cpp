/*
 * Puts a function of its own in front of each registered Tcl command: a call lands in
 * Wrapped::call, goes through the watch's run and from there reaches the plug-in's procedure. run
 * fills a PluginCall around that call and shows it to the two hooks. The watch must be destroyed
 * before the interpreter, because its destructor writes to records that the interpreter frees.
 */
#include "gui/plugin_calls.h"

#include "gui/stdout_capture.h"

#include <tcl.h>

#include <chrono>
#include <optional>

namespace zel::gui {

// The plug-in's own procedure behind a watched command. It belongs to the interpreter (freed
// when the interpreter is deleted), so a call after the watch has gone is passed straight on.
struct PluginCallWatch::Wrapped {
    std::string name;
    Tcl_ObjCmdProc *proc = nullptr;
    ClientData data = nullptr;
    PluginCallWatch *watch = nullptr;

    static int call(ClientData data, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
        auto *w = static_cast<Wrapped *>(data);
        if (w->watch == nullptr) return w->proc(w->data, interp, objc, objv);
        return w->watch->run(*w, interp, objc, objv);
    }
    static void free(ClientData data, Tcl_Interp *) { delete static_cast<Wrapped *>(data); }
};

std::string PluginCall::last_report() const {
    if (!messages.empty()) return messages.back();
    return last_line(printed);
}

PluginCallWatch::PluginCallWatch(host::HostContext &host, Hook before, Hook after)
    : host_(host), before_(std::move(before)), after_(std::move(after)) {}

PluginCallWatch::~PluginCallWatch() {
    for (Wrapped *w : wrapped_) w->watch = nullptr;
}

void PluginCallWatch::watch_commands() {
    for (const host::RegisteredCommand &c : host_.commands) {
        Tcl_CmdInfo info;
        // Comparing with Wrapped::call lets this run again after more commands are registered: one
        // already wrapped is not wrapped twice, which would report each of its calls twice.
        if (!Tcl_GetCommandInfo(host_.interp, c.name.c_str(), &info) || !info.isNativeObjectProc ||
            info.objProc == Wrapped::call)
            continue;
        auto *w = new Wrapped{c.name, info.objProc, info.objClientData, this};
        info.objProc = Wrapped::call;
        info.objClientData = w;
        Tcl_SetCommandInfo(host_.interp, c.name.c_str(), &info);
        Tcl_CallWhenDeleted(host_.interp, Wrapped::free, w);
        wrapped_.push_back(w);
    }
}

int PluginCallWatch::run(Wrapped &w, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    host::Scene &scene = *host_.scene;
    PluginCall call;
    call.command = w.name;
    for (int i = 1; i < objc; ++i) call.args.emplace_back(Tcl_GetString(objv[i]));
    // The size is checked first so that index 16, the 17th argument after the name, exists.
    if (call.command == "kzel_go" && call.args.size() >= 19) {
        call.preview = call.args[16] != "0";
        call.apply = !call.preview;
    }
    call.nothing_selected = scene.nothing_selected();
    call.nested = depth_ > 0;
    // Objects made during the call are known by their ids: if the next id is 12 now, an object
    // with id 12 or more is new. One made and removed again before the call ends is not found.
    const uint32_t first_new = scene.next_object_id();
    const size_t messages_before = host_.messages.size();

    if (before_) before_(call);
    // Raised after the `before` hook and lowered before the `after` hook, so neither hook sees its
    // own call as running. calls_ points at a local variable and must be popped before this
    // function returns.
    ++depth_;
    calls_.push_back(&call);
    const auto start = std::chrono::steady_clock::now();
    int code = TCL_OK;
    {
        std::optional<StdoutCapture> capture;
        if (call.preview && !call.nested) capture.emplace();
        code = w.proc(w.data, interp, objc, objv);
        if (capture) call.printed = capture->finish();
    }
    call.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    calls_.pop_back();
    --depth_;

    for (size_t i = messages_before; i < host_.messages.size(); ++i) call.messages.push_back(host_.messages[i]);
    scene.for_each_object([&](host::Object *o) {
        if (call.made == nullptr && o->id >= first_new) call.made = o;
    });
    if (after_) {
        // The hook may run Tcl code of its own, which would replace the command's result and error
        // details. Saving and restoring them gives the caller what the plug-in left.
        Tcl_InterpState state = Tcl_SaveInterpState(interp, code);
        after_(call);
        code = Tcl_RestoreInterpState(interp, state);
    }
    return code;
}

}  // namespace zel::gui
