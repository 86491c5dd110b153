// The HUD's view on a real match: the rank board (the player found by object, not by name),
// the personal progress and score pops, the kill, level-up and swallowed notices, vibration,
// the joystick on the lower screen, and missing texts or task rows that never stop the HUD.
#include "game/screens/play/UiPlayPanel.h"

#include <cmath>

#include "HudWorld.h"
#include "game/match/ConfigMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"

using namespace hudtest;
using namespace Gulpan;

namespace {

// Reads the HUD back as a player would see it: board rows, crown and score pops. The row and pop
// helpers go through Hud(), so they need a Begin that has succeeded. Tests mostly set scores or
// levels directly on the holes, then have the HUD refresh and compare.
class UiPlayPanelTest : public HudWorld {
  protected:
    // Rows are found by child order: 0 to 2 hold the leaders and 3 is the player's own row.
    host::Transform* Row(int i) const { return Hud()->TrPlayers->GetChild(i); }
    std::string RowText(int i) const { return ChildText(Row(i), "LabScore"); }
    host::Text* RowLabel(int i) const {
        return NembraEngine::ObjectExtend::GetTextByName(Row(i), "LabScore");
    }
    // This child is active only on the row that stands for the player, so the tests use it to tell
    // that row from a rival's.
    host::GameObject* RowColour(int i) const {
        return NembraEngine::ObjectExtend::GetChildByName(Row(i)->gameObject(), "ColorImage");
    }
    bool Crowned(BasePlayer* hole) const {
        host::GameObject* crown = NembraEngine::ObjectExtend::GetChildByName(hole->gameObject(), "Huangguan");
        // A hole without the crown child counts as not crowned.
        return crown && crown->activeSelf();
    }
    // The texts of the score pops under the HUD, oldest first.
    std::vector<std::string> Pops() const {
        std::vector<std::string> out;
        host::Transform* tr = Hud()->transform();
        for (int i = 0; i < tr->childCount(); ++i) {
            host::GameObject* o = tr->GetChild(i)->gameObject();
            // Pops share the HUD's children with other controls, so they are picked by object
            // name, and hidden ones are left out. The order of the result is the child order.
            if (o->name() != "FlapText" || !o->activeSelf()) continue;
            auto* text = o->GetComponent<host::Text>();
            out.push_back(text ? text->text : "(no text)");
        }
        return out;
    }
    // Robots ahead of the player by score, in order, the player last.
    std::vector<Robot*> RankRobots() {
        // Scores fall by 1000 from 99000: the first robot gets 99000, the second 98000. The
        // player's 0 is then below them all. Only the fields are set, so the board shows the new
        // order after its next refresh.
        std::vector<Robot*> robots = Robots();
        int score = 100000;
        for (Robot* r : robots) r->Score = (score -= 1000);
        PlayerHole()->Score = 0;
        return robots;
    }
};

}  // namespace

TEST_F(UiPlayPanelTest, TheBoardShowsTheLeadingThreeAndThePlayersOwnRowWithTheCrownOnTheLeader) {
    HoleDataMgr::UserData.UserName = "小明";
    ASSERT_TRUE(Begin(1));
    Seconds(3.5);
    PlayerHole()->PlayerName = "小明";
    std::vector<Robot*> robots = RankRobots();
    Hud()->UpdatePlayerdScore();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The expected text is built from the robot itself, so for the first row it reads "1 -
        // 99000分  " and the robot's name.
        EXPECT_EQ(RowText(i), std::to_string(i + 1) + " - " + std::to_string(robots[i]->Score) + "分  " +
                                  robots[i]->PlayerName);
        EXPECT_TRUE(Shown(Row(i)->gameObject()));
        EXPECT_FALSE(RowColour(i)->activeSelf());
        EXPECT_EQ(RowLabel(i)->color, robots[i]->SkinColor);
    }
    EXPECT_TRUE(Crowned(robots[0]));
    EXPECT_FALSE(Crowned(robots[1]));
    EXPECT_FALSE(Crowned(PlayerHole()));
    // The player, seventh, in the fourth row on its skin colour.
    EXPECT_TRUE(Shown(Row(3)->gameObject()));
    EXPECT_EQ(RowText(3), "7 - 0分  小明");
    ASSERT_TRUE(RowColour(3)->activeSelf());
    // The row's background takes the skin colour but its own alpha, 180 of 255, so the colour is
    // copied and only the alpha replaced before comparing.
    host::Color tint = PlayerHole()->SkinColor;
    tint.a = 180.0f / 255.0f;
    EXPECT_EQ(RowColour(3)->GetComponent<host::Image>()->color, tint);
    EXPECT_EQ(RowLabel(3)->color, host::Color(1, 1, 1, 1));

    // Leading: its own row is row 0 and the fourth row goes.
    PlayerHole()->Score = 500000;
    Hud()->UpdatePlayerdScore();
    EXPECT_EQ(RowText(0), "1 - 500000分  小明");
    EXPECT_TRUE(RowColour(0)->activeSelf());
    EXPECT_FALSE(Shown(Row(3)->gameObject()));
    EXPECT_TRUE(Crowned(PlayerHole()));
    EXPECT_FALSE(Crowned(robots[0]));
}

TEST_F(UiPlayPanelTest, ARobotNamedLikeThePlayerIsNotTakenForThePlayer) {
    HoleDataMgr::UserData.UserName = "小明";
    ASSERT_TRUE(Begin(1));
    Seconds(3.5);
    PlayerHole()->PlayerName = "小明";
    std::vector<Robot*> robots = RankRobots();
    // The leader now has the same name as the player and the user profile. A board that looked the
    // player up by name would mark row 0 and drop the fourth row.
    robots[0]->PlayerName = "小明";
    Hud()->UpdatePlayerdScore();
    EXPECT_FALSE(RowColour(0)->activeSelf()) << "the leading robot's row is a rival's row";
    EXPECT_EQ(RowLabel(0)->color, robots[0]->SkinColor);
    EXPECT_TRUE(Shown(Row(3)->gameObject())) << "the player, seventh, keeps its own row";
    EXPECT_EQ(RowText(3), "7 - 0分  小明");
    EXPECT_TRUE(RowColour(3)->activeSelf());
}

TEST_F(UiPlayPanelTest, SurvivalRowsShowLevelsAndRowsBeyondTheHolesLeftAreHidden) {
    ASSERT_TRUE(Begin(2));
    Seconds(3.5);
    std::vector<Robot*> robots = RankRobots();
    robots[0]->HoleLevel = 7;
    // Of the 19 robots 18 are switched off, which leaves one robot and the player: two holes, so
    // the one-hole-left rule must not end the match yet.
    for (size_t i = 1; i < robots.size(); ++i) robots[i]->gameObject()->SetActive(false);
    // A single frame has to be enough here, as the test doesn't ask for a refresh itself.
    Frames(1);
    EXPECT_EQ(Label(Hud()->LabDownTime), "<size=36>剩余对手:1</size>");
    EXPECT_EQ(RowText(0), "等级:7 - " + robots[0]->PlayerName);
    EXPECT_TRUE(Shown(Row(0)->gameObject()));
    EXPECT_TRUE(Shown(Row(1)->gameObject())) << "index 1 < two holes left";
    EXPECT_FALSE(Shown(Row(2)->gameObject())) << "index 2: beyond the holes left";
    EXPECT_TRUE(Shown(Row(3)->gameObject())) << "the player's own row";
    EXPECT_TRUE(Hud());
    EXPECT_EQ(GameOverSpy::count, 0);
}

TEST_F(UiPlayPanelTest, ASurvivalHudOpenedBeforeItsHolesWaitsForThem) {
    ASSERT_TRUE(Begin(2, 3, 5, /*gameStart=*/false));
    // With no holes in play the count is below two as well, so the one-hole-left rule must tell
    // "none yet" from "one left".
    Frames(3);
    ASSERT_TRUE(Hud()) << "no holes yet is no match won";
    EXPECT_EQ(GameOverSpy::count, 0);
    // The same dispatch Begin makes by default, only later. The holes exist after it and the rival
    // count can be shown.
    NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 2);
    Frames(2);
    EXPECT_EQ(Label(Hud()->LabDownTime), "<size=36>剩余对手:19</size>");
    EXPECT_EQ(GameOverSpy::count, 0);
}

TEST_F(UiPlayPanelTest, PersonalShowsTheProgressInsteadOfTheBoardAndPopsShares) {
    HoleDataMgr::UserData.CurMapId = 0;
    // Set before Begin, so that the HUD finds a best of 12.5 for map 0 when it opens.
    HoleDataMgr::UserData.MaxProgressScene = {{0, 12.5f}};
    ASSERT_TRUE(Begin(3));
    Frames(2);
    EXPECT_FALSE(Shown(Hud()->TrPlayers.Get()));
    EXPECT_FALSE(Shown(Hud()->Tr_KillCount.Get()));
    EXPECT_TRUE(Shown(Hud()->Obj_Progress.Get()));
    EXPECT_EQ(Label(Hud()->Lab_MaxScore), "最佳进度：12.5%");
    Seconds(3.5);

    struct Case {
        int sum, score;
        const char* pop;
    };
    // A pop shows score / sum * 100 to two decimals without trailing zeros. 123 of 10000 is 1.23,
    // 7 of 3 is 233.33, and 1 of 30000 is about 0.003, which is written as 0. A share above 100
    // isn't capped.
    const Case pops[] = {{10000, 123, "+1.23%"}, {3, 7, "+233.33%"}, {30000, 1, "+0%"}, {200, 2, "+1%"}};
    for (const Case& c : pops) {
        BuildingPool::Sum = c.sum;
        NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", c.score);
        ASSERT_FALSE(Pops().empty());
        EXPECT_EQ(Pops().back(), c.pop) << c.score << " of " << c.sum;
    }
    // Progress: the player's share; once past the whole map the map's sum follows the score.
    struct Progress {
        int sum, score;
        float value;
        const char* label;
        int sumAfter;
    };
    // In the last row the label is still worked out from the old sum, 12345 / 10000 = 123.45%, and
    // only then is the sum raised to 12345. The bar can't show more than 1.
    const Progress rows[] = {{10000, 2500, 0.25f, "25%", 10000},
                             {10000, 3333, 0.3333f, "33.33%", 10000},
                             {10000, 12345, 1.0f, "123.45%", 12345}};  // the bar stops full
    for (const Progress& p : rows) {
        BuildingPool::Sum = p.sum;
        PlayerHole()->Score = p.score;
        Hud()->UpdateProgress();
        EXPECT_NEAR(Hud()->Slider_Progress->value(), p.value, 1e-4f);
        EXPECT_EQ(Label(Hud()->Lab_Progress), p.label);
        EXPECT_EQ(BuildingPool::Sum, p.sumAfter);
    }
    // Nothing has changed since the last row but the raised sum, so the same score now reads 12345
    // / 12345, exactly 100%.
    Hud()->UpdateProgress();
    EXPECT_EQ(Label(Hud()->Lab_Progress), "100%");
}

TEST_F(UiPlayPanelTest, AnEmptyMapNeverDividesByZeroAndLogsOnce) {
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    // Cleared only once the match runs, because the loaded map brings its own sum.
    BuildingPool::Sum = 0;
    PlayerHole()->Score = 40;
    NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", 40);
    // Both the pop and the progress meet the zero sum, and the frames give them time to meet it
    // again, yet the log must hold one line.
    Frames(3);
    ASSERT_FALSE(Pops().empty());
    EXPECT_EQ(Pops().back(), "+0%");
    EXPECT_EQ(Label(Hud()->Lab_Progress), "0%");
    EXPECT_EQ(Hud()->Slider_Progress->value(), 0.0f);
    EXPECT_EQ(log_.Count("BuildingPool.Sum 0"), 1);
    EXPECT_TRUE(Hud());
}

TEST_F(UiPlayPanelTest, ScorePopsRiseFadeAndGoAndVibrateAtMostOncePerPulse) {
    // The same match runs with vibration on and then off; the pops must be the same and only the
    // vibrations differ.
    for (int shock : {1, 0}) {
        SCOPED_TRACE(shock);
        // Drops the vibrations recorded in the previous pass, so that each pass counts from zero.
        host::NativeSdk::Reset();
        HoleDataMgr::UserData.setting.ShockOpen = shock;
        ASSERT_TRUE(Begin(1));
        Seconds(3.5);
        // Three scores in one frame make three separate pops but share a single vibration.
        for (int score : {5, 6, 7}) NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", score);
        EXPECT_EQ(Pops(), (std::vector<std::string>{"+5", "+6", "+7"}));
        EXPECT_EQ(host::NativeSdk::Recorded().vibrations.size(), shock ? 1u : 0u);
        // Two frames are about 0.033 s, still inside the pulse, so score 8 must add no vibration.
        // Two more make about 0.067 s, and score 9 may start a new one.
        Frames(2);  // within the 0.05 s pulse
        NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", 8);
        EXPECT_EQ(host::NativeSdk::Recorded().vibrations.size(), shock ? 1u : 0u);
        Frames(2);  // past it
        NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", 9);
        // Five scores leave only two entries: one for 5, 6 and 7 together and one for 9.
        const std::vector<int64_t> pulses = shock ? std::vector<int64_t>{50, 50} : std::vector<int64_t>{};
        EXPECT_EQ(host::NativeSdk::Recorded().vibrations, pulses);
        // Up 100 in 0.6 s, faded in 0.3 s, then gone.
        Seconds(0.3);
        host::Transform* pop = NembraEngine::ObjectExtend::GetChildByName(Hud()->transform(), "FlapText");
        ASSERT_TRUE(pop);
        EXPECT_GT(pop->localPosition().y, 150.0f);
        // At least 1.3 s have now passed since the last pop, more than the 0.6 s and 0.3 s put
        // together.
        Seconds(1);
        EXPECT_TRUE(Pops().empty());
        // Ending the match closes this HUD before the next pass opens another.
        Mediator()->EndGame();
        Frames(2);
    }
}

TEST_F(UiPlayPanelTest, AKillRaisesTheCounterAndShowsTheNoticeInTheVictimsColour) {
    ASSERT_TRUE(Begin(1));
    Seconds(3.5);
    std::vector<Robot*> robots = Robots();
    EXPECT_EQ(Label(Hud()->LabKillPlayer), "击杀:0");
    robots[0]->HoleLevel = 3;
    robots[0]->IsKilled(PlayerHole());
    EXPECT_EQ(Mediator()->KillCount(), 1);
    EXPECT_EQ(Label(Hud()->LabKillPlayer), "击杀:1");
    EXPECT_EQ(Label(Hud()->LabKillPlayerTips), "吞掉对手 +20");
    // The colour must be the victim's and not the killer's; the second kill below, by the same
    // player, checks that it is replaced each time.
    EXPECT_EQ(Hud()->LabKillPlayerTips->color, robots[0]->SkinColor);
    EXPECT_TRUE(Shown(Hud()->TrKillPlayerTips.Get()));
    // The notice starts at y 50, must be above 250 half a second later, and must be hidden by 1.1
    // s.
    EXPECT_FLOAT_EQ(Hud()->TrKillPlayerTips->localPosition().y, 50);
    EXPECT_EQ(Pops().back(), "+20") << "the kill's score pops too";
    Seconds(0.5);
    EXPECT_GT(Hud()->TrKillPlayerTips->localPosition().y, 250);
    Seconds(0.6);
    EXPECT_FALSE(Shown(Hud()->TrKillPlayerTips.Get()));
    robots[1]->IsKilled(PlayerHole());
    EXPECT_EQ(Label(Hud()->LabKillPlayer), "击杀:2");
    EXPECT_EQ(Hud()->LabKillPlayerTips->color, robots[1]->SkinColor);
    // A robot's kill of another robot is not the player's.
    robots[3]->IsKilled(robots[2]);
    EXPECT_EQ(Mediator()->KillCount(), 2);
}

TEST_F(UiPlayPanelTest, LevelUpsBelowTwentyAndAtTwentyShowTheirOwnNotice) {
    ASSERT_TRUE(Begin(1));
    Seconds(3.5);
    // 19 is the last level with the ordinary text and 20 the first with the other, so the pair
    // pins the boundary.
    const std::pair<int, const char*> cases[] = {
        {2, "等级提升！"}, {19, "等级提升！"}, {20, "已达最高等级！"}};
    for (auto [level, text] : cases) {
        SCOPED_TRACE(level);
        // The level travels only as the event's argument; the player's hole keeps its own level.
        NembraEngine::EventControl::Dispatch(nullptr, "HoleUp", level);
        ASSERT_TRUE(Shown(Hud()->TrHoleUp.Get()));
        EXPECT_EQ(Hud()->TrHoleUp->gameObject()->GetComponentInChildren<host::Text>()->text, text);
        EXPECT_FLOAT_EQ(Hud()->TrHoleUp->localPosition().y, 100);
        // The notice has to be hidden again before the next case, or that case could pass on the
        // old one still showing.
        Seconds(0.7);
        EXPECT_FALSE(Shown(Hud()->TrHoleUp.Get()));
    }
}

TEST_F(UiPlayPanelTest, TheSwallowedPlayerSeesItsKillerForThreeSecondsInClassicOnly) {
    ASSERT_TRUE(Begin(1));
    Seconds(3.5);
    Robot* killer = Robots()[0];
    // The spaces on both sides are there on purpose: the colour tag expected below has none, so
    // the HUD must trim the value before putting it after the "#".
    killer->HoleColor = " FF8800 ";
    killer->PlayerName = "大洞";
    PlayerHole()->IsKilled(killer);
    ASSERT_TRUE(Shown(Hud()->ObjResurrection.Get()));
    EXPECT_EQ(ChildText(Hud()->ObjResurrection.Get(), "KilledLabel"),
              "你被<color=#FF8800><size=48>大洞</size></color>吞掉了！");
    // Checks at 2.9 s and 3.1 s bracket the three seconds, with a few frames to spare on either
    // side.
    Seconds(2.9);
    EXPECT_TRUE(Shown(Hud()->ObjResurrection.Get()));
    Seconds(0.2);
    EXPECT_FALSE(Shown(Hud()->ObjResurrection.Get()));
    EXPECT_TRUE(Hud()) << "classic goes on";
    EXPECT_FALSE(CommonData::GameOver);
    // The classic match has to be closed here, because the personal one below opens a HUD of its
    // own.
    Mediator()->EndGame();
    Frames(2);

    // Personal: nothing at all.
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    Mediator()->IsDead(killer);
    EXPECT_FALSE(Shown(Hud()->ObjResurrection.Get()));
    EXPECT_FALSE(CommonData::GameOver);
}

TEST_F(UiPlayPanelTest, TheJoystickOnTheLowerScreenSteersThePlayersHoleOnceTheMatchRuns) {
    ASSERT_TRUE(Begin(1));
    auto* input = engine.Get<host::InputSystem>();
    // Plays one drag and returns how far the player's hole moved meanwhile. It steps 42 frames,
    // two more than the 40 given to DragScript, to leave room for the release.
    auto drag = [&](host::Vector2 from, host::Vector2 to) {
        const host::Vector3 before = PlayerHole()->transform()->position();
        input->Play(host::DragScript(from, to, 40));
        Frames(42);
        return PlayerHole()->transform()->position() - before;
    };
    // During the countdown the hole waits.
    EXPECT_NEAR(glm::length(drag({360, 300}, {560, 300})), 0, 1e-3);
    Seconds(3);
    const host::Vector3 right = drag({360, 300}, {560, 300});
    EXPECT_GT(right.x, 2.0f) << "a drag to the right moves the hole to +x";
    // The move must be mainly sideways; some drift in z is allowed as long as it stays below the
    // way gone in x.
    EXPECT_LT(std::abs(right.z), right.x);
    const host::Vector3 up = drag({360, 300}, {360, 600});
    EXPECT_GT(up.z, 2.0f) << "screen up is +z";
    // The top of the screen (the board and the clock) does not steer.
    EXPECT_NEAR(glm::length(drag({360, 1150}, {560, 1150})), 0, 1e-3);
}

TEST_F(UiPlayPanelTest, MissingTextsAndTaskRowsLogOneLineEachAndTheHudGoesOn) {
    // Both tables are emptied before Begin, so the HUD already has to open without its texts and
    // task rows.
    MultiLanguageMgr::_languageConfig = {};
    ConfigMgr::RwConfig = {};
    // A play count of 5 keeps the first match's guide away, so the press below is paid with an
    // item.
    ASSERT_TRUE(Begin(1, 5));
    HoleDataMgr::UserData.speedUpPropsNum = 3;
    HoleDataMgr::UserData.CurrRwLevels[4] = 3;  // a classic task level: its target is read
    Seconds(3.5);
    Robots()[0]->IsKilled(PlayerHole());
    // A second kill asks for the same missing text again, which is what makes the count of one
    // line below mean something.
    Robots()[1]->IsKilled(PlayerHole());
    // The word before the colon is empty, but the counter behind it must still be right.
    EXPECT_EQ(Label(Hud()->LabKillPlayer), ":2") << "the format still applies";
    NembraEngine::EventControl::Dispatch(nullptr, "HoleUp", 4);
    Hud()->UpdatePlayerdScore();
    // Half a second after restarting at 36 the clock is at 35, where the speed-up button is
    // offered.
    RestartClock(36);
    Seconds(0.5);
    Tap(kSpeedUpButton);
    // The item is spent, 3 to 2, even though the task's target can't be read.
    EXPECT_EQ(HoleDataMgr::UserData.speedUpPropsNum, 2);
    EXPECT_EQ(log_.Count("text 20003 is missing"), 1);
    EXPECT_EQ(log_.Count("text 20012 is missing"), 1);
    EXPECT_EQ(log_.Count("text 20009 is missing"), 1);
    EXPECT_EQ(log_.Count("no whole target count for task type 3"), 1);
    // 2400 frames are 40 s, enough for the 35 s or so left on the clock. The end has to come first
    // because the type 4 target is read when the finished match is counted.
    ASSERT_GT(FramesUntilEnded(60 * 40), 0);
    EXPECT_EQ(log_.Count("no whole target count for task type 4"), 1);
    EXPECT_EQ(GameOverSpy::count, 1);
    // The match still counts for its mode although the target it would be compared with is
    // missing.
    EXPECT_EQ(HoleDataMgr::UserData.Mode1Times, 1);
}
