/*
 * Builds the roff source of the manual page as one string. manual_page writes the fixed sections
 * itself and walks the subcommand table twice, once for the synopsis and once for the detailed
 * sections. Table text passes through roff() on the way in, while the macros and font changes
 * around it are added unescaped.
 */
#include "cli/manual_page.h"

#include "cli/subcommands.h"

namespace zel::cli {
namespace {

// Text as roff reads it: a backslash escaped, '-' as a minus (option names stay copyable), and
// a line that would begin with a control character protected.
std::string roff(const std::string &text) {
    std::string out;
    bool line_start = true;
    for (char c : text) {
        // The zero-width \& keeps a leading dot or quote from being read as a request: ".ac"
        // becomes "\&.ac", while "a.ac" stays as it is.
        if (line_start && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        line_start = c == '\n';
    }
    return out;
}

std::string options_section(std::span<const OptionSpec> options) {
    std::string out;
    for (const OptionSpec &o : options) {
        // .TP takes the next line as the tag and what follows as its indented body, so the name
        // and value share one line: -o with OUT gives \fB\-o\fR \fIOUT\fR.
        out += ".TP\n\\fB" + roff(o.name) + "\\fR";
        if (o.value_name) out += " \\fI" + roff(o.value_name) + "\\fR";
        out += "\n" + roff(option_help_text(o)) + "\n";
    }
    return out;
}

}  // namespace

std::string manual_page(const std::string &version) {
    std::string page = ".TH ZEL 1 \"\" \"zel " + roff(version) + "\" \"User Commands\"\n";
    page += ".SH NAME\nzel \\- grow hair and strands on 3D models with the zel.p plug-in\n";
    // .nf stops line filling, so each command keeps its own line until .fi.
    page += ".SH SYNOPSIS\n.nf\n" + roff(program_usage) + "\n";
    for (const Subcommand *c : subcommand_table()) page += roff(std::string("zel ") + c->name + " " + c->synopsis) + "\n";
    page += ".fi\n.SH DESCRIPTION\n" + roff(program_summary) + "\n";
    page += ".PP\nModel files are read and written by their extension: \\fB.ac\\fR (AC3D), \\fB.obj\\fR (Wavefront OBJ, "
            "with its material library \\fB.mtl\\fR beside it), \\fB.gltf\\fR and \\fB.glb\\fR (glTF 2.0).\n";
    page += ".SH COMMANDS\n";
    for (const Subcommand *c : subcommand_table()) {
        page += ".SS \"" + roff(std::string("zel ") + c->name + " " + c->synopsis) + "\"\n";
        page += roff(c->summary) + "\n";
        page += options_section(c->options);
        // No newline is added before .fi, so the details must end with one; otherwise the request
        // would be printed as text.
        if (c->details) page += ".PP\n.nf\n" + roff(c->details) + ".fi\n";
    }
    page += ".SH \"GLOBAL OPTIONS\"\nEvery command takes these, before or after its name.\n";
    page += options_section(global_options);
    page += ".SH \"EXIT STATUS\"\n0 when the job was done, 1 when it failed (the reason is on standard error, and no file "
            "is written), 2 for a command line that cannot be used.\n";
    page += ".SH FILES\n.TP\n.I zel.p, zel.tcl\nThe plug-in and its dialog, looked for beside \\fBzel\\fR, then in "
            "\\fI../lib/zel/\\fR from it; the same two files go into the AC3D modeller's plug-in folder.\n";
    page += ".SH \"SEE ALSO\"\n\\fIREADME.md\\fR in \\fI/usr/share/doc/zel/\\fR (\\fIPREFIX/share/doc/zel/\\fR for an "
            "installation under another prefix): the model files, the command line and the plug-in in the "
            "modeller, with examples.\n";
    return page;
}

}  // namespace zel::cli
