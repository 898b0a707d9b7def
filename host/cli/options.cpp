/*
 * Reads a subcommand's arguments by its option table and formats the same table as help text.
 * parse_options walks the arguments once, moving its index past each value it takes, and stores
 * the results in ParsedArgs for value_or and all to read. It adds to what `out` already holds, so
 * an option stored by an earlier call counts as a first use. On failure `out` keeps what was read
 * up to that point.
 */
#include "cli/options.h"

#include <algorithm>

namespace zel::cli {

std::string ParsedArgs::value_or(std::string_view option, std::string_view fallback) const {
    // A flag is stored as one empty value, so a flag that was given yields an empty string here,
    // not the fallback. Of several values the last one wins.
    auto it = values.find(option);
    if (it == values.end() || it->second.empty()) return std::string(fallback);
    return it->second.back();
}

const std::vector<std::string> &ParsedArgs::all(std::string_view option) const {
    // One shared empty list, so that a reference can be returned for an option that was not given.
    static const std::vector<std::string> none;
    auto it = values.find(option);
    return it == values.end() ? none : it->second;
}

static const OptionSpec *find_spec(std::span<const OptionSpec> specs, std::string_view name) {
    for (const OptionSpec &s : specs)
        if (name == s.name) return &s;
    return nullptr;
}

bool parse_options(std::span<const std::string> args, std::span<const OptionSpec> specs,
                   ParsedArgs &out, std::string &error) {
    bool options_ended = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            out.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::string name = arg;
        std::string inline_value;
        bool has_inline = false;
        // The split is at the first '=' and only for names with two dashes: "--name=a=b" gives the
        // value "a=b".
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = arg.substr(0, eq);
            inline_value = arg.substr(eq + 1);
            has_inline = true;
        }
        const OptionSpec *spec = find_spec(specs, name);
        if (!spec) {
            error = "unknown option '" + name + "'";
            return false;
        }
        std::string value;
        if (spec->value_name) {
            if (has_inline) {
                value = inline_value;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = "option '" + name + "' needs a value (" + spec->value_name + ")";
                return false;
            }
            // `i` stands on the last argument taken, so args.size() - 1 - i are left. In
            // `--material rgb 0.3 0.6 0.2` it is 1 of 5, which leaves 3, just what rgb takes.
            const size_t more = spec->more_words ? spec->more_words(value) : 0;
            if (more > args.size() - 1 - i) {
                error = "option '" + name + " " + value + "' needs " + std::to_string(more) + " more values";
                return false;
            }
            for (size_t k = 0; k < more; ++k) value += " " + args[++i];
        } else if (has_inline) {
            error = "option '" + name + "' takes no value";
            return false;
        }
        // An empty slot means a first use. Flags are stored too, as an empty string, so that has()
        // finds them.
        auto &slot = out.values[name];
        if (!slot.empty() && !spec->repeatable) {
            error = "option '" + name + "' given more than once";
            return false;
        }
        slot.push_back(std::move(value));
    }
    return true;
}

std::string format_option_help(std::span<const OptionSpec> specs) {
    std::vector<std::string> left;
    // Names are measured before any text is built, so that the help can start two spaces past the
    // longest one.
    size_t width = 0;
    for (const OptionSpec &s : specs) {
        std::string l = s.name;
        if (s.value_name) l += std::string(" ") + s.value_name;
        width = std::max(width, l.size());
        left.push_back(std::move(l));
    }
    std::string text = "Options:\n";
    for (size_t i = 0; i < specs.size(); ++i)
        text += "  " + left[i] + std::string(width - left[i].size() + 2, ' ') + option_help_text(specs[i]) + "\n";
    return text;
}

std::string option_help_text(const OptionSpec &spec) {
    std::string text = spec.help;
    if (spec.default_text) text += std::string(" (default ") + spec.default_text + ")";
    if (spec.repeatable) text += " (repeatable)";
    return text;
}

}  // namespace zel::cli
