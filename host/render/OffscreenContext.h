// A GL 3.3 core context with no window or display (EGL surfaceless on Mesa), drawing into a
// framebuffer of its own of a given size. Tests, benchmarks and screenshots use it; the window
// makes its on-screen context elsewhere. Relies on libepoxy's EGL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class OffscreenContext {
  public:
    // A current context with a width x height colour + depth/stencil framebuffer bound, or
    // nullptr and *error (one line) when the machine offers none.
    static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string* error = nullptr);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The GL name of the framebuffer the renderer should draw into.
    unsigned framebuffer() const { return fbo_; }
    // Makes this context current on the calling thread again.
    void MakeCurrent();
    // New size of the framebuffer (1..16384); false keeps the old one.
    bool Resize(int width, int height);

    // The framebuffer's pixels as RGBA, top row first (GL reads bottom-up).
    std::vector<uint8_t> ReadPixels() const;

  private:
    OffscreenContext() = default;
    bool MakeFramebuffer(std::string* error);
    void DropFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace host
