// zel plugin: what the loaded plug-in told the host about itself.
#include "cli/session.h"
#include "cli/subcommands.h"

#include <iostream>

namespace zel::cli {

static int run_plugin(Invocation &inv) {
    auto session = open_session(inv, {});
    if (!session) return 1;
    // While loading, the plug-in's init registers its menu items and commands with this host
    // context. Listing them therefore needs only an open session; no command is run.
    const host::HostContext &h = session->host;
    std::cout << "Plug-in: " << session->plugin_path << "\n"
              << "About: " << session->plugin_about << "\n"
              << "Info: " << session->plugin_info << "\n"
              << "Tools menu items:" << (h.tools_menu.empty() ? " none" : "") << "\n";
    // When the list is empty the heading above already says "none" and this loop prints nothing.
    for (const host::ToolsMenuItem &item : h.tools_menu)
        std::cout << "  " << item.label << "\n    runs: " << item.command << "\n    help: " << item.help << "\n";
    std::cout << "Commands:" << (h.commands.empty() ? " none" : "") << "\n";
    for (const host::RegisteredCommand &c : h.commands)
        std::cout << "  " << c.name << " " << c.argument_help << "\n    " << c.description << "\n";
    return 0;
}

// The command takes no file, and run_plugin reads no arguments of its own.
const Subcommand plugin_subcommand = {
    "plugin", "[--plugin PATH]",
    "load the plug-in and show its About and Info texts, Tools menu items and commands",
    {}, 0, 0, run_plugin};

}  // namespace zel::cli
