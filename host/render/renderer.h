// The one drawing path of `zel render` and the window: OpenGL through Mesa when a context can
// be had, else the software rasteriser, with the reason said once. The scene is handed over
// once per change; pictures are drawn from it as often as the camera moves.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/render_options.h"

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
    // and fallback_notice() says why.
    void set_scene(DrawData data);
    const DrawData &scene() const { return data_; }

    Image draw(const Camera &camera, const RenderOptions &options = {});

private:
    void fall_back(const std::string &why);

    std::unique_ptr<GlRenderer> gl_;
    DrawData data_;
    std::string notice_;
};

}  // namespace zel::render
