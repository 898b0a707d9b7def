/*
 * Turns a scene into a picture, either returned as an image or written to a PNG file. Both ways
 * first flatten the scene into draw data and collect texture warnings, then hand the data to one
 * shared step that traces it or draws it with OpenGL. The camera is the difference: the image path
 * is given one, while the file path fits one to the bounds of the data. Notes gather what the user
 * should know without failing the picture; `error` is for a file that was not written.
 */
#include "render/scene_picture.h"

#include "render/draw_sizes.h"
#include "render/png_file.h"
#include "render/render_options.h"
#include "render/renderer.h"
#include "render/scene_draw.h"
#include "render/trace/key_light.h"
#include "render/trace/strand_width.h"
#include "render/trace/trace_scene.h"
#include "render/trace/tracer.h"
#include "threads/thread_count.h"

#include <cctype>
#include <charconv>

namespace zel::render {

namespace {

// Takes the draw data by value, so callers move it in and must not use theirs afterwards.
Image draw_with_gl(DrawData data, const Camera &camera, std::vector<std::string> &notes) {
    Renderer renderer;
    renderer.set_scene(std::move(data));
    Image picture = renderer.draw(camera);
    if (!renderer.fallback_notice().empty()) notes.push_back(renderer.fallback_notice());
    return picture;
}

// The materials' highlights and glow, by their colour.
std::vector<trace::SurfaceFinish> material_finishes(const host::Scene &scene) {
    std::vector<trace::SurfaceFinish> out;
    for (const host::Material &m : scene.materials) {
        trace::SurfaceFinish f;
        // This colour stays in 8-bit form, as it is what a finish is matched by; the highlight and
        // glow below are converted to linear light.
        f.colour = to_rgba8({m.rgb[0], m.rgb[1], m.rgb[2]});
        // The scale is applied after the conversion, so it scales light and not the stored sRGB
        // value: a specular of 1 becomes 1 in linear light, then 0.5.
        const auto linear = [](const float c[3], float scale) {
            return trace::V3{trace::linear_from_srgb(c[0]), trace::linear_from_srgb(c[1]), trace::linear_from_srgb(c[2])} *
                   scale;
        };
        // A modeller's specular of 1 is a mirror-bright highlight; a picture wants it softer.
        f.specular = linear(m.spec, 0.5f);
        f.exponent = m.shi;
        f.emission = linear(m.emis, 1.0f);
        out.push_back(f);
    }
    return out;
}

Image draw_picture(host::Scene &scene, DrawData data, const Camera &camera, const PictureLook &look,
                   std::vector<std::string> &notes) {
    // The data is moved only on paths that return at once; the tracing path below still needs it
    // whole, as it may yet fall back to OpenGL.
    if (look.renderer == PictureRenderer::gl) return draw_with_gl(std::move(data), camera, notes);
    // Zero or less means no width was asked for, and the default then comes from the size of what
    // draws.
    const double width = look.strand_width > 0 ? look.strand_width : default_strand_width(bounds_of(data));
    const std::vector<StrandGroup> groups = strand_groups(scene, data.strips.size(), width);
    const int threads = run_thread_count();
    std::string error;
    trace::SceneSettings settings{.taper = look.taper, .threads = threads, .finishes = material_finishes(scene)};
    auto traced = trace::TraceScene::build(data, groups, settings, error);
    // A scene that cannot be built for tracing still gives a picture: the reason becomes a note
    // and OpenGL draws the same data.
    if (!traced) {
        notes.push_back("zel: cannot trace the picture (" + error + "); drawn with OpenGL instead");
        return draw_with_gl(std::move(data), camera, notes);
    }
    trace::TraceOptions options;
    options.samples = look.samples;
    options.threads = threads;
    // The light is derived from the camera, so it has to be set for each view before tracing.
    trace::key_light_direction(camera, options.light);
    return trace::trace_picture(*traced, camera, options);
}

}  // namespace

render::Image scene_picture(host::Scene &scene, const Camera &camera, TextureSet &textures,
                            std::vector<std::string> &notes, const PictureLook &look) {
    render::DrawData data;
    scene_draw_data(scene, SceneDrawStyle{}, data, &textures);
    // Drawing the scene is what asks for the textures, so the warnings are complete only after it.
    // Taking them empties the list, and a set kept for several pictures does not repeat them.
    for (std::string &w : textures.take_warnings()) notes.push_back(std::move(w));
    return draw_picture(scene, std::move(data), camera, look, notes);
}

namespace {

bool draw_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                        std::string &error, std::vector<std::string> &notes) {
    render::DrawData data;
    SceneDrawStyle style;
    style.show_hair = options.show_hair;
    TextureSet textures(options.model_path);
    scene_draw_data(scene, style, data, &textures);
    for (std::string &w : textures.take_warnings()) notes.push_back(std::move(w));
    // The camera needs the bounds of the data, so it is fitted before the data is moved away
    // below.
    const render::Camera camera =
        render::fit_camera(render::bounds_of(data), options.angles, options.width, options.height);
    return render::write_png(draw_picture(scene, std::move(data), camera, options.look, notes), path, error);
}

}  // namespace

bool write_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                         std::string &error, std::vector<std::string> &notes) {
    // The name is checked before any work, so a wrong extension costs no rendering. The assignment
    // also clears an old error when the name is good.
    if (error = picture_format_error(path); !error.empty()) return false;
    try {
        // Running out of room or memory becomes a reason in `error`; other exceptions pass through
        // to the caller.
        return draw_scene_picture(scene, options, path, error, notes);
    } catch (const TooLargeToDraw &e) {
        error = e.what();
    } catch (const std::bad_alloc &) {
        error = no_memory_to_draw;
    }
    return false;
}

std::string picture_format_error(const std::string &path) {
    // Looking for a dot or a slash together keeps a dot in a folder's name from counting: in
    // "out.d/picture" the last match is the slash, so there is no extension. "shots/a.PNG" gives
    // ".PNG", which is lowered below and accepted.
    const size_t dot = path.find_last_of("./");
    std::string extension = dot == std::string::npos || path[dot] != '.' ? "" : path.substr(dot);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // may hold in a non-ASCII name.
    for (char &c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".png") return "";
    return path + ": pictures are written as PNG; give the file a .png name";
}

std::optional<std::pair<int, int>> parse_picture_size(const std::string &text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char *begin = text.data(), *mid = text.data() + x, *end = text.data() + text.size();
    auto a = std::from_chars(begin, mid, w);
    auto b = std::from_chars(mid + 1, end, h);
    // Both numbers must use up their whole part: "800x600" stops exactly at the x and at the end,
    // while "800x600px" leaves text over and is refused, as are a missing number and one too large
    // for an int.
    if (a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != end || x == 0) return std::nullopt;
    // std::from_chars accepts a minus sign, so "-5x10" gets this far and is refused here.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace zel::render
