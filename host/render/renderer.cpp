/*
 * Chooses between OpenGL and the software rasteriser, with gl_ being null as the sign for
 * software. Losing OpenGL at start or while taking a scene is permanent; failing a single picture
 * is not.
 */
#include "render/renderer.h"

#include "render/gl/gl_renderer.h"
#include "render/rasteriser.h"

#include <cstdlib>
#include <cstring>

namespace zel::render {

Renderer::Renderer() {
    const char *choice = std::getenv("ZEL_RENDERER");
    // Leaves the notice empty, as software was asked for.
    if (choice != nullptr && std::strcmp(choice, "software") == 0) return;
    std::string error;
    gl_ = GlRenderer::create(error);
    if (!gl_) fall_back(error);
}

Renderer::~Renderer() = default;

void Renderer::fall_back(const std::string &why) {
    gl_.reset();
    notice_ = "zel: no OpenGL drawing (" + why + "); the built-in software rasteriser draws instead";
}

std::string Renderer::name() const { return gl_ ? "OpenGL: " + gl_->name() : "software rasteriser"; }

void Renderer::set_scene(DrawData data, std::function<void(DrawData &)> remake) {
    data_ = std::move(data);
    remake_ = std::move(remake);
    std::string error;
    if (gl_ && !gl_->set_scene(data_, error)) fall_back(error);
    // Tests gl_ again because fall_back() may just have cleared it, and then data_ is the only
    // scene left to draw.
    if (gl_ && remake_) data_.clear();
}

Image Renderer::draw(const Camera &camera, const RenderOptions &options) {
    if (gl_) {
        Image out;
        std::string error;
        // gl_ survives a failure here, so the next picture tries OpenGL again.
        if (gl_->draw(camera, options, out, error)) return out;
        // A picture too large for the driver, say: this one is drawn in software.
        if (notice_.empty()) notice_ = "zel: OpenGL cannot draw this picture (" + error + "); drawn in software";
        if (remake_) {
            DrawData data;
            remake_(data);
            return render(data, camera, options);
        }
    }
    return render(data_, camera, options);
}

}  // namespace zel::render
