// The bot's finger: it finds buttons by name among the shown panels, taps their centres on the
// screen whatever the canvas scale, refuses what is hidden, switched off or covered, and lifts a
// held finger before it taps.
#include "game/screens/AutoTapper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "framework/ui/UiRegistry.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

namespace {

using Gulpan::AutoTapper;
using Result = Gulpan::AutoTapper::Result;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPath = "UI/TapFixture/TapFixturePanel";

class AutoTapperTest : public ::testing::Test {
  protected:
    AutoTapperTest() : previousRoot_(host::Resources::ContentRoot()) {
        host::RegisterUiComponents();
        NembraEngine::RegisterUiFrameworkComponents();
        host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "autotap");
    }
    ~AutoTapperTest() override {
        NembraEngine::SceneSingletonBuffer::Clear();
        NembraEngine::UiManager::FixedSize = {0, 0};
        host::Screen::SetResolution(720, 1280);
        host::Resources::SetContentRoot(previousRoot_);
    }

    // The layers on a screen of that size and the fixture panel shown on the window layer; every
    // button of it counts its clicks.
    NembraEngine::UiPanel* Open(int width, int height) {
        // As in a fresh process: the layers are made before any panel size is known.
        NembraEngine::UiManager::FixedSize = {0, 0};
        host::Screen::SetResolution(width, height);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        NembraEngine::UiPanel* panel =
            NembraEngine::PanelRoot::WinPanel()->NewChildPanel<NembraEngine::UiPanel>(
                kPath, NembraEngine::LoadType::Resources, {});
        if (!panel) return nullptr;
        panel->Show();
        for (host::Button* button : panel->gameObject()->GetComponentsInChildren<host::Button>(true)) {
            const std::string name = button->gameObject()->name();
            button->onClick.AddListener([this, name] { ++clicks[name]; });
        }
        Frames(2);  // the canvas places the tree
        return panel;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Plays a tap to its end.
    Result TapAndWait(const std::string& name) {
        const Result r = AutoTapper::Tap(input, name);
        Frames(AutoTapper::kPressFrames + 3);
        return r;
    }

    std::filesystem::path previousRoot_;
    testsupport::LogCapture log;
    host::Engine engine;
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
    std::map<std::string, int> clicks;
};

}  // namespace

TEST_F(AutoTapperTest, AButtonsCentreOnTheScreenFollowsTheCanvasScaleAndATapThereClicksIt) {
    struct Case {
        int width, height;
        host::Vector2 corner;  // centre of Btn_Corner in screen pixels
        host::Vector2 low;     // centre of Btn_Low
    };
    // The canvas matches the width: 720 units across. Btn_Corner is 100 x 80, 20 and 30 units in
    // from the top-right corner; Btn_Low is 200 x 90 at (40, 60) from the bottom-left one.
    for (const Case& c : {Case{360, 640, {325, 605}, {70, 52.5f}}, Case{720, 1280, {650, 1210}, {140, 105}},
                          Case{540, 1280, {487.5f, 1280 - 52.5f}, {105, 78.75f}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        clicks.clear();
        NembraEngine::UiPanel* panel = Open(c.width, c.height);
        ASSERT_NE(panel, nullptr);
        host::Button* corner = AutoTapper::FindButton(*panel, "Btn_Corner");
        host::Button* low = AutoTapper::FindButton(*panel, "Btn_Low");
        ASSERT_TRUE(corner && low);
        const auto cornerAt = AutoTapper::ScreenCentre(*corner->gameObject());
        const auto lowAt = AutoTapper::ScreenCentre(*low->gameObject());
        ASSERT_TRUE(cornerAt && lowAt);
        EXPECT_NEAR(cornerAt->x, c.corner.x, 0.01f);
        EXPECT_NEAR(cornerAt->y, c.corner.y, 0.01f);
        EXPECT_NEAR(lowAt->x, c.low.x, 0.01f);
        EXPECT_NEAR(lowAt->y, c.low.y, 0.01f);

        EXPECT_EQ(TapAndWait("Btn_Corner"), Result::Started);
        // A tap on the label inside the button is the button's.
        EXPECT_EQ(TapAndWait("Btn_Low"), Result::Started);
        EXPECT_EQ(clicks, (std::map<std::string, int>{{"Btn_Corner", 1}, {"Btn_Low", 1}}));
        NembraEngine::SceneSingletonBuffer::Clear();
        Frames(1);
    }
}

TEST_F(AutoTapperTest, HiddenSwitchedOffCoveredOrMissingButtonsAreNotTapped) {
    NembraEngine::UiPanel* panel = Open(720, 1280);
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        Result result;
    };
    for (const Case& c : {Case{"Btn_Hidden", Result::NotFound}, Case{"Btn_Off", Result::NotFound},
                          Case{"Btn_Under", Result::Covered}, Case{"Btn_Nowhere", Result::NotFound}}) {
        SCOPED_TRACE(c.name);
        const Result r = TapAndWait(c.name);
        EXPECT_EQ(r, c.result) << AutoTapper::ResultName(r);
    }
    EXPECT_TRUE(clicks.empty()) << clicks.begin()->first;
    EXPECT_FALSE(input.IsPlaying());

    // Once the cover goes, the button underneath is reached.
    panel->transform()->Find("Img_Cover")->gameObject()->SetActive(false);
    EXPECT_EQ(TapAndWait("Btn_Under"), Result::Started);
    EXPECT_EQ(clicks["Btn_Under"], 1);
}

TEST_F(AutoTapperTest, APanelsOwnButtonsLeaveOutThoseOfThePanelsNestedInIt) {
    NembraEngine::UiPanel* panel = Open(720, 1280);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(AutoTapper::FindButton(*panel, "Btn_Close"), nullptr);
    EXPECT_TRUE(AutoTapper::Shown(*panel, "Btn_Corner"));
    EXPECT_FALSE(AutoTapper::Shown(*panel, "Btn_Hidden"));
    EXPECT_FALSE(AutoTapper::Shown(*panel, "Btn_Close")) << "inside the nested panel";
    NembraEngine::UiPanel* inner = AutoTapper::ShownPanel("Inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(AutoTapper::FindButton(*inner, "Btn_Close"), nullptr);
    // Over all shown panels the nested one is in front of its parent.
    const auto shown = AutoTapper::ShownPanels();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], panel);
    EXPECT_EQ(shown[1], inner);
    EXPECT_EQ(TapAndWait("Btn_Close"), Result::Started);
    EXPECT_EQ(clicks["Btn_Close"], 1);

    // A hidden panel is no longer among them, nor are its buttons.
    panel->Hide();
    Frames(1);
    EXPECT_TRUE(AutoTapper::ShownPanels().empty());
    EXPECT_EQ(AutoTapper::FindButton("Btn_Corner"), nullptr);
    EXPECT_FALSE(AutoTapper::Shown(*panel, "Btn_Corner"));
}

TEST_F(AutoTapperTest, AHeldFingerIsLiftedBeforeTheTapAndASecondTapWaitsForTheFirst) {
    NembraEngine::UiPanel* panel = Open(720, 1280);
    ASSERT_NE(panel, nullptr);
    // A thumb on the joystick, away from any button.
    input.TouchDown(0, {360, 700});
    Frames(2);
    ASSERT_TRUE(input.primary().held);

    EXPECT_EQ(AutoTapper::Tap(input, "Btn_Corner"), Result::Started);
    EXPECT_EQ(AutoTapper::Tap(input, "Btn_Low"), Result::Busy);
    Frames(AutoTapper::kPressFrames + 3);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Btn_Corner", 1}}));
    EXPECT_FALSE(input.primary().held) << "the finger is up after the tap";
    EXPECT_EQ(TapAndWait("Btn_Low"), Result::Started);
    EXPECT_EQ(clicks["Btn_Low"], 1);
}
