// zel gui [FILE] [--script SCRIPT.tcl]: the host's Tk window around the scene and the plug-in.
#include "cli/session.h"
#include "cli/subcommands.h"
#include "gui/window.h"
#include "io/model_file.h"

#include <fstream>
#include <vector>

namespace zel::cli {

namespace {

constexpr OptionSpec gui_options[] = {
    {"--script", "SCRIPT.tcl", "evaluate SCRIPT.tcl once the window is up (for tests and demos)"},
};

// Empties the scene for File > Open: every object, those waiting for a redo included.
void clear_scene(host::Scene &scene) {
    std::vector<host::Object *> gone;
    for (const host::UndoStep &step : scene.redo_steps()) gone.push_back(step.object);
    for (host::Object *o : gone)
        if (scene.is_known(o) && !scene.is_live(o)) scene.destroy_object(o);
    while (!scene.world()->children.empty()) scene.destroy_object(scene.world()->children.back());
    scene.materials.clear();
    scene.current_material = 0;  // the new file's first, as for any file opened
    scene.material_chosen = false;
}

int run_gui(Invocation &inv) {
    const std::string file = inv.args.positionals.empty() ? "" : inv.args.positionals[0];
    const std::string script = inv.args.value_or("--script", "");
    if (inv.args.has("--script") && (script.empty() || !std::ifstream(script)))
        return inv.fail("cannot read script '" + script + "'");

    // File > Save writes over the model: that is what the user asks for in a window.
    auto session = open_session(inv, {.model = file, .load_plugin = true, .force = true});
    if (!session) return 1;
    Session &s = *session;

    gui::WindowHooks hooks;
    hooks.model_path = file;
    hooks.about = s.plugin_about;
    hooks.info = s.plugin_info;
    hooks.open = [&s](const std::string &path, std::string &error) {
        // Read into a scratch scene first, so a bad file leaves the window's scene alone.
        {
            host::Scene probe;
            host::LoadResult check = host::load_model(path, probe);
            if (!check.ok) {
                error = check.error;
                return false;
            }
        }
        clear_scene(s.scene);
        host::LoadResult result = host::load_model(path, s.scene);
        if (!result.ok) {
            error = result.error;
            return false;
        }
        s.model_path = path;
        s.warnings = result.warnings;
        return true;
    };

    gui::Window window(s.scene, s.host, s.interp, std::move(hooks));
    std::string error;
    if (!window.open(error)) return inv.fail(error);
    return window.run(script);
}

}  // namespace

const Subcommand gui_subcommand = {
    "gui", "[FILE] [--script SCRIPT.tcl]",
    "open the host's window: a 3D view of FILE, menus, and the plug-in's Tools item",
    gui_options, 0, 1, run_gui,
    "Drag in the view to turn it, use the wheel to zoom, double-click for the iso view.\n"
    "Selected surfaces show orange, hair light blue until a material is chosen in the palette\n"
    "beside the view, which sets the material of the next apply and preview. A --script may\n"
    "end the program with host::quit CODE; an error in it ends the program with status 1.\n"};

}  // namespace zel::cli
