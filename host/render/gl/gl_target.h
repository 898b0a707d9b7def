// Where one context draws a picture: a framebuffer with colour and depth (several samples a
// pixel for smooth edges), and a single-sample one that the samples resolve into and that the
// picture is read from.
#pragma once

#include "render/gl/gl_api.h"

#include <cstdint>
#include <string>

namespace zel::render {

class GlTarget {
public:
    GlTarget() = default;
    ~GlTarget() { release(); }
    GlTarget(const GlTarget &) = delete;
    GlTarget &operator=(const GlTarget &) = delete;

    // Sized for width x height with `samples` a pixel (1: none); kept when nothing changed.
    bool prepare(int width, int height, int samples, std::string &error);
    // Binds the framebuffer and clears it to the colour and the farthest depth (0: depths are
    // reversed, near / distance).
    void begin(float r, float g, float b, float a);
    // Resolves the samples (colour, and depth when `with_depth`) for reading.
    void resolve(bool with_depth);
    // Rows top first (the projection turns y over), tightly packed.
    void read_rgb(uint8_t *out);
    void read_rgba(uint8_t *out);
    void read_depth(float *out);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint read_framebuffer() const { return samples_ > 1 ? resolve_fbo_ : draw_fbo_; }

    GLuint draw_fbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolve_fbo_ = 0, resolved_colour_ = 0, resolved_depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace zel::render
