// zel run FILE SCRIPT.tcl [-o OUT] [--select NAME]...: a Tcl script against the loaded model.
#include "commands/scene_objects.h"
#include "cli/session.h"
#include "cli/subcommands.h"
#include "io/model_file.h"
#include "io/text/direct_write.h"

#include <tcl.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace zel::cli {

static const OptionSpec run_options[] = {
    {"-o", "OUT", "write the scene to OUT (.ac, .obj, .glb or .gltf) after the script succeeds"},
    {"--select", "NAME", "select the polygon surfaces of the objects named NAME (default: all)", true},
    {"--force", nullptr, "allow writing over FILE itself"},
    obj_lines_option,
};

// Everything that can be refused from the command line alone is checked before the session opens,
// so a mistyped option costs no model or plug-in load. Both positionals are read unchecked and
// must be present when this is called.
static int run_run(Invocation &inv) {
    const std::string &file = inv.args.positionals[0];
    const std::string &script = inv.args.positionals[1];
    const bool force = inv.args.has("--force");
    const std::string out = inv.args.value_or("-o", "");
    // An absent -o and an empty one both leave out empty, so has() tells them apart: the empty
    // name is a usage error, while without -o the final save is skipped.
    if (inv.args.has("-o")) {
        if (out.empty()) return inv.usage_error("-o needs a file name");
        if (std::string why = host::unknown_format_error(out); !why.empty()) return inv.usage_error(why);
        if (std::string why = check_output_path(out, file, force); !why.empty()) return inv.fail(why);
    }
    host::io::ObjLineForm obj_lines{};
    if (std::string why; !obj_line_form(inv.args, obj_lines, why)) return inv.usage_error(why);
    // The stream is a temporary that only tests whether the script opens; Tcl_EvalFile reads the
    // file itself later.
    if (!std::ifstream(script)) return inv.fail("cannot read script '" + script + "'");

    // A script usually saves what it made: the save's buffers are made ready meanwhile.
    host::io::prepare_direct_write_buffers();
    // force goes into the session because a script's own saves pass through Session::save too,
    // which applies the same overwrite rule as -o.
    auto session = open_session(inv, {.model = file, .load_plugin = true, .force = force, .show_progress = true});
    if (!session) return 1;
    // Set before the script runs, so that saves made by the script use the chosen line form as
    // well as the one for -o.
    session->obj_lines = obj_lines;
    std::string unknown;
    if (!commands::select_by_names(session->scene, inv.args.all("--select"), unknown))
        return inv.fail("no object named '" + unknown + "' in " + file);

    int code = TCL_OK;
    {
        // The braces end this step before anything below is written, which clears the progress
        // line first.
        ProgressStep step(session->progress.get(), "running " + script);
        code = Tcl_EvalFile(session->interp, script.c_str());
    }
    // Tcl buffers its standard output separately, so it is flushed here to put the script's text
    // ahead of an error report.
    Tcl_Flush(Tcl_GetStdChannel(TCL_STDOUT));
    if (code != TCL_OK) {
        // errorInfo holds the message with its call stack; the plain result is the fallback when
        // that variable is not set.
        const char *info = Tcl_GetVar(session->interp, "errorInfo", TCL_GLOBAL_ONLY);
        return inv.fail("error in " + script + ":\n" + (info ? info : Tcl_GetStringResult(session->interp)));
    }
    if (!out.empty()) {
        std::string why;
        if (!session->save(out, why)) return inv.fail(why);
    }
    return 0;
}

const Subcommand run_subcommand = {
    "run", "FILE SCRIPT.tcl [-o OUT] [--select NAME]... [--force]",
    "load FILE and the plug-in, select, evaluate a Tcl script in the host's interpreter",
    run_options, 2, 2, run_run,
    "The script runs at global level; the plug-in's commands (kzel_go ...) and the host's\n"
    "commands in ::host are there:\n"
    "  host::select all|none|OBJECT...   host::objects   host::object_count\n"
    "  host::info OBJECT   host::data OBJECT   host::save PATH\n"
    "  host::undo   host::redo   host::undo_names\n"
    "  host::messages   host::clear_messages   host::sent   host::clear_sent\n"
    "OBJECT is an object's name or #K, the K-th object of host::objects from 0. Messages the\n"
    "plug-in shows are printed on standard error as they come. A Tcl error is reported with its\n"
    "stack, the exit status is 1 and OUT is not written. A script that calls exit ends zel with\n"
    "that status, and OUT is not written either.\n"};

}  // namespace zel::cli
