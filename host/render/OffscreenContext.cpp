/*
 * Sets up EGL and a GL context without any surface, then gives it a framebuffer to stand in for
 * the window's. Create() goes from display to context to framebuffer, and each step needs the one
 * before; a failure on the way returns nullptr and lets the destructor release what exists so far.
 * Resize() replaces the framebuffer within the same context, and ReadPixels() copies its colours
 * out. GL calls act on the context current on the calling thread, so MakeCurrent() comes first
 * when another one may be in use.
 */
#include "host/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

#include "host/core/HostLog.h"

namespace host {

namespace {

void Fail(std::string* error, const std::string& what) {
    if (error) *error = "render: offscreen context: " + what;
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string* error) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Fail(error, "size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range");
        return nullptr;
    }
    // Surfaceless needs neither a display server nor a window; a device display is the fallback.
    EGLDisplay display = EGL_NO_DISPLAY;
    // Asked with EGL_NO_DISPLAY, this checks client extensions, which can be queried before any
    // display exists.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        Fail(error, "no EGL display");
        return nullptr;
    }
    // Created before the context so that later early returns clean up through the destructor,
    // which skips the GL part while context_ is still null.
    auto ctx = std::unique_ptr<OffscreenContext>(new OffscreenContext());
    ctx->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        Fail(error, "EGL has no desktop GL");
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Without a matching config the context is requested with a null one. No surface is ever made
    // from the config, so the context is its only user.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                     3,
                                     EGL_CONTEXT_MINOR_VERSION,
                                     3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        Fail(error, "no GL 3.3 core context");
        return nullptr;
    }
    ctx->context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Fail(error, "the context cannot be made current without a surface");
        return nullptr;
    }
    // MakeFramebuffer() reads the size from these members, so they are set first.
    ctx->width_ = width;
    ctx->height_ = height;
    if (!ctx->MakeFramebuffer(error)) return nullptr;
    return ctx;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    if (context_) {
        // Framebuffer and renderbuffer names belong to this context, and deleting them while
        // another one is current would hit that one's objects. Afterwards the thread is left with
        // no current context.
        MakeCurrent();
        DropFramebuffer();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised: EGL shares it among every context of the process.
}

void OffscreenContext::MakeCurrent() {
    if (display_ && context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

// Needs this context current and width_ and height_ set. On success the new framebuffer stays
// bound, with the viewport covering it.
bool OffscreenContext::MakeFramebuffer(std::string* error) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth and stencil share one packed buffer, which is why it is attached at the combined
    // attachment point below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Fail(error, "the framebuffer is incomplete");
        return false;
    }
    glViewport(0, 0, width_, height_);
    return true;
}

void OffscreenContext::DropFramebuffer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second call do nothing.
    fbo_ = colour_ = depth_ = 0;
}

bool OffscreenContext::Resize(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    // The deletes and creations below act on whichever context is current, so this one has to be
    // it.
    MakeCurrent();
    DropFramebuffer();
    width_ = width;
    height_ = height;
    std::string error;
    if (!MakeFramebuffer(&error)) {
        HostLog::Error(error);
        return false;
    }
    return true;
}

// Expects the context to be current already, and leaves fbo_ bound for reading.
std::vector<uint8_t> OffscreenContext::ReadPixels() const {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Packs rows without padding, whatever alignment was set before; the size of the vector and
    // the row arithmetic below count on that.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's first row is the bottom one; pictures start at the top.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> line(row);
    // Swaps rows from both ends towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays in place.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height_ - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return pixels;
}

}  // namespace host
