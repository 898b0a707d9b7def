// The subcommands of `zel`: one table of names and small functions.
//
// Adding a subcommand (for example `zel render`):
//   1. Write host/cli/cmd_render.cpp with the options table and a function
//      `int run_render(Invocation &)`, and define the row
//        extern const Subcommand render_subcommand = {"render", "FILE -o OUT.png [options]",
//                                                      "draw the model into a picture",
//                                                      render_options, 1, 1, run_render};
//   2. Declare `extern const Subcommand render_subcommand;` below, next to the others.
//   3. Add `&render_subcommand` to the table in host/cli/subcommands.cpp, and the source file to
//      host/cli/sources.cmake.
// The dispatcher then gives it --help, the global options (--plugin), refusal of unknown
// options and the positional count check; the function only does its job. Use open_session
// (session.h) to get a scene, the interpreter and the plug-in.
#pragma once

#include "cli/options.h"

#include <span>
#include <string>
#include <vector>

namespace zel::cli {

struct Subcommand;

// What a subcommand's function gets: its row, the parsed arguments and the program's path.
struct Invocation {
    const Subcommand *command = nullptr;
    ParsedArgs args;
    std::string program;  // argv[0], for finding the plug-in next to the executable

    // Prints "zel NAME: message" to standard error and returns 1 (a failure of the job).
    int fail(const std::string &message) const;
    // Prints "zel NAME: message" and a pointer to --help, and returns 2 (a usage error).
    int usage_error(const std::string &message) const;
    // Prints "zel NAME: warning: message" to standard error.
    void warn(const std::string &message) const;
};

struct Subcommand {
    const char *name;
    const char *synopsis;  // what follows the name in the usage line
    const char *summary;   // one line for `zel --help`
    std::span<const OptionSpec> options;
    int min_positionals;
    int max_positionals;
    int (*run)(Invocation &);
    const char *details = nullptr;  // more --help text after the options, or nullptr
};

// The options every subcommand accepts (--help, --plugin PATH).
extern const std::span<const OptionSpec> global_options;

extern const Subcommand info_subcommand;
extern const Subcommand plugin_subcommand;
extern const Subcommand run_subcommand;
extern const Subcommand triangles_subcommand;
extern const Subcommand grow_subcommand;
extern const Subcommand render_subcommand;
extern const Subcommand gui_subcommand;

// The first lines of `zel --help`: the usage and what the program is.
extern const char *const program_usage;    // "zel [--plugin PATH] [--threads N] COMMAND [ARGS]..."
extern const char *const program_summary;  // one sentence

// Every subcommand, in the order `zel --help` lists them.
std::span<const Subcommand *const> subcommand_table();

// Finds the subcommand named `name`, or nullptr.
const Subcommand *find_subcommand(std::string_view name);

// The whole command line: parses global options, finds the subcommand, parses its options,
// prints --help, and runs it. Returns the process exit status.
int dispatch(int argc, char **argv);

}  // namespace zel::cli
