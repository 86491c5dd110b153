#include "game/match/GreyShaderController.h"

#include <algorithm>
#include <cmath>

namespace Gulpan {

namespace {
float Clamped(float amount) {
    // Content or code may set anything; the shader only takes 0..1.
    return std::isnan(amount) ? 1.0f : std::clamp(amount, 0.0f, 1.0f);
}
}  // namespace

void GreyShaderController::Start() {
    // A shader the renderer does not have would draw nothing useful: stay in colour.
    if (!curShader.empty() && !host::Material::IsSupported(curShader)) SetEnabled(false);
}

void GreyShaderController::Update() {
    grayScaleAmount = Clamped(grayScaleAmount);
}

void GreyShaderController::OnDisable() {
    curMaterial.reset();
}

const host::Material* GreyShaderController::ImageEffectMaterial() {
    if (curShader.empty()) return nullptr;
    if (!curMaterial) curMaterial = std::make_unique<host::Material>(curShader);
    curMaterial->SetFloat("_LuminosityAmount", Clamped(grayScaleAmount));
    return curMaterial.get();
}

}  // namespace Gulpan
