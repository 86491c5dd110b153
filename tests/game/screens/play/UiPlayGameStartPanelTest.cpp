// The start countdown over a real match: 3, 2, 1 a second apart, then hidden, and the match
// starts three seconds after the HUD opened.
#include "game/screens/play/UiPlayGameStartPanel.h"

#include "HudWorld.h"
#include "host/core/Time.h"

using namespace hudtest;
using namespace Gulpan;

namespace {

// Keeps the game time of each dispatch, so the test can check both how often the event came and
// when. The list is static and outlives a test, hence the clear at the start.
struct StartSpy {
    static inline std::vector<float> at;
    static void On() { at.push_back(host::Time::time()); }
};

class UiPlayGameStartPanelTest : public HudWorld {};

}  // namespace

TEST_F(UiPlayGameStartPanelTest, ItCountsThreeTwoOneAndStartsTheMatchThreeSecondsAfterTheHudOpens) {
    StartSpy::at.clear();
    auto handler = NembraEngine::EventHandler::Function(&StartSpy::On);
    // Registered before Begin, so that a dispatch made while the HUD opens would be recorded too.
    NembraEngine::EventControl::AddListener(nullptr, "Game_StartDownTimeFinish", handler);
    ASSERT_TRUE(Begin(1));
    const float opened = host::Time::time();
    auto* start = dynamic_cast<UiPlayGameStartPanel*>(Hud()->GetChildPanel("UiPlayGameStartPanel"));
    ASSERT_TRUE(start) << "a child panel of the HUD";
    Frames(1);
    EXPECT_EQ(start->transform()->localPosition(), host::Vector3(0, 388, 0));
    const std::pair<double, const char*> readings[] = {{0.5, "3"}, {1.5, "2"}, {2.5, "1"}};
    // One frame has already been stepped, so the first wait is 0.5 s less 1/60 s, which is 29
    // frames. Each reading falls half a second away from a change of number.
    double now = 1.0 / 60;
    for (auto [at, text] : readings) {
        Seconds(at - now);
        now = at;
        EXPECT_TRUE(Shown(start->gameObject())) << at;
        EXPECT_EQ(Label(start->LabStartGameDownTime), text) << at;
        EXPECT_FALSE(Shown(Hud()->TopLeft.Get())) << "the corners wait for the start";
    }
    EXPECT_TRUE(StartSpy::at.empty());
    Seconds(3.1 - now);
    EXPECT_FALSE(Shown(start->gameObject()));
    EXPECT_EQ(Label(start->LabStartGameDownTime), "0");
    ASSERT_EQ(StartSpy::at.size(), 1u);
    // The tolerance is one and a half frames, since the event can only come on a whole frame.
    EXPECT_NEAR(StartSpy::at[0] - opened, 3.0f, 1.5f / 60);
    EXPECT_TRUE(Shown(Hud()->TopLeft.Get()));
    // A step still repeating would dispatch again within these three seconds.
    Seconds(3);
    EXPECT_EQ(StartSpy::at.size(), 1u) << "the step is cancelled";
    NembraEngine::EventControl::RemvoeListener(nullptr, "Game_StartDownTimeFinish", handler);
}
