// zel info FILE [--json]: what a model file holds, object by object, and its materials.
#include "cli/scene_report.h"
#include "cli/session.h"
#include "cli/subcommands.h"

#include <iostream>

namespace zel::cli {

static const OptionSpec info_options[] = {
    {"--json", nullptr, "print JSON instead of a table"},
};

static int run_info(Invocation &inv) {
    const std::string &file = inv.args.positionals[0];
    auto session = open_session(inv, {.model = file, .load_plugin = false});
    if (!session) return 1;
    if (inv.args.has("--json"))
        std::cout << info_json(session->scene, file, session->model_format, session->warnings);
    else
        std::cout << info_text(session->scene, file);
    return 0;
}

const Subcommand info_subcommand = {
    "info", "FILE [--json]",
    "list the objects of a model file (kind, vertices, surfaces by type, data field) and its materials",
    info_options, 1, 1, run_info};

}  // namespace zel::cli
