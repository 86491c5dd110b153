// The mode choice opened from the menu by taps on a stepped clock: the free match of the day,
// the unlock video, the marks and texts of the allowances, the shut mode after three video
// matches, the task video's pass, and the allowances coming back with the daily reset.
#include "game/screens/menu/UiModelChoose.h"

#include <gtest/gtest.h>

#include "game/match/GameStart.h"
#include "game/screens/menu/MenuTestSupport.h"

using Gulpan::UiMenuPanel;
using Gulpan::UiModelChoose;
using NembraEngine::PanelRoot;
using Outcome = host::PlatformServices::Outcome;

namespace {

// Ends in a slash because TapCard and Card append the holder's name straight to it.
constexpr const char* kCards = "Tr_Content/Tr_Bg1/";

class UiModelChooseTest : public menutest::MenuTest {
  protected:
    // The menu after three matches, its online reward screen closed, then the mode button.
    UiModelChoose* OpenModeChoice() {
        // Set before OpenMenu so that the menu already opens with this match count.
        Profile().PlayGameCount = 3;
        menu_ = OpenMenu();
        if (!menu_) return nullptr;
        if (auto* online = menu_->GetChildPanel("UiOlineAwardPanel"); Shown(online))
            Tap(online, "Frame/Btn_Close");
        Tap(menu_, "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode");
        // The cast gives null when the layer holds no such panel, so the tests assert on the
        // result before they rely on it.
        auto* mode = dynamic_cast<UiModelChoose*>(OnLayer(PanelRoot::WinPanel(), "UiModelChoosePanel"));
        Seconds(0.4f);  // the frame has popped in
        return mode;
    }
    void TapCard(UiModelChoose* mode, int i) {
        // For card 2 the path is "Tr_Content/Tr_Bg1/Holder2/Btn_Tr2": the number stands in both
        // the holder and the button.
        Tap(mode, std::string(kCards) + "Holder" + std::to_string(i) + "/Btn_Tr" + std::to_string(i));
    }
    std::string Card(int i) {
        // The same path as in TapCard but with a closing slash, so that a mark or label inside the
        // card can be appended.
        return std::string(kCards) + "Holder" + std::to_string(i) + "/Btn_Tr" + std::to_string(i) + "/";
    }
    // Counts only videos shown under this one key. It looks the key up with find, so a video that
    // was never shown reads as 0 and no entry is added.
    int Videos() {
        auto& shown = host::PlatformServices::ShownVideos();
        auto it = shown.find("jiesuomoshi");
        return it == shown.end() ? 0 : it->second;
    }

    // Null until OpenModeChoice has run, so tests use it only after that call.
    UiMenuPanel* menu_ = nullptr;
};

TEST_F(UiModelChooseTest, OnANewDaySurvivalIsFreeAndTheScreenClosesHalfASecondLater) {
    UiModelChoose* mode = OpenModeChoice();
    ASSERT_TRUE(Shown(mode));
    EXPECT_FALSE(Shown(menu_));
    EXPECT_EQ(Profile().lastOperate, "last_mode");
    host::GameObject* root = mode->gameObject();
    // Three states of one card are told apart here: with the free match unused, its mark is on and
    // both the video mark and the remaining count are off.
    EXPECT_TRUE(Shown(root, Card(2) + "Obj_freetips2"));
    EXPECT_FALSE(Shown(root, Card(2) + "Obj_adstips2"));
    EXPECT_FALSE(Shown(root, Card(2) + "Lab_remainDes2"));
    EXPECT_EQ(TextOf(root, Card(2) + "Obj_freetips2/Lab_FreeChan2"), "免费\n挑战");

    TapCard(mode, 2);
    EXPECT_EQ(Videos(), 0);
    // Read before the clock moves on: the choice is stored by the tap itself, and only the closing
    // waits.
    EXPECT_EQ(Profile().GameModel, 2);
    EXPECT_EQ(Gulpan::CommonData::GameMode(), 2);
    // The two steps put the half second between them: the screen must still be open after 0.4 s
    // and gone after another 0.1 s.
    Seconds(0.4f);
    EXPECT_TRUE(Shown(mode)) << "still open 0.45 s after the tap";
    Seconds(0.1f);
    EXPECT_FALSE(Shown(mode));
    EXPECT_TRUE(Shown(menu_)) << "closing gives the menu back";
    EXPECT_EQ(menu_->Lab_Mode->text, "生存模式");
    EXPECT_GE(host::PlatformServices::BannerHiddenCount(), 1);
}

TEST_F(UiModelChooseTest, TheSecondChoiceOfTheDayAsksForTheVideoAndOnlyASuccessOpensIt) {
    for (Outcome outcome : {Outcome::Failure, Outcome::Success}) {
        const bool ok = outcome == Outcome::Success;
        SCOPED_TRACE(ok ? "success" : "failure");
        // The test framework runs SetUp once before the body and TearDown once after it, so
        // calling them in this order keeps the pairs balanced. Each round needs the fresh start:
        // Videos() must be 1 in both.
        TearDown();
        SetUp();
        // The free match counts as used, which leaves the video as the way in.
        Profile().challengeFreeCount = 1;
        // The answer has to be scripted before the tap that asks for the video.
        host::PlatformServices::ScriptAnswer("jiesuomoshi", {outcome, 0.0f, {}});
        UiModelChoose* mode = OpenModeChoice();
        ASSERT_TRUE(Shown(mode));
        EXPECT_TRUE(Shown(mode->gameObject(), Card(2) + "Obj_adstips2"));
        EXPECT_TRUE(Shown(mode->gameObject(), Card(2) + "Lab_remainDes2"));
        TapCard(mode, 2);
        EXPECT_EQ(Videos(), 1);
        // Longer than the half-second closing delay, so a screen still open after a failure was
        // really kept open and is not just about to close.
        Seconds(0.6f);
        EXPECT_EQ(Profile().GameModel, ok ? 2 : 1);
        EXPECT_EQ(Profile().watchChallengeAds, ok);
        EXPECT_EQ(Profile().showAdsForMode2, ok ? 1 : 0);
        EXPECT_EQ(Shown(mode), !ok);
        if (ok) {
            // Watched today: the next choice asks for nothing.
            Profile().GameModel = 1;
            // The success closed the screen and brought the menu back, so the menu is hidden again
            // before the choice is shown. The mode was put back to 1 first, so that the 2 expected
            // below can only come from the second tap.
            menu_->Hide();
            mode->Show();
            Seconds(0.4f);
            TapCard(mode, 2);
            // The count is a running total: still 1 means the second tap showed no video.
            EXPECT_EQ(Videos(), 1);
            EXPECT_EQ(Profile().GameModel, 2);
            Seconds(0.6f);
            EXPECT_FALSE(Shown(mode));
        }
    }
}

TEST_F(UiModelChooseTest, TheRemainingVideoMatchesReadInTheLanguageOfThePlayer) {
    struct Case {
        Gulpan::LanguageType language;
        const char* remain;
        const char* free;
    } cases[] = {
        {Gulpan::LanguageType::Chinese, "今日剩余挑战次数：2次", "免费\n挑战"},
        {Gulpan::LanguageType::English, "Remain Challenge：2", "Free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        TearDown();
        SetUp();
        // The language is chosen before the screen opens, so it is in force when the labels are
        // filled in.
        Gulpan::MultiLanguageMgr::LType = c.language;
        Profile().challengeFreeCount = 1;
        Profile().watchChallengeAds = true;
        // One of three video matches is used, so both texts must give 3 - 1 = 2 left.
        Profile().challengeAdsCount = 1;
        UiModelChoose* mode = OpenModeChoice();
        ASSERT_TRUE(mode);
        host::GameObject* root = mode->gameObject();
        EXPECT_EQ(TextOf(root, Card(2) + "Lab_remainDes2"), c.remain);
        EXPECT_TRUE(Shown(root, Card(2) + "Lab_remainDes2"));
        // The label is filled in even though its mark is hidden, as the last check of this round
        // shows.
        EXPECT_EQ(TextOf(root, Card(2) + "Obj_freetips2/Lab_FreeChan2"), c.free);
        EXPECT_FALSE(Shown(root, Card(2) + "Obj_adstips2")) << "a video match was played";
        EXPECT_FALSE(Shown(root, Card(2) + "Obj_freetips2")) << "the free match is used";
    }
}

TEST_F(UiModelChooseTest, AfterThreeVideoMatchesTheModeIsShutButClassicStillWorks) {
    for (int extra : {2, 3}) {
        SCOPED_TRACE(extra);
        TearDown();
        SetUp();
        // The challenge fields belong to card 2 and the personal ones to card 3. Setting both lets
        // one set-up serve either round.
        Profile().challengeFreeCount = Profile().personalFreeCount = 1;
        // With the videos marked as watched, the refusal can only come from the used-up counts.
        Profile().watchChallengeAds = Profile().watchPersonalAds = true;
        Profile().challengeAdsCount = Profile().personalAdsCount = 3;
        UiModelChoose* mode = OpenModeChoice();
        ASSERT_TRUE(Shown(mode));
        TapCard(mode, extra);
        // Twice the closing delay, so a late close would be noticed.
        Seconds(1);
        EXPECT_TRUE(Shown(mode)) << "no feedback, no close";
        EXPECT_EQ(Profile().GameModel, 1);
        EXPECT_EQ(Videos(), 0);
        // The mode is already 1 here, so the closing screen is what proves that this tap was
        // accepted.
        TapCard(mode, 1);
        Seconds(0.6f);
        EXPECT_FALSE(Shown(mode));
        EXPECT_EQ(Gulpan::CommonData::GameMode(), 1);
    }
}

TEST_F(UiModelChooseTest, TheTaskVideosPassLetsSurvivalBeChosenWithoutTheModeVideo) {
    Profile().challengeFreeCount = 1;
    // Must be set before Handler runs: together they give the pass for mode 2 that is asserted
    // next.
    Gulpan::CommonData::ShowAdsMode = 2;
    Gulpan::AdsController::Instance()->Handler("renwu", true);  // the daily task's video
    ASSERT_EQ(Profile().showAdsForMode2, 1);
    UiModelChoose* mode = OpenModeChoice();
    TapCard(mode, 2);
    // The free match is used, so without the pass this tap would have asked for the video.
    EXPECT_EQ(Videos(), 0);
    EXPECT_EQ(Profile().GameModel, 2);
}

TEST_F(UiModelChooseTest, TheAllowancesRunOutAndComeBackWithTheDailyReset) {
    // Marks today as already counted, so that the first LoginCount below finds no new day.
    Profile().LoignTime = Today().Day;
    Profile().challengeFreeCount = Profile().personalFreeCount = 1;
    Profile().watchChallengeAds = Profile().watchPersonalAds = true;
    Profile().challengeAdsCount = Profile().personalAdsCount = 3;
    UiModelChoose* mode = OpenModeChoice();
    TapCard(mode, 3);
    Seconds(0.6f);
    EXPECT_EQ(Profile().GameModel, 1) << "personal is shut for today";

    Gulpan::GameStart::LoginCount();  // the same day: nothing renews
    EXPECT_EQ(Profile().personalAdsCount, 3);

    // The clock has to move before LoginCount runs again: the same call left the count at 3 above
    // and brings it to 0 here.
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2026, 12, 25, 9, 0, 0, 0});
    Gulpan::GameStart::LoginCount();
    EXPECT_EQ(Profile().personalAdsCount, 0);
    // The refused tap left the screen open, so it is shown again to bring its marks in line with
    // the renewed profile.
    mode->Show();
    Seconds(0.4f);
    EXPECT_TRUE(Shown(mode->gameObject(), Card(3) + "Obj_freetips3"));
    TapCard(mode, 3);
    EXPECT_EQ(Videos(), 0) << "the new day's free match";
    EXPECT_EQ(Profile().GameModel, 3);
}

TEST_F(UiModelChooseTest, TheCloseButtonAndTheBackgroundCloseAtOnce) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "close button");
        TearDown();
        SetUp();
        UiModelChoose* mode = OpenModeChoice();
        ASSERT_TRUE(Shown(mode));
        if (background)
            TapAt({30, 30});  // the veil around the frame
        else
            Tap(mode, "Tr_Content/Tr_Bg1/Btn_Close");
        // No time is stepped before this check: leaving without a choice skips the half-second
        // delay.
        EXPECT_FALSE(Shown(mode));
        EXPECT_TRUE(Shown(menu_));
        EXPECT_EQ(Profile().GameModel, 1);
    }
}

}  // namespace
