/*
 * Checks and clamps fog distances and colours before they are stored for the whole process,
 * keeping the old value when a number is not finite; SceneLighting's Apply pushes a whole set
 * through the same setters.
 */
#include "host/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
Color Clamped(const Color& c, const Color& fallback) {
    auto ok = [](float v) { return std::isfinite(v); };
    if (!ok(c.r) || !ok(c.g) || !ok(c.b) || !ok(c.a)) return fallback;
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}
}  // namespace

void RenderSettings::SetFogColor(const Color& color) {
    fogColor_ = Clamped(color, fogColor_);
}

void RenderSettings::SetFogDistances(float start, float end) {
    if (!std::isfinite(start) || !std::isfinite(end)) return;
    fogStart_ = std::clamp(start, 0.0f, 100000.0f);
    // The lower bound follows the start just stored, so a swapped pair still gives a usable range:
    // start 50 with end 20 becomes 50 and 50.001.
    fogEnd_ = std::clamp(end, fogStart_ + 0.001f, 100001.0f);
}

void RenderSettings::SetAmbientLight(const Color& color) {
    ambient_ = Clamped(color, ambient_);
}

void RenderSettings::Reset() {
    fog_ = false;
    fogColor_ = {0.75f, 0.82f, 0.9f, 1};
    fogStart_ = 40;
    fogEnd_ = 120;
    ambient_ = {0.55f, 0.56f, 0.6f, 1};
}

void SceneLighting::Apply() const {
    RenderSettings::SetFog(fog);
    RenderSettings::SetFogColor(fogColor);
    RenderSettings::SetFogDistances(fogStart, fogEnd);
    RenderSettings::SetAmbientLight(ambientLight);
}

}  // namespace host
