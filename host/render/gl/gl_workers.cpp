/*
 * Splits each frame into horizontal bands and draws them at the same time, one thread and OpenGL
 * context to a band. create() makes the contexts and programs on the calling thread and starts the
 * threads only once everything has succeeded. draw() publishes the frame's inputs under lock_,
 * raises frame_ and sleeps until finished_ reaches the number of workers. run() is the thread's
 * loop: it copies those inputs, draws without the lock and counts itself finished, idle or failed
 * workers included.
 */
#include "render/gl/gl_workers.h"

#include "render/gl/egl_context.h"
#include "render/gl/gl_programs.h"
#include "render/gl/gl_scene.h"
#include "render/gl/gl_target.h"

#include <algorithm>

namespace zel::render {

// Neighbouring bands compute their common edge from the same k, so rounding leaves no gap or
// overlap: height 10 over 3 gives edges 0, 3, 6, 10. With fewer rows than workers some bands are
// empty: height 2 over 3 gives 0, 0, 1, 2.
RowBand row_band(int height, size_t index, size_t count) {
    const auto edge = [&](size_t k) { return int(size_t(height) * k / count); };
    return {edge(index), edge(index + 1)};
}

// While a frame is drawn its thread alone writes ok and error; draw() reads them after the worker
// has counted itself finished under lock_, so they need no lock of their own.
struct GlWorkers::Worker {
    size_t index = 0;                     // which band of the frame it draws
    std::unique_ptr<EglContext> context;  // made on the main thread, current on the worker's
    GlPrograms programs;                  // linked in its own context
    std::thread thread;
    unsigned drawn = 0;  // the last frame drawn
    // Owned by the worker's thread and context:
    std::unique_ptr<GlTarget> target;
    std::vector<GLuint> arrays;  // the scene's, made in this context
    unsigned scene_generation = ~0u;
    bool ok = true;
    std::string error;
};

std::unique_ptr<GlWorkers> GlWorkers::create(int count, const EglContext &share, const GlScene &scene,
                                             std::string &error) {
    std::unique_ptr<GlWorkers> pool(new GlWorkers);
    pool->scene_ = &scene;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        auto w = std::make_unique<Worker>();
        w->index = size_t(i);
        w->context = EglContext::create(error, &share);  // current here until the thread takes it
        ok = w->context && make_programs(w->programs, error);
        // Kept even when its programs failed, so that the clean-up below can reach whatever was
        // made of them.
        if (w->context) pool->workers_.push_back(std::move(w));
    }
    // Creating a context made it current here; the caller's is current again for what follows.
    if (!const_cast<EglContext &>(share).make_current()) {
        if (ok) error = "the OpenGL context cannot be made current";
        ok = false;
    }
    if (!ok) {
        // Programs live in the share group, beyond the context that made them.
        for (auto &w : pool->workers_)
            if (w->context->make_current()) delete_programs(w->programs);
        pool->workers_.clear();
        const_cast<EglContext &>(share).make_current();
        return nullptr;
    }
    // Started last: no thread runs while contexts are still being made, and a failed create() has
    // none to join.
    for (auto &w : pool->workers_) {
        Worker *worker = w.get();
        worker->thread = std::thread([p = pool.get(), worker] { p->run(*worker); });
    }
    return pool;
}

GlWorkers::~GlWorkers() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    start_.notify_all();
    for (auto &w : workers_)
        if (w->thread.joinable()) w->thread.join();
}

void GlWorkers::run(Worker &w) {
    w.context->make_current();
    w.target = std::make_unique<GlTarget>();
    for (;;) {
        std::unique_lock<std::mutex> hold(lock_);
        // Comparing frame numbers rather than relying on the wake-up means a thread that starts
        // late still sees its frame, and one that finishes early does not draw it twice.
        start_.wait(hold, [&] { return stopping_ || w.drawn != frame_; });
        if (stopping_) break;
        w.drawn = frame_;
        const std::vector<DrawCall> &calls = *calls_;
        const FrameUniforms &frame = *uniforms_;
        Image &out = *out_;
        const Colour background = background_;
        const int samples = samples_;
        const size_t active = active_;
        // Drawing must happen unlocked or the bands would take turns. The references stay valid
        // because draw() does not return before this worker has counted itself.
        hold.unlock();

        // The scene's arrays, made again in this context after every upload.
        if (w.scene_generation != scene_->generation()) {
            if (!w.arrays.empty()) glDeleteVertexArrays(GLsizei(w.arrays.size()), w.arrays.data());
            w.arrays = scene_->make_arrays();
            w.scene_generation = scene_->generation();
        }
        if (w.index >= active) w.target = std::make_unique<GlTarget>();  // idle: no framebuffer kept
        const RowBand band = w.index < active ? row_band(out.height, w.index, active) : RowBand{};
        // An empty band counts as success without preparing a target, which also clears a failure
        // left from an earlier frame.
        w.ok = band.first == band.end || w.target->prepare(out.width, out.height, samples, w.error);
        if (w.ok && band.first < band.end) {
            w.target->begin(background.r, background.g, background.b, 1, band.first, band.end);
            issue_calls(calls, w.programs, frame, w.arrays);
            w.target->resolve();
            // Bands are disjoint byte ranges of one buffer, so workers write without a lock: at
            // width 100, a band from row 3 starts at byte 900.
            w.target->read_rgb(out.rgb.data() + size_t(band.first) * size_t(out.width) * 3);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            const GLenum e = glGetError();
            if (e != GL_NO_ERROR) {
                w.ok = false;
                w.error = e == GL_OUT_OF_MEMORY ? "a drawing context ran out of memory"
                                                : "a drawing context failed (GL error " + std::to_string(e) + ")";
            }
        }

        hold.lock();
        if (++finished_ == workers_.size()) done_.notify_one();
    }
    // Vertex arrays belong to one context and are not shared, so they must go while this one is
    // still current.
    if (!w.arrays.empty()) glDeleteVertexArrays(GLsizei(w.arrays.size()), w.arrays.data());
    w.target.reset();
    delete_programs(w.programs);
    EglContext::release_current();
}

bool GlWorkers::draw(const std::vector<DrawCall> &calls, const FrameUniforms &frame, int width, int height, int samples,
                     Colour background, size_t active, Image &out, std::string &error) {
    out = Image(width, height);
    {
        std::unique_lock<std::mutex> hold(lock_);
        calls_ = &calls;
        uniforms_ = &frame;
        out_ = &out;
        background_ = background;
        samples_ = samples;
        active_ = std::clamp<size_t>(active, 1, workers_.size());
        finished_ = 0;
        ++frame_;
        start_.notify_all();
        // Waits for every worker, since any of them may still hold references to the caller's
        // calls, uniforms and picture.
        done_.wait(hold, [&] { return finished_ == workers_.size(); });
        calls_ = nullptr;
        uniforms_ = nullptr;
        out_ = nullptr;
    }
    for (const auto &w : workers_)
        if (!w->ok) {
            error = w->error;
            return false;
        }
    return true;
}

}  // namespace zel::render
