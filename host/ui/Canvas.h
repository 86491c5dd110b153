// The root of a UI tree and how it scales to the screen: a canvas draws its rect-transform
// children; its scaler turns the reference resolution into a scale factor. Relies on Screen.
#pragma once

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class CanvasScaler : public Component {
  public:
    Vector2 referenceResolution{720, 1280};
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height, in log space between
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // Screen pixels per canvas unit: from the scaler on this object, 1 without one; a world-space
    // canvas is 1.
    float scaleFactor() const;
};

}  // namespace host

template <>
struct host::EnumNames<host::RenderMode> {
    static constexpr EnumName<RenderMode> names[] = {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                     {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                     {"WorldSpace", RenderMode::WorldSpace}};
};
