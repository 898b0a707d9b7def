// zel triangles FILE [--select NAME]... --json: the selected surfaces as the plug-in sees them.
#include "cli/scene_report.h"
#include "commands/scene_objects.h"
#include "cli/session.h"
#include "cli/subcommands.h"

#include <iostream>

namespace zel::cli {

static const OptionSpec triangles_options[] = {
    {"--select", "NAME", "select the polygon surfaces of the objects named NAME (default: all)", true},
    {"--json", nullptr, "print JSON (the only form; required)"},
};

static int run_triangles(Invocation &inv) {
    // The flag is tested before the model is opened, so leaving it out costs no load.
    if (!inv.args.has("--json")) return inv.usage_error("JSON is the only output; give --json");
    const std::string &file = inv.args.positionals[0];
    // The plug-in is not loaded: the triangles are taken from the host's scene alone.
    auto session = open_session(inv, {.model = file, .load_plugin = false});
    if (!session) return 1;
    std::string unknown;
    // Uses the same selection function as grow and run, so the same --select names pick the same
    // surfaces here. That makes this output usable for checking what a growth run would work on.
    if (!commands::select_by_names(session->scene, inv.args.all("--select"), unknown))
        return inv.fail("no object named '" + unknown + "' in " + file);
    // Only the JSON goes to standard output from here; failures go through inv.fail and end the
    // run before this line.
    std::cout << triangles_json(session->scene, file, session->model_format);
    return 0;
}

const Subcommand triangles_subcommand = {
    "triangles", "FILE [--select NAME]... --json",
    "print the selected surfaces' triangles, normals and vertex users as the plug-in sees them",
    triangles_options, 1, 1, run_triangles,
    "Per surface, in selection order: its object, its place in the object, its shading flag and\n"
    "its triangles (face normal; three corners with vertex index, position and corner normal).\n"
    "Per vertex used: the surfaces of its object that use it, in the host's order. Floats are\n"
    "printed as the shortest text that reads back to the same float.\n"};

}  // namespace zel::cli
