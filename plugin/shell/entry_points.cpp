// The entry points: the title and description texts, and initialisation once per process.
#include "shell/entry_points.h"

#include "shell/commands.h"
#include "shell/plugin_state.h"
#include "shell/tcl_quote.h"

#include <cstring>
#include <new>

namespace zel {

char *source_command_text(const char *directory) {
    if (directory == nullptr) return nullptr;

    // A private copy with the host's separators.
    const size_t length = std::strlen(directory);
    char *copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, directory, length + 1);
    // The room for the escaped text is computed from the length measured before this call, so the
    // conversion must not lengthen the copy.
    ac_unbackslash_string(copy);

    // source "<escaped copy>/zel.tcl"
    const char head[] = "source \"";
    const char home_guard[] = "./";
    const char tail[] = "/zel.tcl\"";
    // A control character grows to six characters, so a path of 10 characters reserves 61 bytes,
    // NUL included.
    const size_t escaped_room = tcl_escaped_capacity(length) + 1;
    const size_t size = sizeof head - 1 + sizeof home_guard - 1 + escaped_room + sizeof tail;
    char *text = new (std::nothrow) char[size];
    if (text != nullptr) {
        size_t used = sizeof head - 1;
        std::memcpy(text, head, used);
        // With the guard, ~/hair is sourced as ./~/hair/zel.tcl.
        if (copy[0] == '~') {
            std::memcpy(text + used, home_guard, sizeof home_guard - 1);
            used += sizeof home_guard - 1;
        }
        // The returned length fits the worst-case room, so it is a valid offset; the tail then
        // overwrites the escaper's NUL and brings its own.
        used += tcl_escape_for_quotes(copy, text + used, escaped_room);
        std::memcpy(text + used, tail, sizeof tail);
    }
    delete[] copy;
    return text;
}

void source_dialog_script(const char *directory) {
    char *command = source_command_text(directory);
    if (command == nullptr) return;
    // A missing or failing script stops nothing.
    tcl_command("%s", command);
    delete[] command;
}

}  // namespace zel

extern "C" {

int AC3DPluginInit(HostInitRecord *record) {
    using namespace zel;
    // A repeated call leaves here, so the menu item and commands are not registered twice.
    if (!init_pending) return 0;
    preview_object = nullptr;
    // Without a record no script is sourced, but the menu item and commands are still registered.
    source_dialog_script(record != nullptr ? record->plugin_directory : nullptr);
    ac_add_tools_menu_item("Zel...", "kzel_dialog", "Apply strands of zel to the selected surfaces");
    register_commands();
    init_pending = false;
    return 0;
}

int AC3DPluginExit(void) {
    // Frees only what previews keep between runs; a preview object still in the scene is not
    // deleted.
    zel::release_preview_memory();
    return 0;
}

const char *AC3DPluginAbout(void) { return zel::plugin_title; }

const char *AC3DPluginInfo(void) { return zel::plugin_description; }

}  // extern "C"
