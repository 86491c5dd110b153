/*
 * Stores both sides of a new picture size together, or neither of them.
 */
#include "host/platform/Screen.h"

namespace host {

bool Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace host
