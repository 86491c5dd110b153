// The match-bonus offer by scripted taps and videos: refusing it, paying for it, the bonus on
// a good video only, the titles per language, and a video that ends after the panel is gone.
#include "game/screens/tips/UiHoleAdsPanel.h"

#include "game/ads/HoleAdsOffer.h"
#include "game/screens/tips/TipsTestSupport.h"

using Gulpan::CommonData;
using Gulpan::UiHoleAdsPanel;
using host::PlatformServices;
using Outcome = host::PlatformServices::Outcome;

namespace {

// Taps the match-bonus offer and follows the static flags in CommonData and the marker callback in
// HoleAdsOffer, which hold its result. Refusing raises closeAwardCount and sets closeAward; a
// successful video clears both, sets awardAdd and calls the marker shower once. Because the flags
// are shared by the whole process, the tests that count on a start value set it or compare with
// the value before.
constexpr host::Vector2 kPay{0, -220}, kClose{255, 285}, kBackground{0, 560};

class UiHoleAdsPanelTest : public tipstest::TipsTest {
  protected:
    UiHoleAdsPanelTest() {
        Gulpan::HoleAdsOffer::SetBonusMarkerShower([this] { ++markers; });
    }
    // The registered lambda holds this fixture's own pointer, so it has to be taken out before the
    // fixture goes.
    ~UiHoleAdsPanelTest() override { Gulpan::HoleAdsOffer::SetBonusMarkerShower(nullptr); }
    UiHoleAdsPanel* Open() {
        auto* panel = OpenOn<UiHoleAdsPanel>(NembraEngine::PanelRoot::PopPanel(), UiHoleAdsPanel::kResPath);
        if (panel) {
            panel->Show();
            Seconds(0.4f);
        }
        return panel;
    }
    void Tap(host::Vector2 at) { TapAt(at.x, at.y); }
    int markers = 0;
};

TEST_F(UiHoleAdsPanelTest, RefusingTheOfferCountsTheRefusalHidesItAndCallsBack) {
    for (host::Vector2 at : {kClose, kBackground}) {
        UiHoleAdsPanel* panel = Open();
        ASSERT_TRUE(panel);
        int calls = 0;
        panel->callback = [&] { ++calls; };
        // The count goes on from round to round, so the check is on the difference.
        const int before = CommonData::closeAwardCount;
        Tap(at);
        EXPECT_EQ(CommonData::closeAwardCount, before + 1);
        EXPECT_TRUE(CommonData::closeAward);
        EXPECT_FALSE(Shown(panel));
        EXPECT_EQ(calls, 1);
    }
    EXPECT_EQ(audio.Count(host::AudioEvent::Kind::OneShot, "tap_button"), 2);
    EXPECT_TRUE(PlatformServices::ShownVideos().empty());
}

TEST_F(UiHoleAdsPanelTest, AGoodBonusVideoArmsTheBonusAndShowsTheMenusMarkerABadOneNothing) {
    struct Case {
        Outcome outcome;
        bool granted;
    };
    for (const Case& c :
         {Case{Outcome::Failure, false}, Case{Outcome::NoAnswer, false}, Case{Outcome::Success, true}}) {
        // Each round starts as if the offer had been refused twice, so a granted bonus has to
        // clear the count and the flag, and a failed video has to leave them at 2 and true.
        CommonData::closeAwardCount = 2;
        CommonData::closeAward = true;
        CommonData::awardAdd = false;
        markers = 0;
        PlatformServices::ScriptAnswer("buffjiacheng", {c.outcome, 0.5f, ""});
        UiHoleAdsPanel* panel = Open();
        ASSERT_TRUE(panel);
        Tap(kPay);
        EXPECT_FALSE(Shown(panel)) << "it hides while the video plays";
        Seconds(1);
        EXPECT_EQ(CommonData::awardAdd, c.granted);
        EXPECT_EQ(CommonData::closeAwardCount, c.granted ? 0 : 2);
        EXPECT_EQ(CommonData::closeAward, !c.granted);
        EXPECT_EQ(markers, c.granted ? 1 : 0);
    }
    // The video is shown in the failing rounds as well, so 3 rounds give 3.
    EXPECT_EQ(PlatformServices::ShownVideos().at("buffjiacheng"), 3);
}

TEST_F(UiHoleAdsPanelTest, TheTitleFollowsTheLanguageAndTraditionalChineseHasNone) {
    struct Case {
        Gulpan::LanguageType language;
        bool cn, en;
    };
    UiHoleAdsPanel* panel = Open();
    ASSERT_TRUE(panel);
    for (const Case& c :
         {Case{Gulpan::LanguageType::Chinese, true, false}, Case{Gulpan::LanguageType::English, false, true},
          Case{Gulpan::LanguageType::ChineseTraditional, false, false}}) {
        Gulpan::MultiLanguageMgr::LType = c.language;
        // The titles are chosen in Show, so showing the same panel again is enough after a
        // language change.
        panel->Show();
        EXPECT_EQ(Shown(panel->Control<host::GameObject>("Obj_cntitle")), c.cn);
        EXPECT_EQ(Shown(panel->Control<host::GameObject>("Obj_entitle")), c.en);
    }
    // LType is static, so the language is put back for later tests.
    Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
}

TEST_F(UiHoleAdsPanelTest, ABonusVideoThatEndsAfterThePanelIsGoneGrantsNothing) {
    PlatformServices::ScriptAnswer("buffjiacheng", {Outcome::Success, 1.0f, ""});
    UiHoleAdsPanel* panel = Open();
    ASSERT_TRUE(panel);
    host::Ref<UiHoleAdsPanel> alive(panel);
    Tap(kPay);
    panel->CloseImmediate(false);
    Frames(1);
    // At this point the video has not ended, so its success comes when the panel no longer exists.
    ASSERT_FALSE(alive);
    Seconds(2);
    EXPECT_FALSE(CommonData::awardAdd);
    EXPECT_EQ(markers, 0);
}

}  // namespace
