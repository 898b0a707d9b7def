// Command-line options of the zel subcommands: a table of option specs per subcommand and one
// parser for all of them. Knows nothing of scenes, Tcl or the plug-in.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel::cli {

// One option of a subcommand. An option with a value_name takes the next argument (or the text
// after '=') verbatim as its value, even when that text begins with '-' (`--gravity-y -20`).
struct OptionSpec {
    const char *name;        // "--select"
    const char *value_name;  // "NAME", or nullptr for a flag
    const char *help;        // one line for --help
    bool repeatable = false; // may be given more than once; otherwise a second use is refused
    const char *default_text = nullptr;  // the value used when the option is not given, if any
    // For a value that may go on over more arguments (`--material rgb 0.3 0.6 0.2`): how many
    // more the value's first word takes; they are joined to it with single spaces.
    size_t (*more_words)(std::string_view first) = nullptr;
};

// What the parser found: positional arguments in order and each option's values in order (a flag
// has one empty value per use).
struct ParsedArgs {
    std::vector<std::string> positionals;
    std::map<std::string, std::vector<std::string>, std::less<>> values;

    bool has(std::string_view option) const { return values.find(option) != values.end(); }
    // The option's value, or `fallback` when the option was not given.
    std::string value_or(std::string_view option, std::string_view fallback) const;
    // Every value of a repeatable option, in the order given (empty when not given).
    const std::vector<std::string> &all(std::string_view option) const;
};

// Parses `args` (the arguments after the subcommand name) against `specs`. "--" ends the
// options; a lone "-" is positional. Returns false with a message in `error` for an unknown
// option, a missing value, a value given to a flag, or a repeated non-repeatable option.
bool parse_options(std::span<const std::string> args, std::span<const OptionSpec> specs,
                   ParsedArgs &out, std::string &error);

// The "Options:" block of a --help text, one aligned line per option.
std::string format_option_help(std::span<const OptionSpec> specs);

// One option's help as that block shows it: its help line, its default and whether it repeats.
std::string option_help_text(const OptionSpec &spec);

}  // namespace zel::cli
