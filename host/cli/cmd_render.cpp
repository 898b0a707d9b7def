// zel render FILE -o OUT.png [--size WxH] [--view NAME] [--azimuth DEG] [--elevation DEG]
// [--renderer trace|gl] [--strand-width W] [--taper T] [--samples N]: a picture of the model,
// traced (or drawn with OpenGL).
#include "cli/session.h"
#include "cli/subcommands.h"
#include "io/text/diagnostics.h"
#include "render/scene_picture.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace zel::cli {

namespace {

// The defaults of --size, --view and --renderer are repeated as fallback texts in run_render and
// read_look, so change both places together. --taper and --samples are read only when given;
// otherwise the starting values of PictureLook apply.
constexpr OptionSpec render_options[] = {
    {"-o", "OUT.png", "write the picture to OUT.png; required"},
    {"--size", "WxH", "the picture's size in pixels", false, "800x600"},
    {"--view", "NAME", "iso, front, back, left, right, top or bottom", false, "iso"},
    {"--azimuth", "DEG", "turn the eye around the vertical axis (0 front, 90 right); overrides --view"},
    {"--elevation", "DEG", "raise the eye (90 top, -90 bottom); overrides --view"},
    {"--renderer", "NAME", "trace (strands with their width, shadows) or gl (the window's OpenGL drawing)", false, "trace"},
    {"--strand-width", "W", "width of line strands without a settings block, in model units (default: the scene's diagonal / 1000)"},
    {"--taper", "T", "strands narrow from root to tip by this share, from 0 (none) to 1 (to a point)", false, "0"},
    {"--samples", "N", "samples a pixel when traced, from 1 to 256", false, "8"},
};

// Accepts the text only if strtod consumes all of it: "12.5" reads, "12px" stops at the p and
// fails. The empty text needs its own test, since there the end equals the start and it would pass
// as 0. isfinite turns away "inf", "nan" and overflowing input such as "1e999". On failure out may
// already be overwritten, so callers must give up then.
bool read_number(const std::string &text, double &out) {
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// The options of the picture's look; "" when they read, else what is wrong.
std::string read_look(const ParsedArgs &args, render::PictureLook &look) {
    // For trace nothing is assigned, so look keeps the renderer it started with.
    const std::string renderer = args.value_or("--renderer", "trace");
    if (renderer == "gl")
        look.renderer = render::PictureRenderer::gl;
    else if (renderer != "trace")
        return "--renderer wants trace or gl, not '" + renderer + "'";
    if (args.has("--strand-width")) {
        const std::string text = args.value_or("--strand-width", "");
        // The number is compared only if it was read, as || stops at the first true part. Zero is
        // refused along with negative widths.
        if (!read_number(text, look.strand_width) || !(look.strand_width > 0))
            return "--strand-width wants a width above 0, not '" + text + "'";
    }
    if (args.has("--taper")) {
        const std::string text = args.value_or("--taper", "");
        // Both ends are allowed: 0 keeps the full width and 1 narrows to a point.
        if (!read_number(text, look.taper) || look.taper < 0 || look.taper > 1)
            return "--taper wants a number from 0 to 1, not '" + text + "'";
    }
    if (args.has("--samples")) {
        const std::string text = args.value_or("--samples", "");
        double n = 0;
        // Read as a double, so "8.0" and "1e2" count as 8 and 100, while "2.5" fails because its
        // floor is 2. The range test comes before the conversion to int below, which therefore
        // gets a whole number that fits.
        if (!read_number(text, n) || n != std::floor(n) || n < 1 || n > 256)
            return "--samples wants a whole number from 1 to 256, not '" + text + "'";
        look.samples = int(n);
    }
    return "";
}

// All options are checked before the session is opened, so a wrong one is reported without loading
// the model. Bad option values go to usage_error; a refused output path and failures while drawing
// go to fail.
int run_render(Invocation &inv) {
    const std::string &file = inv.args.positionals[0];
    const std::string out = inv.args.value_or("-o", "");
    if (!inv.args.has("-o")) return inv.usage_error("missing -o OUT.png");
    if (out.empty()) return inv.usage_error("-o needs a file name");
    if (std::string why = render::picture_format_error(out); !why.empty()) return inv.usage_error(why);

    render::PictureOptions options;
    const std::string size = inv.args.value_or("--size", "800x600");
    auto wh = render::parse_picture_size(size);
    if (!wh) return inv.usage_error("--size wants WIDTHxHEIGHT from 1x1 to 16384x16384, not '" + size + "'");
    options.width = wh->first;
    options.height = wh->second;
    const std::string view = inv.args.value_or("--view", "iso");
    auto angles = render::view_named(view);
    if (!angles) return inv.usage_error("unknown view '" + view + "'; use " + render::view_names());
    // The view sets both angles first and the loop below replaces only those given: --view top
    // --azimuth 90 changes the azimuth and keeps the elevation of top.
    options.angles = *angles;
    // Each option is paired with a pointer into options.angles, so read_number writes straight
    // into the angle that will be used.
    for (auto [name, target] : {std::pair{"--azimuth", &options.angles.azimuth}, {"--elevation", &options.angles.elevation}}) {
        if (!inv.args.has(name)) continue;
        const std::string text = inv.args.value_or(name, "");
        if (!read_number(text, *target)) return inv.usage_error(std::string(name) + " wants a number of degrees, not '" + text + "'");
    }
    // Tested after the loop, so it covers the final elevation. The azimuth has no such limit: 450
    // is accepted here.
    if (options.angles.elevation < -90 || options.angles.elevation > 90)
        return inv.usage_error("--elevation must be from -90 to 90");
    if (std::string why = read_look(inv.args, options.look); !why.empty()) return inv.usage_error(why);
    // This subcommand has no --force option, so the last argument is fixed to false.
    if (std::string why = check_output_path(out, file, false); !why.empty()) return inv.fail(why);

    // Drawing needs only the model, so the plug-in is not loaded.
    auto session = open_session(inv, {.model = file, .load_plugin = false});
    if (!session) return 1;
    // Textures are looked up beside the model file, so the drawing code needs its path as well as
    // the scene.
    options.model_path = file;
    std::string error;
    std::vector<std::string> notes;
    const bool written = render::write_scene_picture(session->scene, options, out, error, notes);
    // Printed before the result is tested, so the notes also show when no picture was written.
    for (const std::string &note : notes) std::cerr << host::io::escape_control_bytes(note, true) << "\n";
    if (!written) return inv.fail(error);
    std::cout << "wrote " << out << " (" << options.width << "x" << options.height << ")\n";
    return 0;
}

}  // namespace

// Exactly one positional argument is asked for, which run_render relies on when it reads
// positionals[0].
const Subcommand render_subcommand = {
    "render", "FILE -o OUT.png [--size WxH] [--view NAME] [--azimuth DEG --elevation DEG] [look options]",
    "draw the model into a PNG picture: ray traced, or with OpenGL",
    render_options, 1, 1, run_render,
    "The camera looks at the centre of everything that draws and fits all of it into the\n"
    "picture. --azimuth and --elevation start from the --view's angles.\n"
    "The picture is ray traced on every core (Embree): polygons in their material colours and\n"
    "textures (found beside FILE as it names them), line strands (line hair) as round fibres,\n"
    "lit by a sun 50 degrees high and 45 degrees to the viewer's left, with shadows, and by the\n"
    "sky with ambient occlusion. A hair object that carries the plug-in's settings block draws\n"
    "its strands with the recorded thickness as their width; other line surfaces take\n"
    "--strand-width. Every thread count gives the same picture, bit for bit.\n"
    "--renderer gl draws as the window does, with OpenGL (Mesa, no display needed), or with a\n"
    "software rasteriser where OpenGL cannot be had or ZEL_RENDERER=software is set; there\n"
    "line strands are one pixel wide.\n"};

}  // namespace zel::cli
