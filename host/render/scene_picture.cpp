#include "render/scene_picture.h"

#include "render/scene_draw.h"
#include "render/png_file.h"
#include "render/rasteriser.h"

#include <charconv>

namespace zel::render {

render::Image scene_picture(host::Scene &scene, const Camera &camera) {
    render::DrawData data;
    scene_draw_data(scene, SceneDrawStyle{}, data);
    return render::render(data, camera);
}

bool write_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                         std::string &error) {
    render::DrawData data;
    SceneDrawStyle style;
    style.show_hair = options.show_hair;
    scene_draw_data(scene, style, data);
    const render::Camera camera =
        render::fit_camera(render::bounds_of(data), options.angles, options.width, options.height);
    return render::write_png(render::render(data, camera), path, error);
}

std::optional<std::pair<int, int>> parse_picture_size(const std::string &text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char *begin = text.data(), *mid = text.data() + x, *end = text.data() + text.size();
    auto a = std::from_chars(begin, mid, w);
    auto b = std::from_chars(mid + 1, end, h);
    if (a.ec != std::errc() || a.ptr != mid || b.ec != std::errc() || b.ptr != end || x == 0) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{w, h};
}

}  // namespace zel::render
