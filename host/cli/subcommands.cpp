/*
 * Turns the command line into one call of a subcommand's function and passes its result back as
 * the exit status. `dispatch` reads the global options up to the first word without a leading
 * dash, looks that word up in the table, then parses the rest against the command's own options
 * plus the global ones. Both sets of values meet in one `Invocation`, which the subcommand
 * receives and whose methods word its messages. Help goes to standard output and ends with 0;
 * messages go to standard error, with 2 for a usage error and 1 for a failed job.
 */
#include "cli/subcommands.h"

#include "io/text/diagnostics.h"
#include "threads/thread_count.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace zel::cli {

// ---- the table -------------------------------------------------------------------------------
// One row per subcommand, in the order `zel --help` shows them. See subcommands.h for how to add
// one.
static const Subcommand *const table[] = {
    &info_subcommand,
    &plugin_subcommand,
    &triangles_subcommand,
    &run_subcommand,
    &grow_subcommand,
    &render_subcommand,
    &gui_subcommand,
};

std::span<const Subcommand *const> subcommand_table() { return table; }

// Compares whole names, case included, so an abbreviation finds nothing.
const Subcommand *find_subcommand(std::string_view name) {
    for (const Subcommand *c : table)
        if (name == c->name) return c;
    return nullptr;
}

// A null value name marks an option that takes no value; `valued_global_option` skips such rows,
// so `dispatch` tests for --help itself.
static const OptionSpec global_option_specs[] = {
    {"--help", nullptr, "show this help and exit"},
    {"--plugin", "PATH", "load the plug-in from PATH instead of zel.p next to zel (or in ../lib/zel)"},
    {"--threads", "N", "use N threads (default: the cores this process may use; 1 runs serially)"},
};
const std::span<const OptionSpec> global_options = global_option_specs;

// The valued global option that `arg` is (--plugin PATH, --plugin=PATH, ...), or none.
static const OptionSpec *valued_global_option(const std::string &arg) {
    for (const OptionSpec &spec : global_option_specs) {
        if (spec.value_name == nullptr) continue;
        const std::string name = spec.name;
        // The "=" is part of the prefix, so "--threads=4" matches but "--threadsX" does not.
        if (arg == name || arg.starts_with(name + "=")) return &spec;
    }
    return nullptr;
}

// --threads N becomes ZEL_THREADS=N in this process's environment before any command runs, so
// the host and the plug-in (loaded later) read the same count.
static bool apply_thread_option(const Invocation &inv) {
    if (!inv.args.has("--threads")) return true;
    const std::string text = inv.args.value_or("--threads", "");
    const int threads = parse_thread_count(text.c_str());
    // Zero stands for text that is no usable count, so it must never reach the environment.
    if (threads == 0) {
        inv.usage_error("option '--threads' needs a whole number of 1 or more, not '" + text + "'");
        return false;
    }
    // The final 1 lets the option replace a ZEL_THREADS inherited from the shell.
    setenv("ZEL_THREADS", std::to_string(threads).c_str(), 1);
    return true;
}

// ---- messages --------------------------------------------------------------------------------

int Invocation::fail(const std::string &message) const {
    std::cerr << "zel " << command->name << ": " << host::io::escape_control_bytes(message, true) << "\n";
    return 1;
}

int Invocation::usage_error(const std::string &message) const {
    std::cerr << "zel " << command->name << ": " << host::io::escape_control_bytes(message, true) << "\n"
              << "Try 'zel " << command->name << " --help'.\n";
    return 2;
}

void Invocation::warn(const std::string &message) const {
    std::cerr << "zel " << command->name << ": warning: " << host::io::escape_control_bytes(message, true) << "\n";
}

// ---- help ------------------------------------------------------------------------------------

const char *const program_usage = "zel [--plugin PATH] [--threads N] COMMAND [ARGS]...";
const char *const program_summary =
    "Zel grows hair and strands on models; the host program runs the zel.p plug-in.";

static void print_program_help() {
    std::cout << "Usage: " << program_usage << "\n" << program_summary << "\n\nCommands:\n";
    size_t width = 0;
    for (const Subcommand *c : table) width = std::max(width, std::string_view(c->name).size());
    // Pads every name to the longest plus two spaces: with a longest name of 9, a name of 4 gets 9
    // - 4 + 2 = 7 spaces.
    for (const Subcommand *c : table)
        std::cout << "  " << c->name << std::string(width - std::string_view(c->name).size() + 2, ' ')
                  << c->summary << "\n";
    std::cout << "\n" << format_option_help(global_options)
              << "\nRun 'zel COMMAND --help' for the options of a command.\n";
}

// The parser and the help text both take their list from here, so what --help shows is what the
// command accepts.
static std::vector<OptionSpec> options_of(const Subcommand &c) {
    std::vector<OptionSpec> all(c.options.begin(), c.options.end());
    all.insert(all.end(), global_options.begin(), global_options.end());
    return all;
}

static void print_command_help(const Subcommand &c) {
    std::cout << "Usage: zel " << c.name << " " << c.synopsis << "\n" << c.summary << "\n\n"
              << format_option_help(options_of(c));
    if (c.details) std::cout << "\n" << c.details;
}

// ---- dispatch --------------------------------------------------------------------------------

int dispatch(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string program = argc > 0 ? argv[0] : "zel";

    // Global options before the command name.
    ParsedArgs global;
    size_t first = 0;
    // Each pass either consumes one or two words or returns, so `first` ends on the command name
    // or at the end of the list.
    while (first < args.size() && args[first].starts_with("-")) {
        const std::string &a = args[first];
        if (a == "--help" || a == "-h") {
            print_program_help();
            return 0;
        }
        if (const OptionSpec *spec = valued_global_option(a)) {
            const std::string name = spec->name;
            if (a == name) {
                if (first + 1 == args.size()) {
                    std::cerr << "zel: option '" << name << "' needs a value (" << spec->value_name
                              << ")\nTry 'zel --help'.\n";
                    return 2;
                }
                // The next word is the value whatever it looks like, even with a leading dash.
                global.values[name].push_back(args[first + 1]);
                first += 2;
            } else {
                // For "--threads=4" the name has 9 characters, so the value starts at 10;
                // "--threads=" gives an empty value.
                global.values[name].push_back(a.substr(name.size() + 1));
                first += 1;
            }
            continue;
        }
        std::cerr << "zel: unknown option '" << a << "'\nTry 'zel --help'.\n";
        return 2;
    }
    if (first == args.size()) {
        std::cerr << "zel: no command given\nTry 'zel --help'.\n";
        return 2;
    }
    // Tested before the table, so "help" is reserved as a command name; words after the second are
    // ignored.
    if (args[first] == "help") {
        if (first + 1 < args.size()) {
            const Subcommand *c = find_subcommand(args[first + 1]);
            if (!c) {
                std::cerr << "zel: unknown command '" << args[first + 1] << "'\nTry 'zel --help'.\n";
                return 2;
            }
            print_command_help(*c);
            return 0;
        }
        print_program_help();
        return 0;
    }
    const Subcommand *command = find_subcommand(args[first]);
    if (!command) {
        std::cerr << "zel: unknown command '" << args[first] << "'\nTry 'zel --help'.\n";
        return 2;
    }

    Invocation inv;
    // Must be set before any `usage_error`, which reads the command's name through this pointer.
    inv.command = command;
    inv.program = program;
    inv.args = std::move(global);
    std::string error;
    std::vector<OptionSpec> specs = options_of(*command);
    // A view into `args`, empty when the command is the last word; `args` must stay unchanged
    // while it is in use.
    std::span<const std::string> rest(args.data() + first + 1, args.size() - first - 1);
    ParsedArgs parsed;
    if (!parse_options(rest, specs, parsed, error)) return inv.usage_error(error);
    // Comes before the thread and positional checks, so --help works without the required
    // arguments.
    if (parsed.has("--help")) {
        print_command_help(*command);
        return 0;
    }
    // A --plugin after the command name wins over one before it.
    for (auto &[name, values] : parsed.values) inv.args.values[name] = values;
    inv.args.positionals = std::move(parsed.positionals);

    // Needs the merged options, so that --threads counts on either side of the command name; the
    // message is already printed by then.
    if (!apply_thread_option(inv)) return 2;

    int n = int(inv.args.positionals.size());
    if (n < command->min_positionals)
        return inv.usage_error(n == 0 ? "missing arguments: " + std::string(command->synopsis)
                                      : "too few arguments: " + std::string(command->synopsis));
    // Names the first argument too many: with a maximum of 1 and three given, that is index 1, the
    // second.
    if (n > command->max_positionals)
        return inv.usage_error("unexpected argument '" + inv.args.positionals[size_t(command->max_positionals)] +
                               "'");
    return command->run(inv);
}

}  // namespace zel::cli
