// The full-screen greyscale effect of the scene camera, on while the player's hole is
// swallowed. Switched by enabling the component; the drawing belongs to the renderer, which
// reads the shader's name and the amount.
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"

namespace Gulpan {

class GreyShaderController : public NembraEngine::BaseBehaviour {
  public:
    std::string curShader = "Hidden/Grayscale";
    float grayScaleAmount = 1;  // kept within 0..1

    void ActiveGrey(bool state) { SetEnabled(state); }
    bool IsGreyActive() const { return isActiveAndEnabled(); }

    void Update() override;
};

}  // namespace Gulpan
