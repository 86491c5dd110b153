// The size of the picture in pixels: the window's drawable size, or the offscreen target's.
// The platform layer sets it; input, UI and cameras read it. Main thread only.
#pragma once

namespace host {

class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes below 1 or above 16384 are refused (the old size stays); true when taken.
    static bool SetResolution(int width, int height);

  private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
};

}  // namespace host
