#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/platform/Screen.h"

namespace host {

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const CanvasScaler* scaler = gameObject() ? gameObject()->GetComponent<CanvasScaler>() : nullptr;
    if (!scaler || scaler->referenceResolution.x <= 0 || scaler->referenceResolution.y <= 0) return 1;
    const float m = std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f);
    const float logW = std::log2(static_cast<float>(Screen::width()) / scaler->referenceResolution.x);
    const float logH = std::log2(static_cast<float>(Screen::height()) / scaler->referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
}

}  // namespace host
