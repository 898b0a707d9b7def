// An OpenGL context with no window and no display: EGL on Mesa's surfaceless platform, which
// draws with llvmpipe on the processor when there is no GPU. Drawing goes into framebuffer
// objects. Knows nothing of Tk or X.
#pragma once

#include <memory>
#include <string>

namespace zel::render {

class EglContext {
public:
    // A 4.5 core context, made current on this thread; null with the reason in `error` when none
    // can be had. With `share`, the two share their buffers, textures and programs.
    static std::unique_ptr<EglContext> create(std::string &error, const EglContext *share = nullptr);
    ~EglContext();
    EglContext(const EglContext &) = delete;
    EglContext &operator=(const EglContext &) = delete;

    // Makes the context current on this thread again (another may have been made current).
    bool make_current();
    // Leaves this thread with no current context (a thread that ends lets go of its own).
    static void release_current();
    // The renderer's name, such as "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string renderer_name() const;

private:
    EglContext() = default;
    void *display_ = nullptr;
    void *context_ = nullptr;
};

}  // namespace zel::render
