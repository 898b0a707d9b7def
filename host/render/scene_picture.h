// A picture of a whole scene written as a PNG file: what `zel render` and `zel grow --render`
// make. Materials and textures give the colours; the camera is fitted to everything that draws.
#pragma once

#include "render/camera.h"
#include "render/image.h"
#include "render/textures/texture_set.h"
#include "scene/scene.h"

#include <optional>
#include <string>
#include <vector>

namespace zel::render {

// How a picture is made: traced (strands as round curves with their width, shadows, occlusion)
// or drawn by the window's OpenGL path.
enum class PictureRenderer { trace, gl };

struct PictureLook {
    PictureRenderer renderer = PictureRenderer::trace;
    // The width of line strands whose object carries no settings block, in model units; 0 for
    // a thousandth of the scene's diagonal. A block's recorded thickness always wins.
    double strand_width = 0;
    double taper = 0;  // 0: as wide at the tip as at the root; 1: to a point
    int samples = 8;   // a pixel's samples when traced
};

struct PictureOptions {
    int width = 800;
    int height = 600;
    render::ViewAngles angles{};  // iso
    bool show_hair = false;       // hair in the window's hair colour, not its material's
    std::string model_path;       // textures are looked for beside it; empty: the current folder
    PictureLook look{};
};

// The scene in its own colours and textures as `camera` sees it (the window's File > Render
// Picture). What the user should know on the way (a texture that cannot be read, no OpenGL)
// goes to `notes`, one line each.
render::Image scene_picture(host::Scene &scene, const Camera &camera, TextureSet &textures,
                            std::vector<std::string> &notes, const PictureLook &look = {});

// False with a reason in `error` (the path and why) when the file cannot be written; notes as
// scene_picture's.
bool write_scene_picture(host::Scene &scene, const PictureOptions &options, const std::string &path,
                         std::string &error, std::vector<std::string> &notes);

// Pictures are written as PNG only: the reason when `path` does not end in .png (in any case),
// so that a picture never lands in a file whose name promises another format; else "".
std::string picture_format_error(const std::string &path);

// Reads "WIDTHxHEIGHT" (each from 1 to 16384); nothing when the text is not such a size.
std::optional<std::pair<int, int>> parse_picture_size(const std::string &text);

}  // namespace zel::render
