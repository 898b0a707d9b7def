/*
 * Holds the framebuffers a picture is drawn into, and reads it back. A frame goes through prepare,
 * begin, the draw calls, resolve and read_rgb, in that order. begin fixes the range of rows, and
 * the two steps after drawing work on just those rows, so several targets can each draw a share of
 * one picture.
 */
#include "render/gl/gl_target.h"

#include <algorithm>

namespace zel::render {

// GL ignores the name 0 when deleting, so this also works before the first prepare. Zeroing the
// size makes the next prepare build anew.
void GlTarget::release() {
    const GLuint fbos[] = {draw_fbo_, resolve_fbo_};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {colour_, depth_, resolved_colour_, resolved_depth_};
    glDeleteRenderbuffers(4, rbs);
    draw_fbo_ = resolve_fbo_ = colour_ = depth_ = resolved_colour_ = resolved_depth_ = 0;
    width_ = height_ = samples_ = 0;
}

bool GlTarget::prepare(int width, int height, int samples, std::string &error) {
    if (width == width_ && height == height_ && samples == samples_ && draw_fbo_) return true;
    release();
    glGetError();
    GLuint rb[4];
    glCreateRenderbuffers(4, rb);
    colour_ = rb[0], depth_ = rb[1], resolved_colour_ = rb[2], resolved_depth_ = rb[3];
    // 0 samples asks for plain storage, so a single call serves both cases.
    const GLsizei s = samples > 1 ? samples : 0;
    glNamedRenderbufferStorageMultisample(colour_, s, GL_RGBA8, width, height);
    glNamedRenderbufferStorageMultisample(depth_, s, GL_DEPTH_COMPONENT32F, width, height);
    glNamedRenderbufferStorage(resolved_colour_, GL_RGBA8, width, height);
    glNamedRenderbufferStorage(resolved_depth_, GL_DEPTH_COMPONENT32F, width, height);
    GLuint fb[2];
    glCreateFramebuffers(2, fb);
    draw_fbo_ = fb[0], resolve_fbo_ = fb[1];
    glNamedFramebufferRenderbuffer(draw_fbo_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glNamedFramebufferRenderbuffer(draw_fbo_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    glNamedFramebufferRenderbuffer(resolve_fbo_, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_colour_);
    glNamedFramebufferRenderbuffer(resolve_fbo_, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolved_depth_);
    const GLenum e = glGetError();
    if (e != GL_NO_ERROR || glCheckNamedFramebufferStatus(draw_fbo_, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glCheckNamedFramebufferStatus(resolve_fbo_, GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        error = "the OpenGL driver cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture" +
                (e == GL_OUT_OF_MEMORY ? " (out of memory)" : "");
        return false;
    }
    // Recorded only on success; after a failure the size stays 0 and the next call tries again.
    width_ = width, height_ = height, samples_ = samples;
    return true;
}

// Takes rows [first_row, end_row), a negative end_row meaning up to the top: with height 100, 40
// and -1 give 40 to 100.
void GlTarget::begin(float r, float g, float b, float a, int first_row, int end_row) {
    first_row_ = std::clamp(first_row, 0, height_);
    end_row_ = end_row < 0 ? height_ : std::clamp(end_row, first_row_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    // The viewport spans the whole picture whatever the rows, so a share lands on the same pixels
    // as in a full drawing.
    glViewport(0, 0, width_, height_);
    // The scissor cuts what lies outside the rows before llvmpipe sets it up; inside them every
    // pixel is drawn as without it, except at its very edge, where llvmpipe leaves out some of
    // a pixel's samples: it reaches a little past the rows.
    constexpr int margin = 2;
    glEnable(GL_SCISSOR_TEST);
    // Rows 40 to 60 of 100 give a scissor from 38 to 62. It limits the clear as well, and it stays
    // on after begin.
    const int low = std::max(0, first_row_ - margin), high = std::min(height_, end_row_ + margin);
    glScissor(0, low, width_, high - low);
    glClearColor(r, g, b, a);
    // Cleared to 0, not GL's usual 1: the depth test must let larger values win, or nothing would
    // be drawn.
    glClearDepth(0);
    // glClear obeys the depth mask; left off by earlier drawing, it would keep the old depths.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlTarget::resolve() {
    // With one sample nothing is copied and the picture stays in draw_fbo_.
    if (samples_ <= 1) return;
    glBlitNamedFramebuffer(draw_fbo_, resolve_fbo_, 0, first_row_, width_, end_row_, 0, first_row_, width_, end_row_,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlTarget::read_rgb(uint8_t *out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_framebuffer());
    // Rows of 3-byte pixels are packed without padding: 5 pixels take 15 bytes, where the default
    // alignment would make it 16. `out` needs width * rows * 3 bytes and starts with first_row_,
    // not with row 0.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, first_row_, width_, end_row_ - first_row_, GL_RGB, GL_UNSIGNED_BYTE, out);
}

}  // namespace zel::render
