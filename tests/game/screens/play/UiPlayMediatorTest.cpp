// The match clock and the end of a match on a real classic, survival and personal match: the
// readings and notices second by second, the guide pause, survival's three end rules, the
// continue offer, and the end running once with its settlement, "GameOver" and task count.
#include "game/screens/play/UiPlayMediator.h"

#include "HudWorld.h"
#include "framework/core/Timer.h"
#include "game/match/ConfigMgr.h"
#include "game/screens/play/UiPlayGameStartPanel.h"
#include "game/screens/play/UiResurrectPanel.h"
#include "host/ui/Selectable.h"

using namespace hudtest;
using namespace Gulpan;

namespace {

class UiPlayMediatorTest : public HudWorld {
  protected:
    std::string Clock() const { return Label(Hud()->LabDownTime); }
    std::string BigNumber() const {
        return Shown(Hud()->LabRestTimeTips.Get()) ? Label(Hud()->LabRestTimeTips) : std::string("-");
    }
    std::string RestNotice() const {
        host::Transform* notice =
            NembraEngine::ObjectExtend::GetChildByName(Hud()->TrRestTimeTips.Get(), "RestTimeTips");
        return notice && notice->gameObject()->activeSelf() ? ChildText(notice, "RestTimeTipsLabel") : "-";
    }
};

std::string ClockText(const char* mmss) {
    return std::string("<size=50>") + mmss + "</size>";
}

}  // namespace

TEST_F(UiPlayMediatorTest, TimeStrWritesTwoDigitMinutesAndSeconds) {
    const std::pair<float, const char*> cases[] = {{89, "01:29"},  {60, "01:00"},   {59, "00:59"},
                                                   {10, "00:10"},  {9, "00:09"},    {0, "00:00"},
                                                   {600, "10:00"}, {35.5f, "00:35"}};
    for (auto [r, text] : cases) EXPECT_EQ(UiPlayMediator::TimeStr(r), text) << r;
}

TEST_F(UiPlayMediatorTest, AClassicClockReadsItsSecondsWithTheNoticesAndEndsTheMatchOnce) {
    const size_t videoListeners = RewardedVideo::SubscriberCount();
    ASSERT_TRUE(Begin(1));
    EXPECT_EQ(HoleDataMgr::UserData.lastOperate, "last_playing");
    // The countdown: corner groups hidden and the holes waiting for three seconds.
    Seconds(2.5);
    EXPECT_FALSE(Shown(Hud()->TopLeft.Get()));
    EXPECT_FALSE(Shown(Hud()->TopRight.Get()));
    EXPECT_EQ(AnalyticsCount("gamestart"), 0);
    Seconds(1);  // 3.5 s: the first step has run
    EXPECT_TRUE(Shown(Hud()->TopLeft.Get()));
    EXPECT_TRUE(Shown(Hud()->TopRight.Get()));
    EXPECT_EQ(AnalyticsCount("gamestart"), 1);

    // Half a second after each step: what the clock, the big number, the notice and the
    // speed-up button show, r being the seconds left.
    struct Row {
        int r;
        const char* clock;
        const char* big;  // "-" hidden
        const char* notice;
        bool button;
    };
    const Row rows[] = {
        {89, "01:29", "-", "-", false},          {61, "01:01", "-", "-", false},
        {60, "01:00", "-", "60秒后结束", false}, {38, "00:38", "-", "-", false},
        {37, "00:37", "-", "疯狂加速", false},   {35, "00:35", "5", "疯狂加速", true},
        {33, "00:33", "3", "疯狂加速", true},    {31, "00:31", "1", "疯狂加速", true},
        {30, "00:30", "-", "30秒后结束", true},  {11, "00:11", "-", "30秒后结束", true},
        {10, "00:10", "10", "30秒后结束", true}, {1, "00:01", "1", "30秒后结束", true},
    };
    double now = 3.5;
    for (const Row& row : rows) {
        const double at = 3 + (89 - row.r) + 0.5;
        Seconds(at - now);
        now = at;
        SCOPED_TRACE(row.r);
        EXPECT_EQ(Clock(), ClockText(row.clock));
        EXPECT_EQ(BigNumber(), row.big);
        // The notices pop and shrink away to scale 0 within 1.6 seconds; only their text is checked.
        if (std::string(row.notice) != "-") {
            EXPECT_EQ(ChildText(Hud()->TrRestTimeTips.Get(), "RestTimeTipsLabel"), row.notice);
        }
        EXPECT_EQ(Shown(Hud()->Btn_SpeedUp.Get()), row.button);
    }
    EXPECT_EQ(GameOverSpy::count, 0);
    EXPECT_FALSE(CommonData::GameOver);

    // 00:00 comes 89 seconds after the clock starts, 92 after the HUD opened: the match ends.
    Seconds(0.4);
    ASSERT_TRUE(Hud()) << "not before 00:00";
    EXPECT_EQ(FramesUntilEnded(12), 6);  // 92 s after opening, within the frame
    Frames(2);
    EXPECT_TRUE(CommonData::GameOver);
    EXPECT_EQ(GameOverSpy::count, 1);
    ASSERT_TRUE(Settlement());
    EXPECT_TRUE(Shown(Settlement()->gameObject()));
    EXPECT_EQ(host::PlatformServices::NativeAdShownCount(), 1);
    EXPECT_FALSE(host::PlatformServices::LastNativeAdFlag());
    EXPECT_EQ(HoleDataMgr::UserData.Mode1Times, 1);
    for (Robot* robot : Robots()) EXPECT_FALSE(robot->IsGameStart()) << "the holes stop on GameOver";
    // Nothing of the HUD is left to step the clock or to hear a video (the settlement's own go
    // with it).
    Seconds(3);
    Settlement()->CloseImmediate(false);
    Frames(1);
    EXPECT_EQ(RewardedVideo::SubscriberCount(), videoListeners);
    EXPECT_EQ(GameOverSpy::count, 1);
    EXPECT_EQ(HoleDataMgr::UserData.Mode1Times, 1);
}

TEST_F(UiPlayMediatorTest, TheFirstMatchsGuidePausesClockAndHolesAndItsFreePressResumesAndSpeedsUp) {
    ASSERT_TRUE(Begin(1, /*playCount=*/0));
    HoleDataMgr::UserData.speedUpPropsNum = 2;
    Seconds(3 + 54 + 0.5);  // r = 35
    ASSERT_EQ(Clock(), ClockText("00:35"));
    EXPECT_TRUE(CommonData::IsPause);
    EXPECT_TRUE(Shown(Hud()->Img_GuideBack.Get()));
    EXPECT_TRUE(Shown(Hud()->Btn_SpeedUp.Get()));
    EXPECT_FALSE(Shown(Hud()->Img_back.Get())) << "the first speed-up is free: no item count";
    EXPECT_FALSE(Shown(Hud()->Img_Ads.Get()));
    for (Robot* robot : Robots()) EXPECT_FALSE(robot->enabled());
    // Robots swallowed earlier still come back at their time (and move then); the others stand.
    std::vector<std::pair<Robot*, host::Vector3>> at;
    for (Robot* robot : Robots())
        if (!robot->IsDead()) at.emplace_back(robot, robot->transform()->position());
    ASSERT_FALSE(at.empty());
    const host::Vector3 player = PlayerHole()->transform()->position();

    // Held: six seconds later the clock, the robots and the player's hole stand still.
    Seconds(6);
    EXPECT_EQ(Clock(), ClockText("00:35"));
    for (auto& [robot, where] : at) EXPECT_EQ(robot->transform()->position(), where);
    EXPECT_EQ(PlayerHole()->transform()->position(), player);
    EXPECT_FALSE(CommonData::GameOver);

    Tap(kSpeedUpButton);
    EXPECT_FALSE(CommonData::IsPause);
    EXPECT_TRUE(Hud()->isGuide);
    EXPECT_FALSE(Shown(Hud()->Img_GuideBack.Get()));
    EXPECT_FALSE(Shown(Hud()->Btn_SpeedUp.Get()));
    EXPECT_EQ(HoleDataMgr::UserData.speedUpPropsNum, 2) << "the guide's press costs no item";
    EXPECT_EQ(HoleDataMgr::UserData.CurrRwCompletion[3], 1);
    for (Robot* robot : Robots()) EXPECT_TRUE(robot->enabled());
    // The speed-up comes with the next steps, and the clock runs on from 00:35.
    Seconds(2);
    EXPECT_TRUE(CommonData::IsSpeedUp);
    EXPECT_EQ(AnalyticsCount("ClickSpeedUp"), 1);
    EXPECT_EQ(AnalyticsCount("ClickAdsSpeedUp"), 0);
    Seconds(4);
    const std::string later = Clock();
    EXPECT_TRUE(later == ClockText("00:31") || later == ClockText("00:30") || later == ClockText("00:29"))
        << later;
    // Once sped up the button is not offered again.
    EXPECT_FALSE(Shown(Hud()->Btn_SpeedUp.Get()));
    ASSERT_GT(FramesUntilEnded(60 * 40), 0);
    EXPECT_EQ(GameOverSpy::count, 1);
}

TEST_F(UiPlayMediatorTest, ItemsPayForTheSpeedUpAndWithoutItemsTheButtonAsksForAVideo) {
    struct Case {
        int items;
        bool video;  // the press asks for a video
        host::PlatformServices::Outcome outcome;
        bool spedUp;
        int itemsAfter;
    };
    const Case cases[] = {
        {2, false, host::PlatformServices::Outcome::Success, true, 1},
        {0, true, host::PlatformServices::Outcome::Success, true, 0},
        {0, true, host::PlatformServices::Outcome::Failure, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "items " << c.items << " outcome " << static_cast<int>(c.outcome));
        host::PlatformServices::Reset();
        host::PlatformServices::ScriptAnswer("guanggaojiasu", {c.outcome, 0.5f, ""});
        CommonData::IsSpeedUp = false;
        CommonData::BtnSpeedUpClick = false;
        GameOverSpy::count = 0;
        const int adsBefore = AnalyticsCount("ClickAdsSpeedUp");
        ASSERT_TRUE(Begin(1));
        HoleDataMgr::UserData.speedUpPropsNum = c.items;
        Seconds(3.5);
        RestartClock(36);
        Seconds(0.5);  // r = 35
        ASSERT_EQ(Clock(), ClockText("00:35"));
        EXPECT_FALSE(CommonData::IsPause) << "no guide after the first match";
        ASSERT_TRUE(Shown(Hud()->Btn_SpeedUp.Get()));
        EXPECT_EQ(Shown(Hud()->Img_Ads.Get()), c.items == 0) << "the video mark";
        EXPECT_EQ(Shown(Hud()->Img_back.Get()), c.items > 0);
        EXPECT_EQ(Label(Hud()->Lab_num), std::to_string(c.items));
        Tap(kSpeedUpButton);
        EXPECT_FALSE(Shown(Hud()->Btn_SpeedUp.Get()));
        EXPECT_EQ(host::PlatformServices::ShownVideos().count("guanggaojiasu"), c.video ? 1u : 0u);
        EXPECT_EQ(AnalyticsCount("ClickAdsSpeedUp") - adsBefore, c.video ? 1 : 0);
        Seconds(3);
        EXPECT_EQ(CommonData::IsSpeedUp, c.spedUp);
        EXPECT_EQ(HoleDataMgr::UserData.speedUpPropsNum, c.itemsAfter);
        ASSERT_GT(FramesUntilEnded(60 * 40), 0);
        Frames(1);
    }
}

TEST_F(UiPlayMediatorTest, SurvivalHasNoClockAndEachOfItsThreeRulesEndsTheMatchOnce) {
    enum class Rule { PlayerSwallowed, OneHoleLeft, LevelTwenty };
    for (Rule rule : {Rule::PlayerSwallowed, Rule::OneHoleLeft, Rule::LevelTwenty}) {
        SCOPED_TRACE(static_cast<int>(rule));
        GameOverSpy::count = 0;
        HoleDataMgr::UserData.Mode2Times = 0;
        ASSERT_TRUE(Begin(2));
        Seconds(5);
        ASSERT_EQ(Robots().size(), 19u);
        // No clock: the clock's place counts the rivals left.
        EXPECT_EQ(Clock(), "<size=36>剩余对手:19</size>");
        std::vector<Robot*> robots = Robots();
        switch (rule) {
            case Rule::PlayerSwallowed:
                // By the last rival: swallowed and one hole left in the same frame.
                for (size_t i = 1; i < robots.size(); ++i) robots[i]->gameObject()->SetActive(false);
                Frames(1);
                PlayerHole()->IsKilled(robots[0]);
                Frames(2);
                break;
            case Rule::OneHoleLeft:
                for (Robot* robot : robots) robot->gameObject()->SetActive(false);
                Frames(2);
                break;
            case Rule::LevelTwenty: {
                robots[3]->HoleLevel = 20;
                Frames(1);
                // 14 down to 0 a second apart; the match ends 14 seconds after the first frame at 20.
                std::vector<std::string> seen;
                int frames = 0;
                while (Hud() && frames < 60 * 20) {
                    const std::string n = BigNumber();
                    if (seen.empty() || seen.back() != n) seen.push_back(n);
                    Frames(1);
                    ++frames;
                }
                EXPECT_NEAR(frames, 14 * 60, 2);
                // "0" is written in the frame that ends the match and closes the HUD.
                const std::vector<std::string> expected = {"14", "13", "12", "11", "10", "9", "8",
                                                           "7",  "6",  "5",  "4",  "3",  "2", "1"};
                EXPECT_EQ(seen, expected);
                break;
            }
        }
        EXPECT_FALSE(Hud()) << "the HUD closes at the end";
        EXPECT_EQ(GameOverSpy::count, 1);
        EXPECT_EQ(HoleDataMgr::UserData.Mode2Times, 1);
        EXPECT_EQ(host::PlatformServices::NativeAdShownCount(), 1);
        ASSERT_TRUE(Settlement());
        host::PlatformServices::Reset();
        Settlement()->CloseImmediate(false);
        Frames(1);
    }
}

TEST_F(UiPlayMediatorTest, RulesThatFireInOneFrameEndTheMatchOnce) {
    ASSERT_TRUE(Begin(2));
    Seconds(4);
    std::vector<Robot*> robots = Robots();
    for (size_t i = 1; i < robots.size(); ++i) robots[i]->gameObject()->SetActive(false);
    robots[0]->HoleLevel = 20;
    // In one frame: the player swallowed, one hole left, and the level-20 countdown's last step.
    Mediator()->IsDead(robots[0]);
    robots[0]->gameObject()->SetActive(false);
    ASSERT_TRUE(Hud()) << "destroyed at the end of the frame";
    Hud()->UpdatePlayerdScore();
    Mediator()->SurvivalDownTimeFinish();
    Mediator()->EndGame();
    Frames(2);
    EXPECT_FALSE(Hud());
    EXPECT_EQ(GameOverSpy::count, 1);
    EXPECT_EQ(HoleDataMgr::UserData.Mode2Times, 1);
    EXPECT_EQ(host::PlatformServices::NativeAdShownCount(), 1);
}

TEST_F(UiPlayMediatorTest, PersonalOffersOneContinueAndAGrantedVideoAtTwoSecondsGivesTenMore) {
    host::PlatformServices::ScriptAnswer("siwangfuhuo", {host::PlatformServices::Outcome::Success, 0.5f, ""});
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    RestartClock(2);  // 00:01, then 00:00
    Seconds(1);
    ASSERT_EQ(Clock(), ClockText("00:00"));
    auto* offer = dynamic_cast<UiResurrectPanel*>(Hud()->GetChildPanel("UiResurrectPanel"));
    ASSERT_TRUE(offer) << "the continue offer opens at 00:00";
    EXPECT_TRUE(Shown(offer->gameObject()));
    EXPECT_TRUE(CommonData::IsPause);
    EXPECT_EQ(ChildText(offer->gameObject(), "Lab_Content"), "观看视频再玩10秒？");
    EXPECT_FLOAT_EQ(offer->MaxTime(), 5);
    EXPECT_EQ(AnalyticsCount("show_fuhuo_dr"), 1);
    EXPECT_FALSE(CommonData::GameOver);

    Seconds(1.5);  // 2 s into the offer
    Tap(kContinueButton);
    EXPECT_EQ(host::PlatformServices::ShownVideos().count("siwangfuhuo"), 1u);
    EXPECT_EQ(AnalyticsCount("tap_fuhuo_dr"), 1);
    // The video plays half a second; game time stands still meanwhile.
    for (int i = 0; i < 60 && host::PlatformServices::IsVideoPlaying(); ++i) Frames(1);
    Frames(1);
    EXPECT_FALSE(Shown(offer->gameObject()));
    EXPECT_FALSE(CommonData::IsPause);
    EXPECT_EQ(Mediator()->AdResrrentCount, 1);
    EXPECT_EQ(AnalyticsCount("success_fuhuo_dr"), 1);
    EXPECT_EQ(Clock(), ClockText("00:09")) << "the restarted clock's first reading";
    EXPECT_TRUE(log_.Contains(" UiResurrectPanel AdsContinueDone: siwangfuhuo"));

    // At its second 00:00 the match ends without a second offer.
    const int frames = FramesUntilEnded(60 * 12);
    EXPECT_NEAR(frames, 9 * 60, 3);
    EXPECT_EQ(GameOverSpy::count, 1);
    EXPECT_EQ(AnalyticsCount("show_fuhuo_dr"), 1);
    EXPECT_EQ(HoleDataMgr::UserData.Mode3Times, 1);
    ASSERT_TRUE(Settlement());
}

TEST_F(UiPlayMediatorTest, PersonalWithoutAVideoEndsFiveSecondsAfterTheOfferAndVivoGetsNoOffer) {
    for (const char* channel : {"aaa", "vivo"}) {
        SCOPED_TRACE(channel);
        const bool vivo = std::string(channel) == "vivo";
        GameOverSpy::count = 0;
        host::NativeSdk::Scripted().channelName = channel;
        ASSERT_TRUE(Begin(3));
        Seconds(3.5);
        RestartClock(2);
        Seconds(0.5);  // just before 00:00
        ASSERT_TRUE(Hud());
        const host::Vector3 player = PlayerHole()->transform()->position();
        const int offersBefore = AnalyticsCount("show_fuhuo_dr");
        const int frames = FramesUntilEnded(60 * 8);
        EXPECT_NEAR(frames, vivo ? 30 : 30 + 5 * 60, 3);
        EXPECT_EQ(GameOverSpy::count, 1);
        // The offer holds the player's hole (no input while paused).
        EXPECT_EQ(PlayerHole()->transform()->position(), player);
        EXPECT_EQ(AnalyticsCount("show_fuhuo_dr") - offersBefore, vivo ? 0 : 1);
        ASSERT_TRUE(Settlement());
        Settlement()->CloseImmediate(false);
        Frames(1);
    }
}

TEST_F(UiPlayMediatorTest, TheDailyTaskCountsTheModesMatchAndCompletesOnItsLevels) {
    ASSERT_TRUE(Begin(1));
    UiPlayMediator* m = Mediator();
    UserData& d = HoleDataMgr::UserData;
    struct Case {
        int mode, level, over, times;
        int timesAfter, completionAfter, overAfter;
    };
    // The required count of the classic tasks' levels comes from the shipped table.
    d.CurrRwLevels[4] = 3;
    std::optional<std::string> need3 = ConfigMgr::GetRwInfoCompleteByType(4);
    ASSERT_TRUE(need3);
    const int n3 = std::stoi(*need3);
    const Case cases[] = {
        {1, 3, 1, 0, 1, 1, n3 <= 1 ? 2 : 1},  // a classic level: counted
        {1, 3, 1, n3 - 1, n3, 1, 2},          // ... and done when the count is reached
        {1, 2, 1, 0, 1, 0, 1},                // a survival level: only the mode's counter
        {2, 2, 1, 7, 8, 1, -1},               // survival on its own level
        {3, 4, 1, 0, 1, 1, -1},               // personal on its own level
        {1, 3, 3, 0, 0, 0, 3},                // already claimed: nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level << " over " << c.over);
        CommonData::SetGameMode(c.mode);
        d.CurrRwLevels[4] = c.level;
        d.CurrRwLevelsOver[4] = c.over;
        d.CurrRwCompletion[4] = 0;
        d.Mode1Times = d.Mode2Times = d.Mode3Times = 0;
        int& times = c.mode == 1 ? d.Mode1Times : c.mode == 2 ? d.Mode2Times : d.Mode3Times;
        times = c.times;
        m->IsRenWuComplete();
        EXPECT_EQ(times, c.timesAfter);
        EXPECT_EQ(d.CurrRwCompletion[4], c.completionAfter);
        if (c.overAfter >= 0) {
            EXPECT_EQ(d.CurrRwLevelsOver[4], c.overAfter);
        }
    }
}
