// The one drawing path of `zel render` and the window: OpenGL through Mesa when a context can
// be had, else the software rasteriser, with the reason said once. The scene is handed over
// once per change; pictures are drawn from it as often as the camera moves.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/render_options.h"

#include <functional>
#include <memory>
#include <string>

namespace zel::render {

class GlRenderer;

class Renderer {
public:
    // Tries OpenGL unless the environment says ZEL_RENDERER=software.
    Renderer();
    ~Renderer();
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    bool uses_gl() const { return gl_ != nullptr; }
    // Why the software rasteriser draws ("" when OpenGL does, or when software was asked for):
    // one line for standard error.
    const std::string &fallback_notice() const { return notice_; }
    // "OpenGL: llvmpipe (...)" or "software rasteriser".
    std::string name() const;

    // Takes the scene. When OpenGL cannot hold it, the software rasteriser draws from here on
    // and fallback_notice() says why. OpenGL keeps a copy of its own, so with `remake` (which
    // makes the same data again) the data is let go once OpenGL has it, and made again only
    // if the software rasteriser must draw after all; without it, the data is kept.
    void set_scene(DrawData data, std::function<void(DrawData &)> remake = {});

    Image draw(const Camera &camera, const RenderOptions &options = {});

private:
    void fall_back(const std::string &why);

    std::unique_ptr<GlRenderer> gl_;
    DrawData data_;
    std::function<void(DrawData &)> remake_;
    std::string notice_;
};

}  // namespace zel::render
