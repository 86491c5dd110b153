// An on-screen frame counter: frames over the time they took, measured every half second.
// Drawing its line belongs to the renderer's immediate-mode text; Label() gives what it shows.
#pragma once

#include <string>

#include "framework/core/SceneSingleton.h"
#include "host/core/Math.h"

namespace NembraEngine {

class ShowFPS : public SceneSingleton<ShowFPS> {
  public:
    float fpsMeasuringDelta = 0.5f;
    float timePassed = 0;
    int m_FrameCount = 0;
    float m_FPS = 0;

    static void Init() { Instance(); }

    void Update() override;
    // "FPS: " and the last measure, drawn in red at font size 16.
    std::string Label() const;
    // Where the line goes: (screen width - 100, 0), 200 x 60.
    static host::Vector4 LabelRect();
    static constexpr int kFontSize = 16;
};

}  // namespace NembraEngine
