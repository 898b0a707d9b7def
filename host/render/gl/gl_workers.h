// Several OpenGL contexts drawing parts of one frame at once. llvmpipe shades the vertices and
// sets up the triangles of a context on the thread that draws, so a single context draws
// millions of triangles on one core; a worker per core, each with a context that shares the
// scene's buffers, draws its part into a framebuffer of its own, and the parts are joined by
// depth, nearest first.
#pragma once

#include "render/gl/gl_draw_calls.h"
#include "render/image.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zel::render {

class EglContext;
class GlScene;

class GlWorkers {
public:
    // `count` workers whose contexts share the objects of `share` (which made the scene and the
    // programs). Null with the reason when a context cannot be had.
    static std::unique_ptr<GlWorkers> create(int count, const EglContext &share, const GlScene &scene,
                                             const GlPrograms &programs, std::string &error);
    ~GlWorkers();
    GlWorkers(const GlWorkers &) = delete;
    GlWorkers &operator=(const GlWorkers &) = delete;

    size_t size() const { return workers_.size(); }

    // Each worker draws its list of calls (parts.size() == size()); then the parts are joined
    // over the background into `out`.
    bool draw(const std::vector<std::vector<DrawCall>> &parts, const FrameUniforms &frame, int width, int height,
              int samples, Colour background, Image &out, std::string &error);

private:
    struct Worker;
    GlWorkers() = default;
    void run(Worker &w);
    void compose(int width, int height, Colour background, Image &out) const;

    const GlScene *scene_ = nullptr;
    const GlPrograms *programs_ = nullptr;
    std::vector<std::unique_ptr<Worker>> workers_;

    // The frame being drawn, handed out under the lock.
    std::mutex lock_;
    std::condition_variable start_, done_;
    unsigned frame_ = 0;    // counts frames; a worker draws when it has not drawn this one
    size_t finished_ = 0;   // workers done with the current frame
    bool stopping_ = false;
    const std::vector<std::vector<DrawCall>> *parts_ = nullptr;
    const FrameUniforms *uniforms_ = nullptr;
    int width_ = 0, height_ = 0, samples_ = 1;
};

}  // namespace zel::render
