#include "render/gl/gl_workers.h"

#include "render/gl/egl_context.h"
#include "render/gl/gl_scene.h"
#include "render/gl/gl_target.h"
#include "threads/parallel_for.h"

#include <algorithm>

namespace zel::render {

struct GlWorkers::Worker {
    size_t index = 0;                     // which part of the frame it draws
    std::unique_ptr<EglContext> context;  // made on the main thread, current on the worker's
    std::thread thread;
    unsigned drawn = 0;  // the last frame drawn
    // Owned by the worker's thread and context:
    std::unique_ptr<GlTarget> target;
    GLuint triangle_array = 0, line_array = 0;
    unsigned scene_generation = ~0u;
    // The worker's part of the frame, read back.
    std::vector<uint8_t> rgba;
    std::vector<float> depth;
    bool ok = true;
    std::string error;
};

std::unique_ptr<GlWorkers> GlWorkers::create(int count, const EglContext &share, const GlScene &scene,
                                             const GlPrograms &programs, std::string &error) {
    std::unique_ptr<GlWorkers> pool(new GlWorkers);
    pool->scene_ = &scene;
    pool->programs_ = &programs;
    for (int i = 0; i < count; ++i) {
        auto w = std::make_unique<Worker>();
        w->index = size_t(i);
        w->context = EglContext::create(error, &share);
        if (!w->context) return nullptr;
        pool->workers_.push_back(std::move(w));
    }
    // Creating a context made it current here; the caller's is current again for what follows.
    if (!const_cast<EglContext &>(share).make_current()) {
        error = "the OpenGL context cannot be made current";
        return nullptr;
    }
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
        start_.wait(hold, [&] { return stopping_ || w.drawn != frame_; });
        if (stopping_) break;
        w.drawn = frame_;
        const std::vector<DrawCall> &calls = (*parts_)[w.index];
        const FrameUniforms &frame = *uniforms_;
        const int width = width_, height = height_, samples = samples_;
        hold.unlock();

        // The scene's arrays, made again in this context after every upload.
        if (w.scene_generation != scene_->generation()) {
            glDeleteVertexArrays(1, &w.triangle_array);
            glDeleteVertexArrays(1, &w.line_array);
            w.triangle_array = scene_->make_triangle_array();
            w.line_array = scene_->make_line_array();
            w.scene_generation = scene_->generation();
        }
        w.ok = w.target->prepare(width, height, samples, w.error);
        if (w.ok) {
            // Transparent where nothing is drawn: the samples' coverage comes out as alpha.
            w.target->begin(0, 0, 0, 0);
            issue_calls(calls, *programs_, frame, w.triangle_array, w.line_array);
            w.target->resolve(true);
            const size_t pixels = size_t(width) * size_t(height);
            w.rgba.resize(pixels * 4);
            w.depth.resize(pixels);
            w.target->read_rgba(w.rgba.data());
            w.target->read_depth(w.depth.data());
            const GLenum e = glGetError();
            if (e != GL_NO_ERROR) {
                w.ok = false;
                w.error = "a drawing context failed (GL error " + std::to_string(e) + ")";
            }
        }

        hold.lock();
        if (++finished_ == workers_.size()) done_.notify_one();
    }
    glDeleteVertexArrays(1, &w.triangle_array);
    glDeleteVertexArrays(1, &w.line_array);
    w.target.reset();
    EglContext::release_current();
}

bool GlWorkers::draw(const std::vector<std::vector<DrawCall>> &parts, const FrameUniforms &frame, int width,
                     int height, int samples, Colour background, Image &out, std::string &error) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        parts_ = &parts;
        uniforms_ = &frame;
        width_ = width, height_ = height, samples_ = samples;
        finished_ = 0;
        ++frame_;
        start_.notify_all();
        done_.wait(hold, [&] { return finished_ == workers_.size(); });
        parts_ = nullptr;
        uniforms_ = nullptr;
    }
    for (const auto &w : workers_)
        if (!w->ok) {
            error = w->error;
            return false;
        }
    compose(width, height, background, out);
    return true;
}

// Per pixel, the parts nearest first, each laid over what is nearer than it by the share of the
// pixel that is still open; the background fills the rest. With one sample a pixel every part
// covers a pixel wholly or not at all, and this is the nearest part's colour.
void GlWorkers::compose(int width, int height, Colour background, Image &out) const {
    out = Image(width, height);
    const size_t n = workers_.size();
    const float bg[3] = {background.r * 255.0f, background.g * 255.0f, background.b * 255.0f};
    parallel_for(size_t(height), 16, [&](size_t y0, size_t y1) {
        std::vector<std::pair<float, const uint8_t *>> layers(n);
        for (size_t y = y0; y < y1; ++y)
            for (size_t x = 0; x < size_t(width); ++x) {
                const size_t i = y * size_t(width) + x;
                size_t k = 0;
                for (size_t w = 0; w < n; ++w) {
                    const uint8_t *c = &workers_[w]->rgba[i * 4];
                    if (c[3] == 0) continue;
                    // Insertion by depth, nearest (largest) first.
                    const float d = workers_[w]->depth[i];
                    size_t at = k++;
                    while (at > 0 && layers[at - 1].first < d) {
                        layers[at] = layers[at - 1];
                        --at;
                    }
                    layers[at] = {d, c};
                }
                float r = 0, g = 0, b = 0, open = 1;
                for (size_t j = 0; j < k && open > 0; ++j) {
                    const uint8_t *c = layers[j].second;
                    r += open * float(c[0]);
                    g += open * float(c[1]);
                    b += open * float(c[2]);
                    open *= 1.0f - float(c[3]) / 255.0f;
                }
                uint8_t *o = &out.rgb[i * 3];
                o[0] = uint8_t(std::min(255.0f, r + open * bg[0] + 0.5f));
                o[1] = uint8_t(std::min(255.0f, g + open * bg[1] + 0.5f));
                o[2] = uint8_t(std::min(255.0f, b + open * bg[2] + 0.5f));
            }
    });
}

}  // namespace zel::render
