/*
 * Turns a scene into draw data, then a picture, then optionally a PNG file. Both entry points
 * flatten the scene, pass on texture warnings and hand the data to draw_picture(), which sets up a
 * Renderer for that one picture. Notes are appended, so texture warnings come before any OpenGL
 * notice.
 */
#include "render/scene_picture.h"

#include "render/scene_draw.h"
#include "render/png_file.h"
#include "render/renderer.h"

#include <charconv>

namespace zel::render {

namespace {

Image draw_picture(DrawData data, const Camera &camera, std::vector<std::string> &notes) {
    Renderer renderer;
    renderer.set_scene(std::move(data));
    Image picture = renderer.draw(camera);
    // Asked only after drawing, since draw() can still set the notice.
    if (!renderer.fallback_notice().empty()) notes.push_back(renderer.fallback_notice());
    return picture;
}

}  // namespace

render::Image scene_picture(host::Scene &scene, const Camera &camera, TextureSet &textures,
                            std::vector<std::string> &notes) {
    render::DrawData data;
    scene_draw_data(scene, SceneDrawStyle{}, data, &textures);
    for (std::string &w : textures.take_warnings()) notes.push_back(std::move(w));
    return draw_picture(std::move(data), camera, notes);
}

bool write_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                         std::string &error, std::vector<std::string> &notes) {
    render::DrawData data;
    SceneDrawStyle style;
    style.show_hair = options.show_hair;
    TextureSet textures(options.model_path);
    scene_draw_data(scene, style, data, &textures);
    for (std::string &w : textures.take_warnings()) notes.push_back(std::move(w));
    // The bounds are taken while data is still whole; the next statement moves it away.
    const render::Camera camera =
        render::fit_camera(render::bounds_of(data), options.angles, options.width, options.height);
    return render::write_png(draw_picture(std::move(data), camera, notes), path, error);
}

std::optional<std::pair<int, int>> parse_picture_size(const std::string &text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char *begin = text.data(), *mid = text.data() + x, *end = text.data() + text.size();
    auto a = std::from_chars(begin, mid, w);
    auto b = std::from_chars(mid + 1, end, h);
    // Each number must fill its side of the first 'x': "800x600" gives 800 and 600, but
    // "800x600x2" stops at the second 'x', short of the end, and is refused. Empty sides and int
    // overflow come back as errors.
    if (a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != end || x == 0) return std::nullopt;
    // from_chars accepts a minus sign, so "-5x600" gets this far and is refused here.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace zel::render
