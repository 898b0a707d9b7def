/*
 * Opens Mesa's surfaceless EGL display and makes an OpenGL context on it, testing what it depends
 * on step by step and turning a failure into a message and a null pointer. A context that create
 * returns is already current on the calling thread. Being current is state of the thread, not of
 * the object, so GL calls go to whichever context was made current there last.
 */
#include "render/gl/egl_context.h"

#include "render/gl/gl_api.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

namespace zel::render {

namespace {

// eglGetError reports on the latest EGL call of this thread and resets the code, so this has to
// run straight after the call that failed.
std::string egl_error(const char *what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// Both strings are padded with spaces so that only a whole name matches: EGL_KHR_surfaceless is
// not found in a list holding just EGL_KHR_surfaceless_context. A null list counts as empty.
bool has_extension(const char *list, const char *name) {
    if (list == nullptr) return false;
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::create(std::string &error, const EglContext *share) {
    const char *client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!has_extension(client, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (is Mesa's libegl-mesa0 installed?)";
        return nullptr;
    }
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_display == nullptr) {
        error = "EGL cannot open platform displays";
        return nullptr;
    }
    EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = egl_error("EGL cannot open Mesa's surfaceless display");
        return nullptr;
    }
    const char *extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!has_extension(extensions, "EGL_KHR_surfaceless_context") || !has_extension(extensions, "EGL_KHR_no_config_context")) {
        error = "EGL cannot make contexts without a surface here";
        return nullptr;
    }
    // The bound API is state of the thread and starts as OpenGL ES, so without this
    // eglCreateContext would not make a desktop context.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = egl_error("EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR,
                                         share ? static_cast<EGLContext>(share->context_) : EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        error = egl_error("EGL cannot make an OpenGL 4.5 core context");
        return nullptr;
    }
    // From here the object owns the context: if make_current fails, its destructor destroys it,
    // after the error code has been read.
    std::unique_ptr<EglContext> made(new EglContext);
    made->display_ = display;
    made->context_ = context;
    if (!made->make_current()) {
        error = egl_error("EGL cannot make the OpenGL context current");
        return nullptr;
    }
    return made;
}

// The display is one per process, shared by every context on it, so it stays initialised:
// terminating it would take the other contexts with it.
EglContext::~EglContext() {
    // EGL puts off destroying a context that is still current, so this thread lets go of it first.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
}

bool EglContext::make_current() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

void EglContext::release_current() {
    EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

std::string EglContext::renderer_name() const {
    const GLubyte *name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char *>(name) : "unknown";
}

}  // namespace zel::render
