// zel render FILE -o OUT.png [--size WxH] [--view NAME] [--azimuth DEG] [--elevation DEG]:
// a picture of the model, drawn by the host's renderer.
#include "cli/session.h"
#include "cli/subcommands.h"
#include "render/scene_picture.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace zel::cli {

namespace {

// The defaults for --size and --view are repeated in run_render's value_or calls, so change both
// places together. The two angle options have no default, because leaving one out means keeping
// the view's angle.
constexpr OptionSpec render_options[] = {
    {"-o", "OUT.png", "write the picture to OUT.png; required"},
    {"--size", "WxH", "the picture's size in pixels", false, "800x600"},
    {"--view", "NAME", "iso, front, back, left, right, top or bottom", false, "iso"},
    {"--azimuth", "DEG", "turn the eye around the vertical axis (0 front, 90 right); overrides --view"},
    {"--elevation", "DEG", "raise the eye (90 top, -90 bottom); overrides --view"},
};

// Accepts the text only if strtod used all of it: "45" passes and "45deg" does not. An empty text
// needs its own test, since there the end pointer equals the start and would look like a full
// read. strtod also reads "inf" and "nan", which isfinite turns away. `out` is overwritten even
// when the result is false.
bool read_degrees(const std::string &text, double &out) {
    char *end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// Settles the arguments completely before it loads the model, so a mistyped option is reported
// without waiting for a big file.
int run_render(Invocation &inv) {
    const std::string &file = inv.args.positionals[0];
    const std::string out = inv.args.value_or("-o", "");
    if (!inv.args.has("-o")) return inv.usage_error("missing -o OUT.png");
    if (out.empty()) return inv.usage_error("-o needs a file name");

    render::PictureOptions options;
    const std::string size = inv.args.value_or("--size", "800x600");
    // Holds width and height in that order: "640x480" gives 640 and 480. It is empty when the text
    // is not a size within the limits.
    auto wh = render::parse_picture_size(size);
    if (!wh) return inv.usage_error("--size wants WIDTHxHEIGHT from 1x1 to 16384x16384, not '" + size + "'");
    options.width = wh->first;
    options.height = wh->second;
    const std::string view = inv.args.value_or("--view", "iso");
    auto angles = render::view_named(view);
    if (!angles) return inv.usage_error("unknown view '" + view + "'; use " + render::view_names());
    // The view sets both angles first and the loop below then replaces only those given: --view
    // front --azimuth 30 keeps the front view's elevation.
    options.angles = *angles;
    // Pairs each option with a pointer into options.angles, so read_degrees stores straight into
    // the field that the renderer gets.
    for (auto [name, target] : {std::pair{"--azimuth", &options.angles.azimuth}, {"--elevation", &options.angles.elevation}}) {
        if (!inv.args.has(name)) continue;
        const std::string text = inv.args.value_or(name, "");
        if (!read_degrees(text, *target)) return inv.usage_error(std::string(name) + " wants a number of degrees, not '" + text + "'");
    }
    // Tested after the overrides, so it covers the angle that will be used. The azimuth has no
    // limit here beyond being finite.
    if (options.angles.elevation < -90 || options.angles.elevation > 90)
        return inv.usage_error("--elevation must be from -90 to 90");
    // The false stands for "not forced": this command has no --force option.
    if (std::string why = check_output_path(out, file, false); !why.empty()) return inv.fail(why);

    // Drawing needs only the host's scene, so the plug-in is not loaded.
    auto session = open_session(inv, {.model = file, .load_plugin = false});
    if (!session) return 1;
    options.model_path = file;
    std::string error;
    std::vector<std::string> notes;
    const bool written = render::write_scene_picture(session->scene, options, out, error, notes);
    // Shown whether or not the picture was written, so the notes come before a failure message.
    for (const std::string &note : notes) std::cerr << note << "\n";
    if (!written) return inv.fail(error);
    std::cout << "wrote " << out << " (" << options.width << "x" << options.height << ")\n";
    return 0;
}

}  // namespace

const Subcommand render_subcommand = {
    "render", "FILE -o OUT.png [--size WxH] [--view NAME] [--azimuth DEG --elevation DEG]",
    "draw the model into a PNG picture with the host's renderer",
    render_options, 1, 1, run_render,
    "The camera looks at the centre of everything that draws and fits all of it into the\n"
    "picture. Polygons are shaded from their normals in their material colours and textures\n"
    "(found beside FILE as it names them); line surfaces (line hair) are drawn as lines.\n"
    "--azimuth and --elevation start from the --view's angles. Drawing is done by OpenGL\n"
    "(Mesa, no display needed), or by a software rasteriser where OpenGL cannot be had or\n"
    "ZEL_RENDERER=software is set.\n"};

}  // namespace zel::cli
