// The frame counter measures frames over each half second of frame time.
#include "framework/ui/ShowFPS.h"

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/platform/Screen.h"
#include "support/LogCapture.h"

using NembraEngine::ShowFPS;

TEST(ShowFPSTest, MeasuresFramesOverEachHalfSecond) {
    testsupport::LogCapture log;
    host::Engine engine;
    ShowFPS::Init();
    ShowFPS* fps = ShowFPS::Existing();
    ASSERT_TRUE(fps);
    EXPECT_EQ(fps->fpsMeasuringDelta, 0.5f);
    ShowFPS::Init();
    EXPECT_EQ(ShowFPS::Existing(), fps);  // one instance
    // Frame times that add up exactly in binary.
    for (int i = 0; i < 4; ++i) engine.Step(0.125f);
    EXPECT_EQ(fps->m_FPS, 0);  // 0.5 s exactly is not past the measuring time
    EXPECT_EQ(fps->m_FrameCount, 4);
    engine.Step(0.125f);
    EXPECT_EQ(fps->m_FPS, 8);  // 5 frames in 0.625 s
    EXPECT_EQ(fps->m_FrameCount, 0);
    EXPECT_EQ(fps->timePassed, 0);
    for (int i = 0; i < 3; ++i) engine.Step(0.25f);
    EXPECT_EQ(fps->m_FPS, 4);  // 3 frames in 0.75 s
    EXPECT_EQ(fps->Label(), "FPS: 4");
    EXPECT_EQ(ShowFPS::LabelRect(), host::Vector4(host::Screen::width() - 100, 0, 200, 60));
    NembraEngine::SceneSingletonBuffer::Clear();
}
