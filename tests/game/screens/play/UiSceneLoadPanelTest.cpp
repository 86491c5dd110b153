// The loading overlay: in front of its layer, its callback 1.5 seconds later, a spinner that
// turns clockwise on screen at 90 degrees a second.
#include "game/screens/play/UiSceneLoadPanel.h"

#include <cmath>

#include "HudWorld.h"

using namespace hudtest;
using namespace Gulpan;

namespace {

class UiSceneLoadPanelTest : public HudWorld {};

}  // namespace

TEST_F(UiSceneLoadPanelTest, SetShowsItInFrontRunsTheCallbackAfterOneAndAHalfSecondsAndHides) {
    NembraEngine::UiPanel* win = NembraEngine::PanelRoot::WinPanel();
    auto* load = dynamic_cast<UiSceneLoadPanel*>(win->NewChildPanel<NembraEngine::UiPanel>(
        UiSceneLoadPanel::kResPath, NembraEngine::LoadType::Resources, {}));
    ASSERT_TRUE(load) << "the prefab carries the overlay's class";
    ASSERT_TRUE(load->Tr_jh);
    win->NewChildPanel<NembraEngine::UiPanel>("Other", NembraEngine::LoadType::Resources, {})->Show();
    int called = 0;
    load->Set([&] { ++called; });
    EXPECT_TRUE(Shown(load->gameObject()));
    EXPECT_EQ(load->transform()->GetSiblingIndex(), win->transform()->childCount() - 1);

    const host::Vector3 centre = load->Tr_jh->position();
    const host::Vector3 top = load->Tr_jh->TransformPoint({0, 50, 0}) - centre;
    Seconds(1.0);
    const host::Vector3 turned = load->Tr_jh->TransformPoint({0, 50, 0}) - centre;
    // A quarter turn clockwise: the top goes to the right.
    EXPECT_GT(top.y, 0);
    EXPECT_NEAR(turned.y, 0, std::abs(top.y) * 0.05f);
    EXPECT_GT(turned.x, std::abs(top.y) * 0.9f);
    EXPECT_EQ(called, 0);
    Seconds(0.4);
    EXPECT_EQ(called, 0);
    Seconds(0.2);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Shown(load->gameObject()));
    Seconds(2);
    EXPECT_EQ(called, 1);
}
