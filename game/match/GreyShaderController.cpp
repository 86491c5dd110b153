#include "game/match/GreyShaderController.h"

#include <algorithm>
#include <cmath>

namespace Gulpan {

void GreyShaderController::Update() {
    // Content or code may set anything; the shader only takes 0..1.
    grayScaleAmount = std::isnan(grayScaleAmount) ? 1.0f : std::clamp(grayScaleAmount, 0.0f, 1.0f);
}

}  // namespace Gulpan
