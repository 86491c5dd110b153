// The full-screen greyscale effect of the scene camera, on while the player's hole is
// swallowed. Switched by enabling the component; the camera draws its picture through the
// material this component makes from the shader, with the amount as "_LuminosityAmount".
#pragma once

#include <memory>
#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/render/ImageEffect.h"
#include "host/render/Material.h"

namespace Gulpan {

class GreyShaderController : public NembraEngine::BaseBehaviour, public host::ImageEffect {
  public:
    std::string curShader = "Hidden/Grayscale";
    float grayScaleAmount = 1;  // kept within 0..1
    // Made on first use, dropped when the component is switched off; never saved.
    std::unique_ptr<host::Material> curMaterial;

    void ActiveGrey(bool state) { SetEnabled(state); }
    bool IsGreyActive() const { return isActiveAndEnabled(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;
    // Without a shader the picture is left as it is.
    const host::Material* ImageEffectMaterial() override;
};

}  // namespace Gulpan
