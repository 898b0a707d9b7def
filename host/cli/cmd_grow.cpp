// zel grow FILE -o OUT [options]: one final apply of kzel_go on the selected surfaces.
//
// The host knows nothing of hair: each option's text goes verbatim, through the Tcl
// interpreter, to its place among kzel_go's nineteen arguments.
#include "cli/grow_report.h"
#include "commands/materials.h"
#include "commands/scene_objects.h"
#include "cli/session.h"
#include "cli/subcommands.h"
#include "io/model_file.h"
#include "io/text/diagnostics.h"
#include "io/text/direct_write.h"
#include "render/scene_picture.h"
#include "render/trace/strand_width.h"
#include "tcl/eval_words.h"

#include <tcl.h>

#include <array>
#include <iostream>

namespace zel::cli {

namespace {

using host::eval_words;

// An option and the kzel_go argument (1 to 19) that receives its text.
struct GrowArgument {
    // The default text in here is what kzel_go receives when the option is left out, so an entry
    // needs one: kzel_go_texts hands it to value_or unchecked.
    OptionSpec spec;
    // Used directly as an index into the argument texts, where slot 0 holds the command's name, so
    // it must lie within 1 to argument_count and belong to one entry only.
    int position;
};

// Positions 16 and 17 have no entry because kzel_go_texts fills them itself.
constexpr GrowArgument grow_arguments[] = {
    {{"--density", "N", "strands per square unit", false, "1600"}, 1},
    {{"--placement", "PERCENT", "random placement", false, "100"}, 2},
    {{"--segments", "N", "segments per strand", false, "3"}, 3},
    {{"--length", "L", "strand length", false, "0.5"}, 4},
    {{"--length-jitter", "PERCENT", "random length", false, "0"}, 5},
    {{"--thickness", "T", "strand thickness", false, "0.01"}, 6},
    {{"--thickness-jitter", "PERCENT", "random thickness", false, "0"}, 7},
    {{"--sides", "N", "sides per strand: 1 lines, 2 ribbons, 3 or more tubes", false, "1"}, 8},
    {{"--rotate", "N", "randomly rotate strands (0 off)", false, "1"}, 9},
    {{"--direction-jitter", "PERCENT", "random direction", false, "20"}, 10},
    {{"--gravity-x", "G", "gravity along X", false, "0"}, 11},
    {{"--gravity-y", "G", "gravity along Y", false, "20"}, 12},
    {{"--gravity-z", "G", "gravity along Z", false, "0"}, 13},
    {{"--max-strands", "N", "maximum strands", false, "100000"}, 14},
    {{"--root-depth", "D", "root depth", false, "0.01"}, 15},
    {{"--seed", "N", "random seed; 0 for a time-based seed", false, "0"}, 18},
    {{"--remove-duplicates", "FLAG", "remove duplicate roots on shared edges (0 off)", false, "1"}, 19},
};

// Arguments 16 and 17: realtime mode off, and a final apply.
constexpr int realtime_position = 16;
constexpr int preview_position = 17;
// Counts the arguments without the command's name, hence the + 1 on the arrays that hold both. The
// 17 entries above and the two fixed positions add up to it, so a new argument means changing this
// number too.
constexpr int argument_count = 19;

// `--material rgb R G B` takes its three numbers from the next arguments.
constexpr size_t rgb_numbers(std::string_view first) { return first == "rgb" ? 3 : 0; }

// Options that run_grow acts on itself; their texts do not go to kzel_go, so they carry no
// position.
constexpr OptionSpec other_options[] = {
    {"-o", "OUT", "write the scene with the hair to OUT (.ac, .obj, .glb or .gltf); required"},
    {"--select", "NAME", "grow on the polygon surfaces of the objects named NAME (default: all)", true},
    {"--save-settings", nullptr, "write the settings block into the hair object's data field"},
    {"--force", nullptr, "allow OUT to be FILE itself"},
    obj_lines_option,
    {"--material", "M", "the hair's material: NAME, #K, or a colour rgb R G B (0 to 1) or #RRGGBB (default #0)", false,
     nullptr, rgb_numbers},
    {"--render", "PNG", "also draw the result into the picture PNG (iso view, 800x600, hair in light blue unless --material)"},
};

// Joins both tables at compile time into the one list given to the subcommand. The size follows
// the tables, 7 + 17 = 24 entries, so a new row in either needs no change here. The position of a
// grow argument is dropped, since only kzel_go_texts uses it.
constexpr auto make_grow_options() {
    std::array<OptionSpec, std::size(other_options) + std::size(grow_arguments)> all{};
    size_t n = 0;
    for (const OptionSpec &s : other_options) all[n++] = s;
    for (const GrowArgument &a : grow_arguments) all[n++] = a.spec;
    return all;
}
constexpr auto grow_options = make_grow_options();

// The nineteen argument texts of the final apply, from the options or their defaults.
std::array<std::string, argument_count + 1> kzel_go_texts(const ParsedArgs &args) {
    // Starts as 20 empty strings, and the lines below fill each of them: the name, 17 texts from
    // the table and the two fixed ones.
    std::array<std::string, argument_count + 1> texts;
    texts[0] = "kzel_go";
    for (const GrowArgument &a : grow_arguments) texts[size_t(a.position)] = args.value_or(a.spec.name, a.spec.default_text);
    texts[realtime_position] = std::string(1, '0');
    texts[preview_position] = std::string(1, '0');
    return texts;
}

// run_grow takes this list before and after the apply. Comparing pointers finds the new object
// even when several objects share a name.
std::vector<host::Object *> object_list(host::Scene &scene) {
    std::vector<host::Object *> out;
    for (const commands::ObjectInOrder &o : commands::objects_in_order(scene)) out.push_back(o.object);
    return out;
}

// What can be judged from the command line alone is checked before the model is opened, so a
// mistyped option costs no loading. After that the order matters: selection, settings switch and
// material must be in place before kzel_go runs, and the model is saved before the picture is
// drawn.
int run_grow(Invocation &inv) {
    const std::string &file = inv.args.positionals[0];
    if (!inv.args.has("-o")) return inv.usage_error("missing -o OUT");
    const std::string out = inv.args.value_or("-o", "");
    if (out.empty()) return inv.usage_error("-o needs a file name");
    if (std::string why = host::unknown_format_error(out); !why.empty()) return inv.usage_error(why);
    if (inv.args.has("--render"))
        if (std::string why = render::picture_format_error(inv.args.value_or("--render", "")); !why.empty())
            return inv.usage_error(why);
    host::io::ObjLineForm obj_lines{};
    if (std::string why; !obj_line_form(inv.args, obj_lines, why)) return inv.usage_error(why);
    const bool force = inv.args.has("--force");
    if (std::string why = check_output_path(out, file, force); !why.empty()) return inv.fail(why);

    // The hair is grown to be saved: the save's buffers are made ready meanwhile.
    host::io::prepare_direct_write_buffers();
    auto session = open_session(inv, {.model = file, .load_plugin = true, .force = force, .show_progress = true});
    if (!session) return 1;
    session->obj_lines = obj_lines;
    // Receives the name that matched no object, for the error message; the run then ends before
    // anything is grown or written.
    std::string unknown;
    if (!commands::select_by_names(session->scene, inv.args.all("--select"), unknown))
        return inv.fail("no object named '" + unknown + "' in " + file);

    // Has to precede kzel_go, because the hair object and its data field are made during that
    // call.
    if (inv.args.has("--save-settings") &&
        eval_words(session->interp, std::array<std::string, 2>{"kzel_set_save_options", "1"}) != TCL_OK)
        return inv.fail(std::string("kzel_set_save_options: ") + Tcl_GetStringResult(session->interp));

    // Stays empty without --material. Otherwise it is appended to the summary line, for example
    // as: , material #2 "Red" (added).
    std::string material_note;
    if (inv.args.has("--material")) {
        const commands::MaterialChoice choice = commands::choose_material(session->scene, inv.args.value_or("--material", ""));
        if (!choice.ok) return inv.fail(choice.error);
        material_note = ", material #" + std::to_string(choice.index) + " \"" +
                        session->scene.materials[choice.index].name + "\"" + (choice.added ? " (added)" : "");
    }

    // Must be taken right before the apply: an object added between this list and the second one
    // would be mistaken for the hair.
    const std::vector<host::Object *> before = object_list(session->scene);
    const auto texts = kzel_go_texts(inv.args);
    int code = TCL_OK;
    {
        // The inner block ends the progress step as soon as the command returns, before anything
        // is printed; code is declared outside so that it outlives the block.
        ProgressStep step(session->progress.get(), "growing hair");
        code = eval_words(session->interp, texts);
    }
    // Tcl buffers its standard output apart from std::cout, so without this flush text written
    // through Tcl could appear after the summary line. The interpreter's result, read next on
    // failure, is not touched.
    Tcl_Flush(Tcl_GetStdChannel(TCL_STDOUT));
    if (code != TCL_OK) return inv.fail(std::string("kzel_go: ") + Tcl_GetStringResult(session->interp));

    // kzel_go can return TCL_OK without having added an object, so success is judged by the scene
    // and not by the return code alone.
    host::Object *hair = added_object(before, object_list(session->scene));
    if (!hair) return inv.fail("no hair was made; nothing written");
    // Indexes are kzel_go positions: 3 segments, 8 sides, 18 seed. They are the texts as passed to
    // the plug-in, defaults included.
    GrowthSummary summary = summarize_growth(*hair, texts[3], texts[8], texts[18]);

    std::string why;
    // From here on OUT exists: a picture that fails below still gives a failing exit status, but
    // the saved model stays.
    if (!session->save(out, why)) return inv.fail(why);
    std::cout << format_summary(summary) << material_note << "; wrote " << out << "\n";
    if (inv.args.has("--render")) {
        const std::string picture = inv.args.value_or("--render", "");
        // Hair in its own colour unless the user chose one for it.
        render::PictureOptions look{.show_hair = !session->scene.material_chosen, .model_path = file};
        // Line strands as thick as grown, whether or not the settings block was written.
        look.look.strand_width = render::recorded_thickness("// Zel settings\n// Thickness: " + texts[6]).value_or(0);
        std::vector<std::string> notes;
        bool written = false;
        {
            ProgressStep step(session->progress.get(), "drawing " + picture);
            written = render::write_scene_picture(session->scene, look, picture, why, notes);
        }
        // Notes are printed even when drawing failed, ahead of the error. Control bytes are
        // escaped so that they do not reach the terminal raw.
        for (const std::string &note : notes) std::cerr << host::io::escape_control_bytes(note, true) << "\n";
        if (!written) return inv.fail(why);
        std::cout << "wrote " << picture << "\n";
    }
    return 0;
}

}  // namespace

// The two ones are the least and the most positional arguments, which is why run_grow reads
// positionals[0] without checking that it is there.
const Subcommand grow_subcommand = {
    "grow", "FILE -o OUT [options]",
    "grow hair on the selected surfaces with one final apply of the plug-in, and write the result",
    grow_options, 1, 1, run_grow,
    "Each hair option's text is passed verbatim to the plug-in's kzel_go command, which reads\n"
    "and checks it; realtime mode is off and the run is a final apply. The messages the run shows\n"
    "are printed on standard error; a summary line (strands, vertices, surfaces, seed) on\n"
    "standard output. When no hair object is made the exit status is 1 and nothing is written.\n"
    "The hair takes the file's first material unless --material names another: a material's name,\n"
    "#K (the K-th, from 0), or a colour, which is added at the end of the materials unless the\n"
    "file has a material of that colour and the usual look. Quote a '#' in the shell\n"
    "(--material '#2'): at the start of a word it begins a comment.\n"};

}  // namespace zel::cli
