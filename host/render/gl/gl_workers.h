// Several OpenGL contexts drawing one frame at once. llvmpipe shades the vertices and sets up
// the lines of a context on the thread that draws, so a single context draws millions of
// segments on one core. Each worker, a thread with a context that shares the scene's buffers
// and textures, draws every call of the frame into a band of rows of its own (the rest is
// scissored away before set-up), and reads its band straight into the picture. Every pixel is
// drawn by one context from the same calls in the same order as a single context draws it, so
// the picture is the same for every number of workers.
//
// A worker shares nothing that changes from frame to frame: its programs, and so the camera's
// uniforms, are its own (a program shared between contexts keeps one set of uniform values,
// and a context that sets a value another context already set may go on drawing with the
// value it uploaded before).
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

// The rows [first, end) of the picture that worker `index` of `count` draws: bands of about
// equal height, top first, together every row once.
struct RowBand {
    int first = 0, end = 0;
};
RowBand row_band(int height, size_t index, size_t count);

class GlWorkers {
public:
    // `count` workers whose contexts share the objects of `share` (which made the scene). Null
    // with the reason when a context or its programs cannot be had.
    static std::unique_ptr<GlWorkers> create(int count, const EglContext &share, const GlScene &scene,
                                             std::string &error);
    ~GlWorkers();
    GlWorkers(const GlWorkers &) = delete;
    GlWorkers &operator=(const GlWorkers &) = delete;

    size_t size() const { return workers_.size(); }

    // The first `active` workers (at least one, at most size()) draw `calls` into their bands
    // of a width x height picture over the background; `out` is the whole picture. The others
    // let go of their framebuffers.
    bool draw(const std::vector<DrawCall> &calls, const FrameUniforms &frame, int width, int height, int samples,
              Colour background, size_t active, Image &out, std::string &error);

private:
    struct Worker;
    GlWorkers() = default;
    void run(Worker &w);

    const GlScene *scene_ = nullptr;
    std::vector<std::unique_ptr<Worker>> workers_;

    // The frame being drawn, handed out under the lock.
    std::mutex lock_;
    std::condition_variable start_, done_;
    unsigned frame_ = 0;   // counts frames; a worker draws when it has not drawn this one
    size_t finished_ = 0;  // workers done with the current frame
    bool stopping_ = false;
    const std::vector<DrawCall> *calls_ = nullptr;
    const FrameUniforms *uniforms_ = nullptr;
    Image *out_ = nullptr;
    Colour background_;
    int samples_ = 1;
    size_t active_ = 0;
};

}  // namespace zel::render
