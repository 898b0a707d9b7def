/*
 * Keeps the offscreen framebuffers that a picture is drawn into and read back from. A frame goes
 * through prepare, begin, the caller's draw calls, resolve, then the reads, with the same GL
 * context current throughout. The size and sample count stored by prepare steer the later steps:
 * they set the viewport and decide whether the reads take the multisample framebuffer's resolved
 * copy or the drawn one itself.
 */
#include "render/gl/gl_target.h"

namespace zel::render {

// The glDelete calls ignore names that are 0, so this also works on a target that holds nothing.
// Zeroing the fields makes the next prepare build afresh.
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
    // Clears an error left by earlier calls, so that the check below sees what these allocations
    // raise.
    glGetError();
    GLuint rb[4];
    glCreateRenderbuffers(4, rb);
    colour_ = rb[0], depth_ = rb[1], resolved_colour_ = rb[2], resolved_depth_ = rb[3];
    // 0 asks for plain single-sample storage: samples 1 gives 0, samples 4 stays 4.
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
        // Leaves nothing half made; with the fields back at 0, a later call tries again.
        release();
        error = "the OpenGL driver cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture" +
                (e == GL_OUT_OF_MEMORY ? " (out of memory)" : "");
        return false;
    }
    width_ = width, height_ = height, samples_ = samples;
    return true;
}

void GlTarget::begin(float r, float g, float b, float a) {
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glViewport(0, 0, width_, height_);
    glClearColor(r, g, b, a);
    glClearDepth(0);
    // glClear skips the depth buffer while the depth mask is off, and earlier drawing may have
    // left it off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlTarget::resolve(bool with_depth) {
    // Without multisampling the reads go straight to draw_fbo_, so there is nothing to copy.
    if (samples_ <= 1) return;
    glBlitNamedFramebuffer(draw_fbo_, resolve_fbo_, 0, 0, width_, height_, 0, 0, width_, height_,
                           GL_COLOR_BUFFER_BIT | (with_depth ? GL_DEPTH_BUFFER_BIT : 0), GL_NEAREST);
}

void GlTarget::read_rgb(uint8_t *out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_framebuffer());
    // Three-byte pixels can end a row off a multiple of 4: 5 pixels are 15 bytes, which alignment
    // 4 would pad to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, out);
}

void GlTarget::read_rgba(uint8_t *out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void GlTarget::read_depth(float *out) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_DEPTH_COMPONENT, GL_FLOAT, out);
}

}  // namespace zel::render
