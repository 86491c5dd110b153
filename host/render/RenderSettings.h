// Scene-wide look: linear fog and the ambient light. One set for the process, which a scene's
// SceneLighting component sets when it comes on; the renderer reads it every frame.
#pragma once

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class RenderSettings {
  public:
    static bool fog() { return fog_; }
    static void SetFog(bool on) { fog_ = on; }
    static const Color& fogColor() { return fogColor_; }
    static void SetFogColor(const Color& color);
    // Distances from the camera where fog starts and where it is whole; clamped to 0..100000
    // with end above start.
    static float fogStartDistance() { return fogStart_; }
    static float fogEndDistance() { return fogEnd_; }
    static void SetFogDistances(float start, float end);
    static const Color& ambientLight() { return ambient_; }
    static void SetAmbientLight(const Color& color);
    // Back to the defaults (no fog, a soft grey ambient).
    static void Reset();

  private:
    static inline bool fog_ = false;
    static inline Color fogColor_{0.75f, 0.82f, 0.9f, 1};
    static inline float fogStart_ = 40, fogEnd_ = 120;
    static inline Color ambient_{0.55f, 0.56f, 0.6f, 1};
};

// A scene's fog and ambient, applied when the component comes on.
class SceneLighting : public Component {
  public:
    bool fog = true;
    Color fogColor{0.75f, 0.82f, 0.9f, 1};
    float fogStart = 40;
    float fogEnd = 120;
    Color ambientLight{0.55f, 0.56f, 0.6f, 1};

    void OnEnable() override { Apply(); }
    void Apply() const;
};

}  // namespace host
