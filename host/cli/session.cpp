/*
 * Sets up, saves from and takes down the state behind one command. open_session builds it in a
 * fixed order: progress line, interpreter, the program's Tcl commands, plug-in, then model;
 * close() undoes it with the plug-in going before the interpreter. Saves from the command line and
 * from Tcl both pass through Session::save, so the overwrite check and the line form apply to
 * either.
 */
#include "cli/session.h"

#include "cli/memory_checked.h"
#include "cli/subcommands.h"
#include "api/plugin_loader.h"
#include "io/model_file.h"
#include "io/text/diagnostics.h"
#include "render/textures/png_encode.h"
#include "tcl/interpreter.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>
#include <system_error>
#include <unistd.h>

namespace zel::cli {

namespace fs = std::filesystem;

namespace {
// Shared by the whole process and read by each open_session, so it must be set before the first
// session opens; null registers no commands.
AppInitProc app_init = nullptr;

// A message shown on the command line: one line of standard error, the bytes of the model it
// may quote with their control bytes escaped.
void print_message(const std::string &text) { std::cerr << host::io::escape_control_bytes(text, true) << "\n"; }
}

void set_app_init(AppInitProc proc) { app_init = proc; }

// The loaded plug-in. Its module stays loaded (the interpreter's commands point into it); its
// exit entry point runs when the session ends, as the modeller calls it when it quits.
struct Session::PluginState {
    host::LoadedPlugin loaded;
    ~PluginState() {
        if (loaded.exit) loaded.exit();
    }
};

// The callback holds this, so a session must stay at its address for as long as its commands can
// run.
Session::Session() : commands{host, [this](const std::string &path, std::string &error) { return save(path, error); }} {
    host.scene = &scene;
}

Session::~Session() { close(); }

// May run twice, from SessionEnd and again from the destructor; the second pass finds the pointers
// already null.
void Session::close() {
    // Nothing that outlives the progress line may write through it.
    host.show_message = print_message;
    host.on_progress = nullptr;
    progress.reset();
    plugin.reset();  // the plug-in's exit entry point runs while the host is still there
    host::set_current_host(nullptr);
    if (interp) host::delete_interpreter(interp);
    interp = nullptr;
}

void SessionEnd::operator()(Session *session) const {
    session->close();
    // close() has already run the plug-in's exit and deleted the interpreter. Freeing the scene
    // piece by piece would only delay the end of the process, so that is done just when leaks are
    // being watched for.
    if (memory_checked()) delete session;
}

bool same_file(const std::string &output, const std::string &input) {
    std::error_code ec;
    // When both exist the files themselves are compared, so a link to the input counts as the
    // input. Otherwise the normalized paths decide: "x/../a.ac" equals "a.ac". The error codes
    // keep these calls from throwing on file system errors.
    if (fs::exists(output, ec) && fs::exists(input, ec)) return fs::equivalent(output, input, ec);
    fs::path a = fs::weakly_canonical(fs::absolute(output, ec), ec);
    fs::path b = fs::weakly_canonical(fs::absolute(input, ec), ec);
    return a == b;
}

bool obj_line_form(const ParsedArgs &args, host::io::ObjLineForm &form, std::string &error) {
    // The default goes through the same test as a given value, so it must be one of the two
    // accepted words.
    const std::string text = args.value_or(obj_lines_option.name, obj_lines_option.default_text);
    if (text == "polylines" || text == "segments") {
        form = text == "polylines" ? host::io::ObjLineForm::polylines : host::io::ObjLineForm::segments;
        return true;
    }
    error = "option '--obj-lines' takes polylines or segments, not '" + text + "'";
    return false;
}

std::string check_output_path(const std::string &output, const std::string &input, bool force) {
    if (output.empty()) return "no output file given";
    if (!force && !input.empty() && same_file(output, input))
        return "'" + output + "' is the input file; refusing to write over it (use --force)";
    return "";
}

bool Session::save(const std::string &path, std::string &error) {
    if (std::string why = check_output_path(path, model_path, force); !why.empty()) {
        error = why;
        return false;
    }
    ProgressStep step(progress.get(), "saving " + path);
    host::SaveResult result =
        host::save_model(path, scene,
                         {.obj_lines = obj_lines, .meter = step.meter(), .image_to_png = &render::texture_bytes_as_png});
    // Printed before the result is checked, so a failed save still shows its warnings.
    for (const std::string &w : result.warnings) std::cerr << "warning: " << host::io::escape_control_bytes(w, true) << "\n";
    if (!result.ok) {
        error = result.error;
        return false;
    }
    return true;
}

static bool load_plugin(const Invocation &inv, Session &s, std::string &error) {
    std::string path = inv.args.value_or("--plugin", "");
    // An empty --plugin counts as not given and starts the search.
    const bool searched = path.empty();
    if (searched) path = host::default_plugin_path();
    auto state = std::make_unique<Session::PluginState>();
    if (!host::load_plugin(path, state->loaded, error)) {
        error = "cannot load the plug-in '" + path + "': " + error;
        // The folders are listed only when the search found no file; one that exists but fails to
        // load has its reason in the error already.
        if (searched && access(path.c_str(), F_OK) != 0) {
            error += " (looked for zel.p in";
            // Keeps the path up to its last slash: "/a/zel/zel.p" gives "/a/zel/".
            for (const std::string &p : host::plugin_search_paths()) error += " " + p.substr(0, p.rfind('/') + 1);
            error += ")";
        }
        return false;
    }
    s.plugin_path = state->loaded.path;
    s.plugin_about = state->loaded.about_text;
    s.plugin_info = state->loaded.info_text;
    s.plugin = std::move(state);
    return true;
}

// On failure the reason has already gone to inv, and the null result only tells the caller to
// stop. Returning early destroys the handle, so a half-built session is closed too.
SessionHandle open_session(const Invocation &inv, const SessionOptions &options) {
    SessionHandle s(new Session);
    s->force = options.force;
    s->model_path = options.model;
    if (options.show_progress && shows_progress(STDERR_FILENO))
        s->progress = std::make_unique<ProgressDisplay>(STDERR_FILENO);
    if (ProgressDisplay *progress = s->progress.get()) {
        s->host.show_message = [progress](const std::string &text) { progress->print(host::io::escape_control_bytes(text, true)); };
        // The plug-in's long runs tick in host functions: what they are doing is the stage.
        s->host.on_progress = [progress](const char *doing) { progress->doing(doing); };
    } else
        s->host.show_message = print_message;

    // The interpreter, then every module's Tcl commands, as Tcl_AppInit does.
    std::string warning;
    s->interp = host::create_interpreter(inv.program.c_str(), &warning);
    if (!s->interp) {
        inv.fail("cannot create a Tcl interpreter");
        return nullptr;
    }
    if (!warning.empty()) inv.warn(warning);
    s->host.interp = s->interp;
    // Installed before the commands and the plug-in, since host functions work on the current
    // host.
    host::set_current_host(&s->host);
    std::string error;
    if (app_init && !app_init(*s, error)) {
        inv.fail(error);
        return nullptr;
    }

    if (options.load_plugin && !load_plugin(inv, *s, error)) {
        inv.fail(error);
        return nullptr;
    }

    if (!options.model.empty()) {
        std::error_code ec;
        if (fs::is_directory(options.model, ec)) {
            inv.fail("'" + options.model + "' is a folder, not a model file");
            return nullptr;
        }
        ProgressStep step(s->progress.get(), "loading " + options.model);
        host::LoadResult result = host::load_model(options.model, s->scene, step.meter());
        // Warnings are shown and kept before the result is tested, so they also explain a load
        // that failed.
        for (const std::string &w : result.warnings) inv.warn(w);
        s->warnings = result.warnings;
        s->model_format = result.format;
        if (!result.ok) {
            inv.fail(result.error);
            return nullptr;
        }
    }
    return s;
}

}  // namespace zel::cli
