// One run of the host from the command line: the scene, the host context that the plug-in's C
// calls act on, the Tcl interpreter with the ::host commands, the plug-in and the model file.
#pragma once

#include "api/host_context.h"
#include "cli/options.h"
#include "cli/progress_display.h"
#include "commands/host_commands.h"
#include "io/obj/obj_writer.h"
#include "scene/scene.h"

#include <memory>
#include <string>
#include <vector>

typedef struct Tcl_Interp Tcl_Interp;

namespace zel::cli {

struct Invocation;
class Session;

// Like Tcl_AppInit: called once the interpreter exists and before the plug-in loads, so that
// each module registers its Tcl commands with its own *_init function. Returns false with a
// message in `error` when a module cannot start.
using AppInitProc = bool (*)(Session &session, std::string &error);

// Set by main before dispatching; open_session calls it.
void set_app_init(AppInitProc proc);

struct SessionOptions {
    std::string model;         // model file to load; empty for none
    bool load_plugin = true;   // load zel.p (next to zel, or --plugin PATH)
    bool force = false;        // host::save may write over the model file
    bool show_progress = false;  // a progress line on standard error when it is a terminal
};

// How an .obj writes line surfaces, for the commands that write models. One `l` per segment is
// the default, because every importer reads it (Blender 3.4 takes only the first segment of a
// longer `l`, and OpenSceneGraph every other one); one `l` per strand reads back whole in zel
// and assimp.
inline constexpr OptionSpec obj_lines_option = {
    "--obj-lines", "FORM",
    "how an .obj writes lines: segments (one l per segment, which every importer reads) or polylines (one l "
    "per strand, which zel and assimp read back strand by strand)",
    false, "segments"};

// The form that --obj-lines names; false with the message for a text that names none.
bool obj_line_form(const ParsedArgs &args, host::io::ObjLineForm &form, std::string &error);

class Session {
public:
    Session();
    ~Session();  // close(), then the scene and the rest
    // The session's end apart from its memory: the progress line, the plug-in's exit entry
    // point and the interpreter, which closes the channels its script left open. Once.
    void close();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    host::Scene scene;
    host::HostContext host;
    Tcl_Interp *interp = nullptr;
    // What the ::host commands act on: this session's host, saving through save() below.
    commands::CommandTarget commands;

    std::string model_path;             // as given on the command line
    std::string model_format;           // the reader's: "ac", "obj", "gltf" or "glb"
    std::vector<std::string> warnings;  // the reader's warnings for the model
    bool force = false;
    host::io::ObjLineForm obj_lines = host::io::ObjLineForm::segments;  // for save()

    // The plug-in, once loaded.
    std::string plugin_path;
    std::string plugin_about;
    std::string plugin_info;

    // Writes the scene to `path` (format by extension), refusing the model file itself unless
    // --force. Returns false with a message in `error`; the file on disk is then unchanged.
    bool save(const std::string &path, std::string &error);

    struct PluginState;
    std::unique_ptr<PluginState> plugin;

    // The progress line, when the command shows one (SessionOptions::show_progress on a
    // terminal); null otherwise. Loading and saving show their steps on it.
    std::unique_ptr<ProgressDisplay> progress;
};

// How a command's session ends: it is closed, and its memory given back, unless the process
// is not watched for leaks (see memory_checked.h). A session is opened once per process and
// ends when its command does, just before the process: there the memory of a big scene goes
// back to the system with the process, at once, instead of item by item first.
struct SessionEnd {
    void operator()(Session *session) const;
};
using SessionHandle = std::unique_ptr<Session, SessionEnd>;

// Sets up a session for a subcommand: scene, host context (messages to standard error),
// interpreter, the modules' Tcl commands, the plug-in and the model. On failure prints the
// reason as the subcommand's error and returns null.
SessionHandle open_session(const Invocation &inv, const SessionOptions &options);

// Whether writing `output` would write over `input` (the same file after resolving links and
// relative paths; a file that does not exist yet is compared by its resolved path).
bool same_file(const std::string &output, const std::string &input);

// The message for an output path that may not be written, or "" when it may.
std::string check_output_path(const std::string &output, const std::string &input, bool force);

}  // namespace zel::cli
