// zel gui [FILE] [--script SCRIPT.tcl]: the host's Tk window around the scene and the plug-in.
#include "cli/session.h"
#include "cli/subcommands.h"
#include "gui/window.h"
#include "io/replace_model.h"
#include "io/text/direct_write.h"

#include <fstream>
#include <iostream>
#include <vector>

namespace zel::cli {

namespace {

constexpr OptionSpec gui_options[] = {
    {"--script", "SCRIPT.tcl", "evaluate SCRIPT.tcl once the window is up (for tests and demos)"},
};

int run_gui(Invocation &inv) {
    const std::string file = inv.args.positionals.empty() ? "" : inv.args.positionals[0];
    const std::string script = inv.args.value_or("--script", "");
    if (inv.args.has("--script") && (script.empty() || !std::ifstream(script)))
        return inv.fail("cannot read script '" + script + "'");

    // File > Save writes over the model: that is what the user asks for in a window. The model
    // is read once the window is up, so that a big one shows its progress. The saves' buffers
    // are made ready meanwhile.
    host::io::prepare_direct_write_buffers();
    auto session = open_session(inv, {.model = "", .load_plugin = true, .force = true});
    if (!session) return 1;
    Session &s = *session;

    gui::WindowHooks hooks;
    hooks.about = s.plugin_about;
    hooks.info = s.plugin_info;
    hooks.open = [&s](const std::string &path, std::string &error, std::vector<std::string> &warnings) {
        host::LoadResult result = host::replace_model(path, s.scene);
        warnings = result.warnings;
        if (!result.ok) {
            error = result.error;
            return false;
        }
        s.model_path = path;
        s.warnings = result.warnings;
        return true;
    };
    hooks.save = [&s](const std::string &path, std::string &error) { return s.save(path, error); };

    gui::Window window(s.scene, s.host, s.interp, std::move(hooks));
    std::string error;
    if (!window.open(error)) return inv.fail(error);
    if (!file.empty() && !window.open_model(file, error)) return inv.fail(error);
    return window.run(script);
}

}  // namespace

const Subcommand gui_subcommand = {
    "gui", "[FILE] [--script SCRIPT.tcl]",
    "open the host's window: a 3D view of FILE, menus, and the plug-in's Tools item",
    gui_options, 0, 1, run_gui,
    "Drag in the view to turn it, Shift+drag or middle drag to move it, use the wheel to zoom.\n"
    "Click a surface to select it, Shift+click to add or remove one, right drag for a\n"
    "rectangle. Help > Mouse and Keys lists the rest. Selected surfaces show orange, hair light\n"
    "blue until a material is chosen in the palette beside the view, which sets the material of\n"
    "the next apply and preview. A --script may end the program with host::quit CODE; an error\n"
    "in it ends the program with status 1.\n"};

}  // namespace zel::cli
