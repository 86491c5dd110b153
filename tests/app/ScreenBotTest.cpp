// The autoplay bot against stand-in screens that carry the names the real ones bind: it closes
// the pop-up in front, chooses the mode through the mode choice when the profile's differs,
// starts matches, presses the speed-up button, leaves the settlement by its continue button
// (never the multiplier), stops when the matches asked for are played, and gives up with one
// line on a mode the profile cannot take or a screen that leads nowhere.
#include "app/ScreenBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/MatchRecord.h"
#include "framework/core/EventControl.h"
#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/match/HoleDataMgr.h"
#include "host/core/Engine.h"
#include "host/core/RectTransform.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "support/LogCapture.h"

namespace {

using gulpan::app::MatchRecord;
using gulpan::app::ScreenBot;
using NembraEngine::UiPanel;

// A fixed step makes frame counts exact times: 60 frames are one second and 180 are three.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a small model of the game's screens. Button callbacks switch between panels, Run supplies
// the timed events of a match, and pressed keeps the order of the bot's presses for the tests to
// compare. The UI manager and the profile are process-wide, so the fixture sets them up before
// each test and resets them after it.
class ScreenBotTest : public ::testing::Test {
  protected:
    // The engine is a member and so exists before this body runs, which the objects made in
    // BuildScreens rely on.
    ScreenBotTest() {
        NembraEngine::UiManager::FixedSize = {0, 0};
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        BuildScreens();
    }
    // Members are destroyed after this body, so the engine is still there while the singletons are
    // cleared. The new profile keeps a mode or match count set by one test from reaching the next.
    ~ScreenBotTest() override {
        NembraEngine::SceneSingletonBuffer::Clear();
        NembraEngine::UiManager::FixedSize = {0, 0};
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
    }

    // A full-screen panel of that name on a layer.
    static UiPanel* Screen(const char* name, UiPanel* layer) {
        host::GameObject* o = host::GameObject::CreateWithRect(name, layer->transform());
        auto* panel = o->AddComponent<UiPanel>();
        host::RectTransform::Of(o)->SetSizeDelta({720, 1280});
        // Panels start hidden; BuildScreens shows the menu last, and the other panels appear
        // through button presses, Run or a test.
        o->SetActive(false);
        return panel;
    }
    // A 160 x 80 button at (x, y) from the panel's centre; each press is recorded with its name.
    host::GameObject* Button(UiPanel* panel, const char* name, float x, float y,
                             std::function<void()> act = {}) {
        host::GameObject* o = host::GameObject::CreateWithRect(name, panel->transform());
        host::RectTransform* rect = host::RectTransform::Of(o);
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({160, 80});
        o->AddComponent<host::Image>();
        auto* button = o->AddComponent<host::Button>();
        // The name is captured as a pointer, so callers must pass a string that outlives the
        // button, as the literals here do. The press is recorded before act runs, so it is listed
        // even if act hides the panel.
        button->onClick.AddListener([this, name, act] {
            pressed.push_back(name);
            if (act) act();
        });
        return o;
    }

    // The loop as the real screens make it: menu, HUD for a while, settlement, menu again.
    void BuildScreens() {
        UiPanel* win = NembraEngine::PanelRoot::WinPanel();
        UiPanel* pop = NembraEngine::PanelRoot::PopPanel();
        menu = Screen("UiMenuPanel", win);
        hud = Screen("UiPlayPanel", win);
        settlement = Screen("UiSettlementPanel", win);
        modeChoice = Screen("UiModelChoosePanel", win);
        levelUp = Screen("UiUpLevelPanel", pop);
        // Resetting hudFrames gives each match its full 180 frames. The GameStart event, with
        // GameOver from Run, is how the match record learns of a match; the fixture never sets its
        // counts directly.
        Button(menu, "Btn_Start", 0, -400, [this] {
            menu->Hide();
            hud->Show();
            hudFrames = 0;
            NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 2);
        });
        // The menu stays shown beneath the mode choice, so the bot has to deal with the screen in
        // front first.
        Button(menu, "Btn_Mode", -250, -400, [this] { modeChoice->Show(); });
        // The buttons sit at y = 100, -100 and -300. At a height of 80 they do not overlap, so a
        // press lands on one mode only.
        for (int m = 1; m <= 3; ++m) {
            Button(modeChoice,
                   m == 1   ? "Btn_Tr1"
                   : m == 2 ? "Btn_Tr2"
                            : "Btn_Tr3",
                   0, 300 - 200.0f * m, [this, m] {
                       Gulpan::HoleDataMgr::UserData.GameModel = m;
                       modeChoice->Hide();
                   });
        }
        Button(modeChoice, "Btn_Close", 250, 500, [this] { modeChoice->Hide(); });
        // The callback reads the speedUp member when pressed, by which time it has been assigned.
        // The button hides itself, so it can be pressed once per match, after Run shows it.
        speedUp = Button(hud, "Btn_SpeedUp", 250, -500, [this] { speedUp->SetActive(false); });
        speedUp->SetActive(false);
        // Has no action, but a press would still be recorded, which is how a test can tell that
        // the bot left it alone.
        Button(settlement, "Btn_LookAt", -200, -300);
        Button(settlement, "Btn_Continue", 200, -300, [this] {
            settlement->Hide();
            menu->Show();
        });
        Button(levelUp, "Btn_X", 250, 400, [this] { levelUp->Hide(); });
        menu->Show();
    }

    // The bot's frames; the stand-in HUD offers the speed-up at 1 s and ends the match at 3 s.
    void Run(ScreenBot& bot, MatchRecord& record, int frames) {
        // The frame count is an upper limit; the loop ends as soon as the bot is done or has
        // failed.
        for (int i = 0; i < frames && !bot.done() && !bot.failed(); ++i) {
            // The bot gets a turn on both sides of the step. The record is updated before the
            // bot's AfterFrame, so the bot decides on current counts. GameOver is dispatched at
            // the end of a pass, so both deal with it in the next one.
            bot.BeforeFrame();
            engine.Step(kFrame);
            record.AfterFrame(engine);
            record.TakeFinished();
            bot.AfterFrame(kFrame);
            // Time on other screens does not count towards the match.
            if (!hud->gameObject()->activeSelf()) continue;
            ++hudFrames;
            // Equality, not a lower bound: the button is offered once per match and does not come
            // back after the bot has pressed it.
            if (hudFrames == 60) speedUp->SetActive(true);
            if (hudFrames == 180) {
                hud->Hide();
                settlement->Show();
                NembraEngine::EventControl::Dispatch(nullptr, "GameOver");
            }
        }
    }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(pressed.begin(), pressed.end(), name));
    }

    // Declared before the engine and so destroyed after it, which keeps the capture in place while
    // the engine shuts down.
    testsupport::LogCapture log;
    host::Engine engine;
    // Bound to a subsystem of the engine, so it must stay declared after engine.
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
    UiPanel *menu = nullptr, *hud = nullptr, *settlement = nullptr, *modeChoice = nullptr, *levelUp = nullptr;
    host::GameObject* speedUp = nullptr;
    int hudFrames = 0;
    std::vector<std::string> pressed;
};

// The fixed seed is the same 4 that the tests give to MatchRecord.
ScreenBot::Settings Ask(int mode, long long matches) {
    ScreenBot::Settings s;
    s.mode = mode;
    s.matches = matches;
    s.seed = 4;
    return s;
}

}  // namespace

TEST_F(ScreenBotTest,
       ThePopUpInFrontIsClosedFirstThenTheMatchesAskedForArePlayedAndTheMultiplierIsLeftAlone) {
    levelUp->Show();
    MatchRecord record(4);
    ScreenBot bot(engine, record, Ask(1, 2));

    // 3600 frames are 60 seconds, ample for two matches of 3 seconds and the screens between them.
    Run(bot, record, 60 * 60);

    EXPECT_TRUE(bot.done()) << bot.failure();
    EXPECT_FALSE(bot.failed());
    EXPECT_EQ(record.finished(), 2);
    // Comparing the whole list also proves what was not pressed: Btn_LookAt does not appear, and
    // the pop-up is closed just once.
    EXPECT_EQ(pressed, (std::vector<std::string>{"Btn_X", "Btn_Start", "Btn_SpeedUp", "Btn_Continue",
                                                 "Btn_Start", "Btn_SpeedUp", "Btn_Continue"}));
    EXPECT_TRUE(menu->gameObject()->activeSelf()) << "it ends back on the menu";
}

TEST_F(ScreenBotTest, AModeOtherThanTheProfilesIsChosenOnTheModeChoiceBeforeTheStart) {
    // Mode 2 opens after the third match, so the profile must already count three or the bot would
    // give up.
    Gulpan::HoleDataMgr::UserData.PlayGameCount = 3;
    MatchRecord record(4);
    ScreenBot bot(engine, record, Ask(2, 1));

    Run(bot, record, 60 * 60);

    EXPECT_TRUE(bot.done()) << bot.failure();
    EXPECT_EQ(Gulpan::HoleDataMgr::UserData.GameModel, 2);
    // Asserted first because begin() + 3 below would run past the end of a shorter list.
    ASSERT_GE(pressed.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(pressed.begin(), pressed.begin() + 3),
              (std::vector<std::string>{"Btn_Mode", "Btn_Tr2", "Btn_Start"}));
    EXPECT_EQ(Count("Btn_Tr1") + Count("Btn_Tr3"), 0);
}

// Each case prepares a profile that refuses the mode. With 2 matches played survival is still
// locked; with 9 played it is open, but one free match and three video matches have used up the
// day.
TEST_F(ScreenBotTest, AModeTheProfileCannotTakeTodayEndsTheRunWithOneLineAndNoMatch) {
    struct Case {
        const char* name;
        int mode, played, freeUsed, videoMatches;
        const char* says;
    };
    for (const Case& c : {Case{"survival before the third match", 2, 2, 0, 0, "opens after the third match"},
                          Case{"survival used up", 2, 9, 1, 3, "today's allowance is used up"},
                          Case{"personal used up", 3, 9, 1, 3, "mode 3: today's allowance is used up"}}) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so presses from the case before must not be counted again.
        pressed.clear();
        Gulpan::UserData& d = Gulpan::HoleDataMgr::UserData;
        // d refers to the global profile, so this assignment resets it in place and the GameModel
        // check below reads the same object the bot used.
        d = Gulpan::UserData::CreateNew();
        // The conditional expressions below yield the counter itself, not a copy, so each
        // assignment fills the survival counter for mode 2 and the personal one otherwise.
        d.PlayGameCount = c.played;
        (c.mode == 2 ? d.challengeFreeCount : d.personalFreeCount) = c.freeUsed;
        (c.mode == 2 ? d.challengeAdsCount : d.personalAdsCount) = c.videoMatches;
        MatchRecord record(4);
        ScreenBot bot(engine, record, Ask(c.mode, 3));

        Run(bot, record, 600);

        EXPECT_TRUE(bot.failed());
        EXPECT_NE(bot.failure().find(c.says), std::string::npos) << bot.failure();
        EXPECT_EQ(record.started(), 0);
        EXPECT_EQ(Count("Btn_Start"), 0);
        EXPECT_EQ(d.GameModel, 1) << "no other mode is played instead";
    }
}

TEST_F(ScreenBotTest, AScreenThatLeadsToNoMatchStopsTheBotWithTheScreensItSaw) {
    // The menu still shows, but nothing on it can start a match, so the bot's stall limit must end
    // the run.
    menu->transform()->Find("Btn_Start")->gameObject()->SetActive(false);
    MatchRecord record(4);
    ScreenBot bot(engine, record, Ask(1, 1));

    // Stops ten frames short of the limit, and the second call goes ten frames past it. With a
    // limit of 10 seconds that would be 590 frames and then 610.
    Run(bot, record, static_cast<int>(ScreenBot::kStallSeconds * 60) - 10);
    EXPECT_FALSE(bot.failed()) << "not before its time";
    Run(bot, record, 20);

    EXPECT_TRUE(bot.failed());
    EXPECT_NE(bot.failure().find("screens shown: UiMenuPanel"), std::string::npos) << bot.failure();
    EXPECT_FALSE(bot.done());
}
