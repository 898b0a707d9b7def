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
    // Binds the framebuffer, limits drawing to the rows [first_row, end_row) (all by default)
    // and clears them to the colour and the farthest depth (0: depths are reversed,
    // near / distance). Row 0 is the picture's top: the projection turns y over.
    void begin(float r, float g, float b, float a, int first_row = 0, int end_row = -1);
    // Resolves the samples of those rows for reading.
    void resolve();
    // Those rows, top first, tightly packed.
    void read_rgb(uint8_t *out);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint read_framebuffer() const { return samples_ > 1 ? resolve_fbo_ : draw_fbo_; }

    GLuint draw_fbo_ = 0, colour_ = 0, depth_ = 0;
    GLuint resolve_fbo_ = 0, resolved_colour_ = 0, resolved_depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int first_row_ = 0, end_row_ = 0;
};

}  // namespace zel::render
