/*
 * Counts frames and adds up their time until the sum passes fpsMeasuringDelta, then divides and
 * starts afresh: 31 frames in 0.52 seconds give about 59.6. The label shows 0 until then.
 */
#include "framework/ui/ShowFPS.h"

#include <fmt/format.h>

#include "host/core/Time.h"
#include "host/platform/Screen.h"

namespace NembraEngine {

void ShowFPS::Update() {
    m_FrameCount += 1;
    timePassed += host::Time::deltaTime();
    if (timePassed > fpsMeasuringDelta) {
        m_FPS = static_cast<float>(m_FrameCount) / timePassed;
        timePassed = 0;
        m_FrameCount = 0;
    }
}

std::string ShowFPS::Label() const {
    return fmt::format("FPS: {}", m_FPS);
}

host::Vector4 ShowFPS::LabelRect() {
    return {static_cast<float>(host::Screen::width() - 100), 0, 200, 60};
}

}  // namespace NembraEngine
