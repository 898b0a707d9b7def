#include "render/gl/gl_renderer.h"

#include "render/gl/egl_context.h"
#include "render/gl/gl_api.h"
#include "render/gl/gl_programs.h"
#include "render/gl/gl_scene.h"

#include <algorithm>

namespace zel::render {

namespace {

// The camera as one matrix (column major), for reversed depth: the picture's depth is
// near / distance, 1 at the near plane and falling towards 0 far away, so that a 32-bit float
// depth buffer keeps its precision at every distance. Rows come out top first, as pictures keep
// them, because y is turned over.
void clip_from_world(const Camera &c, float out[16]) {
    const double w = c.width, h = c.height;
    double row[4][4];
    for (int i = 0; i < 3; ++i) {
        row[0][i] = 2 * c.focal / w * c.right[i] + (2 * c.centre_x / w - 1) * c.forward[i];
        row[1][i] = -(2 * c.focal / h * c.up[i] + (1 - 2 * c.centre_y / h) * c.forward[i]);
        row[2][i] = 0;
        row[3][i] = c.forward[i];
    }
    for (int r = 0; r < 4; ++r)
        row[r][3] = -(row[r][0] * c.eye[0] + row[r][1] * c.eye[1] + row[r][2] * c.eye[2]);
    row[2][3] = c.near;
    for (int col = 0; col < 4; ++col)
        for (int r = 0; r < 4; ++r) out[col * 4 + r] = float(row[r][col]);
}

bool gl_failed(const char *what, std::string &error) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return false;
    error = std::string(what) + (e == GL_OUT_OF_MEMORY ? ": the OpenGL driver ran out of memory"
                                                       : ": GL error " + std::to_string(e));
    return true;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string &error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer);
    r->context_ = EglContext::create(error);
    if (!r->context_) return nullptr;
    r->name_ = r->context_->renderer_name();
    r->programs_ = std::make_unique<GlPrograms>();
    if (!make_programs(*r->programs_, error)) return nullptr;
    r->scene_ = std::make_unique<GlScene>();
    GLint size = 0, samples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    r->max_size_ = size;
    r->max_samples_ = samples;
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    if (gl_failed("cannot set up OpenGL", error)) return nullptr;
    return r;
}

GlRenderer::~GlRenderer() {
    if (!context_ || !context_->make_current()) return;
    scene_.reset();
    if (programs_) delete_programs(*programs_);
    const GLuint fbos[] = {draw_fbo_, resolve_fbo_};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {colour_, depth_, resolved_};
    glDeleteRenderbuffers(3, rbs);
}

bool GlRenderer::set_scene(const DrawData &data, std::string &error) {
    if (!context_->make_current()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    return scene_->upload(data, error);
}

bool GlRenderer::prepare_framebuffer(int width, int height, int samples, std::string &error) {
    if (width == width_ && height == height_ && samples == samples_ && draw_fbo_) return true;
    const GLuint fbos[] = {draw_fbo_, resolve_fbo_};
    glDeleteFramebuffers(2, fbos);
    const GLuint rbs[] = {colour_, depth_, resolved_};
    glDeleteRenderbuffers(3, rbs);
    draw_fbo_ = resolve_fbo_ = colour_ = depth_ = resolved_ = 0;
    width_ = height_ = samples_ = 0;

    GLuint ids[3];
    glGenRenderbuffers(3, ids);
    colour_ = ids[0], depth_ = ids[1], resolved_ = ids[2];
    const GLsizei s = samples > 1 ? samples : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT32F, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, resolved_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint f[2];
    glGenFramebuffers(2, f);
    draw_fbo_ = f[0], resolve_fbo_ = f[1];
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (gl_failed("cannot make the picture's framebuffer", error)) return false;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the OpenGL driver cannot draw a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    width_ = width, height_ = height, samples_ = samples;
    return true;
}

bool GlRenderer::draw(const Camera &camera, const RenderOptions &options, Image &out, std::string &error) {
    if (!context_->make_current()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    const int width = camera.width, height = camera.height;
    if (width < 1 || height < 1 || width > max_size_ || height > max_size_) {
        error = "the OpenGL driver draws pictures of at most " + std::to_string(max_size_) + " pixels a side";
        return false;
    }
    // Smooth edges cost memory by the sample; very large pictures go without.
    int samples = std::clamp(options.samples, 1, std::max(1, max_samples_));
    if (double(width) * height * samples > 64.0 * 1024 * 1024) samples = 1;
    if (!prepare_framebuffer(width, height, samples, error)) return false;

    glBindFramebuffer(GL_FRAMEBUFFER, draw_fbo_);
    glViewport(0, 0, width, height);
    glClearColor(options.background.r, options.background.g, options.background.b, 1);
    glClearDepth(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDisable(GL_CULL_FACE);  // every surface shows from both sides

    float matrix[16];
    clip_from_world(camera, matrix);
    double l[3];
    light_direction(camera.forward, camera.up, camera.right, l);
    const auto common = [&](const GlProgram &p) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.clip_from_world, 1, GL_FALSE, matrix);
        glUniform3f(p.light, float(l[0]), float(l[1]), float(l[2]));
        glUniform1f(p.ambient, options.ambient);
    };

    common(programs_->triangles);
    glUniform1i(programs_->triangles.picture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(scene_->triangle_array());
    for (const GlScene::Run &run : scene_->runs()) {
        glUniform1i(programs_->triangles.textured, run.texture != 0);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawElements(GL_TRIANGLES, run.count, GL_UNSIGNED_INT, reinterpret_cast<void *>(run.first * sizeof(uint32_t)));
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    if (scene_->line_indices() > 0) {
        common(programs_->lines);
        glUniform1f(programs_->lines.depth_bias, options.line_depth_bias);
        glBindVertexArray(scene_->line_array());
        glDrawElements(GL_LINES, scene_->line_indices(), GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);

    // Resolve the samples, then read the rows (top first, as drawn) straight into the picture.
    GLuint read_from = draw_fbo_;
    if (samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        read_from = resolve_fbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_from);
    out = Image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, out.rgb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return !gl_failed("cannot draw the picture", error);
}

}  // namespace zel::render
