// The window's view of the plug-in's commands. Every call of one (from the dialog, a menu or a
// script) passes through here, so that the window learns what kind of run it is, what the run
// showed and printed, and whether it made an object, with no change to the plug-in or its
// dialog: a preview that makes nothing has failed, and its message is the last one it showed
// or printed.
#pragma once

#include "api/host_context.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct Tcl_Interp Tcl_Interp;
typedef struct Tcl_Obj Tcl_Obj;

namespace zel::gui {

struct PluginCall {
    std::string command;            // "kzel_go"
    std::vector<std::string> args;  // the arguments, after the name
    bool preview = false;           // kzel_go with argument 17 not "0": a realtime preview run
    bool apply = false;             // kzel_go with argument 17 "0": a final apply
    bool nothing_selected = false;  // when the call began
    bool nested = false;            // made while another plug-in command runs

    // After the call:
    host::Object *made = nullptr;       // a new object now in the scene, if any
    std::vector<std::string> messages;  // shown with windows_message_dialog during the call
    std::string printed;                // the last of standard output during a preview run
    double seconds = 0;

    // What the run reported last: its last message, else its last printed line; "" for none.
    std::string last_report() const;
};

class PluginCallWatch {
public:
    using Hook = std::function<void(PluginCall &)>;
    // `before` runs just before the plug-in's handler, `after` just after it.
    PluginCallWatch(host::HostContext &host, Hook before, Hook after);
    // Later calls go straight to the plug-in.
    ~PluginCallWatch();
    PluginCallWatch(const PluginCallWatch &) = delete;
    PluginCallWatch &operator=(const PluginCallWatch &) = delete;

    // Puts the watch in front of every command the plug-in has registered so far. The records
    // that do it belong to the interpreter and end with it.
    void watch_commands();
    // Whether a plug-in command is running now.
    bool running() const { return depth_ > 0; }
    // The innermost call running now, or null.
    const PluginCall *current() const { return calls_.empty() ? nullptr : calls_.back(); }

    struct Wrapped;  // one watched command: the plug-in's own procedure and this watch

private:
    friend struct Wrapped;
    int run(Wrapped &w, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

    host::HostContext &host_;
    Hook before_, after_;
    int depth_ = 0;
    std::vector<PluginCall *> calls_;
    std::vector<Wrapped *> wrapped_;
};

}  // namespace zel::gui
