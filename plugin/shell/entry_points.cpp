// The entry points: the title and description texts, and initialisation once per process.
#include "shell/entry_points.h"

#include "shell/commands.h"
#include "shell/plugin_state.h"
#include "shell/tcl_quote.h"

#include <cstring>
#include <new>

namespace zel {

void source_dialog_script(const char *directory) {
    if (directory == nullptr) return;

    // A private copy with the host's separators, then the copy quoted for Tcl.
    const size_t length = std::strlen(directory);
    char *copy = new (std::nothrow) char[length + 1];
    char *quoted = new (std::nothrow) char[tcl_escaped_capacity(length) + 1];
    if (copy != nullptr && quoted != nullptr) {
        std::memcpy(copy, directory, length + 1);
        ac_unbackslash_string(copy);
        tcl_escape_for_quotes(copy, quoted, tcl_escaped_capacity(length) + 1);
        // The outcome is not examined: a missing or failing script stops nothing.
        tcl_command("source \"%s/zel.tcl\"", quoted);
    }
    delete[] quoted;
    delete[] copy;
}

}  // namespace zel

extern "C" {

int AC3DPluginInit(HostInitRecord *record) {
    using namespace zel;
    if (!init_pending) return 0;
    preview_object = nullptr;
    source_dialog_script(record != nullptr ? record->plugin_directory : nullptr);
    ac_add_tools_menu_item("Zel...", "kzel_dialog", "Apply strands of zel to the selected surfaces");
    register_commands();
    init_pending = false;
    return 0;
}

int AC3DPluginExit(void) { return 0; }

const char *AC3DPluginAbout(void) { return zel::plugin_title; }

const char *AC3DPluginInfo(void) { return zel::plugin_description; }

}  // extern "C"
