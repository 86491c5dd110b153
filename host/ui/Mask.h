// Masks: children are drawn and hit only inside the rectangle of the object that holds one.
// Mask clips by its own graphic's shape (the renderer's stencil), RectMask2D by the rectangle
// alone; for hits both clip to the rectangle.
#pragma once

#include "host/core/Component.h"

namespace host {

class Mask : public Component {
  public:
    bool showMaskGraphic = true;
};

class RectMask2D : public Component {};

}  // namespace host
