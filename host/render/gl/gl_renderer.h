// The OpenGL drawing path: a context of its own (EGL, no window), the scene in GL buffers, and
// pictures drawn into a framebuffer and read back. Large scenes are drawn by several contexts
// at once (gl_workers.h). `zel render` and the window both draw through it; it knows nothing
// of the scene's objects or of Tk.
#pragma once

#include "render/camera.h"
#include "render/draw_data.h"
#include "render/image.h"
#include "render/render_options.h"

#include <cstddef>
#include <memory>
#include <string>

namespace zel::render {

class EglContext;
class GlScene;
class GlTarget;
class GlWorkers;
struct GlPrograms;

class GlRenderer {
public:
    // Null with the reason in `error` when no OpenGL 4.5 context can be had. `threads`: how
    // many contexts may draw at once (0: as many as the run's thread count, at most 8).
    // `buffer_bytes`: the largest buffer the scene is held in (0: what the driver handles).
    static std::unique_ptr<GlRenderer> create(std::string &error, int threads = 0, size_t buffer_bytes = 0);
    ~GlRenderer();
    GlRenderer(const GlRenderer &) = delete;
    GlRenderer &operator=(const GlRenderer &) = delete;

    // Replaces the scene; its buffers are built here, once. False with the reason.
    bool set_scene(const DrawData &data, std::string &error);
    // Draws the scene as the camera sees it into a camera.width x camera.height picture.
    bool draw(const Camera &camera, const RenderOptions &options, Image &out, std::string &error);

    // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
    const std::string &name() const { return name_; }
    // How many contexts draw a large scene.
    int threads() const { return threads_; }

private:
    GlRenderer() = default;

    std::unique_ptr<EglContext> context_;
    std::unique_ptr<GlPrograms> programs_;
    std::unique_ptr<GlScene> scene_;
    std::unique_ptr<GlTarget> target_;
    std::unique_ptr<GlWorkers> workers_;  // made for the first large scene
    std::string name_;
    int threads_ = 1;
    int max_size_ = 0, max_samples_ = 0;
};

}  // namespace zel::render
