// The OpenGL drawing path: a context of its own (EGL, no window), the scene in GL buffers, and
// pictures drawn into a framebuffer and read back. `zel render` and the window both draw
// through it; it knows nothing of the scene's objects or of Tk.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/render_options.h"

#include <memory>
#include <string>

namespace zel::render {

class EglContext;
class GlScene;
struct GlPrograms;

class GlRenderer {
public:
    // Null with the reason in `error` when no OpenGL 4.5 context can be had.
    static std::unique_ptr<GlRenderer> create(std::string &error);
    ~GlRenderer();
    GlRenderer(const GlRenderer &) = delete;
    GlRenderer &operator=(const GlRenderer &) = delete;

    // Replaces the scene; its buffers are built here, once. False with the reason.
    bool set_scene(const DrawData &data, std::string &error);
    // Draws the scene as the camera sees it into a camera.width x camera.height picture.
    bool draw(const Camera &camera, const RenderOptions &options, Image &out, std::string &error);

    // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
    const std::string &name() const { return name_; }

private:
    GlRenderer() = default;
    bool prepare_framebuffer(int width, int height, int samples, std::string &error);

    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlPrograms> programs_;
    std::unique_ptr<GlScene> scene_;
    std::string name_;
    // The framebuffer drawn into (multisampled when samples > 1) and the one read from.
    unsigned draw_fbo_ = 0, colour_ = 0, depth_ = 0;
    unsigned resolve_fbo_ = 0, resolved_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int max_size_ = 0, max_samples_ = 0;
};

}  // namespace zel::render
