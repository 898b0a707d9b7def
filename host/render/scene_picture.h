// A picture of a whole scene written as a PNG file: what `zel render` and `zel grow --render`
// make. Materials give the colours; the camera is fitted to everything that draws.
#pragma once

#include "render/camera.h"
#include "render/image.h"
#include "scene/scene.h"

#include <optional>
#include <string>

namespace zel::render {

struct PictureOptions {
    int width = 800;
    int height = 600;
    render::ViewAngles angles{};  // iso
    bool show_hair = false;       // hair in the window's hair colour, not its material's
};

// The scene in its own colours as `camera` sees it (the window's File > Render Picture).
render::Image scene_picture(host::Scene &scene, const Camera &camera);

// False with a reason in `error` (the path and why) when the file cannot be written.
bool write_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                         std::string &error);

// Reads "WIDTHxHEIGHT" (each from 1 to 16384); nothing when the text is not such a size.
std::optional<std::pair<int, int>> parse_picture_size(const std::string &text);

}  // namespace zel::render
