#include "render/gl/gl_renderer.h"

#include "render/gl/egl_context.h"
#include "render/gl/gl_api.h"
#include "render/gl/gl_draw_calls.h"
#include "render/gl/gl_programs.h"
#include "render/gl/gl_scene.h"
#include "render/gl/gl_target.h"
#include "render/gl/gl_workers.h"
#include "threads/thread_count.h"

#include <algorithm>

namespace zel::render {

namespace {

// Below this many segments one context draws: the others would wait on their start and the
// join more than they gain.
constexpr size_t primitives_for_workers = 200000;
constexpr int most_workers = 8;
// What the workers' framebuffers may take together: each has the whole picture (its samples'
// colour and depth, and the resolved ones), so a very large picture is drawn by fewer.
constexpr double worker_frame_bytes = 1024.0 * 1024 * 1024;

// llvmpipe sets up lines on the thread that draws them, and that is what a scene of line hair
// waits for: several contexts set up a share each. Triangles it sets up quickly and rasterises
// on one pool of threads that all contexts share, so more contexts only add framebuffers to
// clear, read and join.
bool worth_workers(const std::vector<DrawCall> &calls) {
    size_t segments = 0, triangles = 0;
    for (const DrawCall &c : calls) (c.lines ? segments : triangles) += size_t(c.count) / (c.lines ? 2 : 3);
    return segments >= primitives_for_workers && segments >= triangles;
}

// The size of the buffers a large scene is held in. OpenGL names no largest buffer; the
// largest it lets a shader read as storage is the driver's own measure of what it handles
// (128 MiB on llvmpipe), kept within sensible bounds.
size_t largest_buffer() {
    GLint64 storage = 0;
    glGetInteger64v(GL_MAX_SHADER_STORAGE_BLOCK_SIZE, &storage);
    constexpr GLint64 least = GLint64(16) << 20, most = GLint64(256) << 20;
    return size_t(std::clamp(storage, least, most));
}

bool gl_failed(const char *what, std::string &error) {
    const GLenum e = glGetError();
    if (e == GL_NO_ERROR) return false;
    error = std::string(what) + (e == GL_OUT_OF_MEMORY ? ": the OpenGL driver ran out of memory"
                                                       : ": GL error " + std::to_string(e));
    return true;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string &error, int threads, size_t buffer_bytes) {
    std::unique_ptr<GlRenderer> r(new GlRenderer);
    r->context_ = EglContext::create(error);
    if (!r->context_) return nullptr;
    r->name_ = r->context_->renderer_name();
    r->programs_ = std::make_unique<GlPrograms>();
    if (!make_programs(*r->programs_, error)) return nullptr;
    r->scene_ = std::make_unique<GlScene>(buffer_bytes > 0 ? buffer_bytes : largest_buffer());
    r->target_ = std::make_unique<GlTarget>();
    GLint size = 0, samples = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &size);
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    r->max_size_ = size;
    r->max_samples_ = samples;
    r->threads_ = std::clamp(threads > 0 ? threads : run_thread_count(), 1, most_workers);
    if (gl_failed("cannot set up OpenGL", error)) return nullptr;
    return r;
}

GlRenderer::~GlRenderer() {
    workers_.reset();  // their contexts share this one's objects
    if (!context_ || !context_->make_current()) return;
    scene_.reset();
    target_.reset();
    if (programs_) delete_programs(*programs_);
}

bool GlRenderer::set_scene(const DrawData &data, std::string &error) {
    if (!context_->make_current()) {
        error = "the OpenGL context cannot be made current";
        return false;
    }
    return scene_->upload(data, error);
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
    const FrameUniforms frame = frame_uniforms(camera, options);
    const std::vector<DrawCall> calls = thin_calls(scene_->calls(), options.max_primitives);

    const double frame_bytes = double(width) * height * (8.0 * samples + 8.0);
    const int fit = int(std::min<double>(threads_, worker_frame_bytes / frame_bytes));
    if (fit > 1 && worth_workers(calls)) {
        if (!workers_) {
            workers_ = GlWorkers::create(threads_, *context_, *scene_, error);
            if (!workers_) {
                threads_ = 1;  // one context draws from now on
                if (!context_->make_current()) return false;
            }
        }
        if (workers_)
            return workers_->draw(calls, frame, width, height, samples, options.background, size_t(fit), out, error);
    }

    if (!target_->prepare(width, height, samples, error)) return false;
    target_->begin(options.background.r, options.background.g, options.background.b, 1);
    issue_calls(calls, *programs_, frame, scene_->arrays());
    target_->resolve();
    out = Image(width, height);
    target_->read_rgb(out.rgb.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return !gl_failed("cannot draw the picture", error);
}

}  // namespace zel::render
