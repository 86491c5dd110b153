// The continue offer by itself under a personal match's HUD: the draining ring, the pause, a
// failed or late video that grants nothing, and an offer without a finish action.
#include "game/screens/play/UiResurrectPanel.h"

#include "HudWorld.h"
#include "host/ui/Image.h"

using namespace hudtest;
using namespace Gulpan;

namespace {

// Runs the continue offer on a stepped clock and judges it by its ring, its visibility, the pause
// flag and a counter in the finish action. The tests begin a match in mode 3 and let 3.5 seconds
// pass before Open hangs the offer under the HUD. Set then starts the countdown, so the seconds in
// the checks are measured from Set and not from the start of the match.
class UiResurrectPanelTest : public HudWorld {
  protected:
    UiResurrectPanel* Open() {
        auto* offer = Hud()->NewChildPanel<UiResurrectPanel>(UiPlayMediator::kResurrectPath,
                                                             NembraEngine::LoadType::Resources, {});
        EXPECT_TRUE(offer);
        return offer;
    }
    float Ring(UiResurrectPanel* offer) const {
        host::GameObject* ring = NembraEngine::ObjectExtend::GetChildByName(offer->gameObject(), "Img_Time");
        // A missing ring gives -1, outside the fill range of 0 to 1, so it cannot pass for a
        // drained one.
        return ring ? ring->GetComponent<host::Image>()->fillAmount() : -1;
    }
};

}  // namespace

TEST_F(UiResurrectPanelTest, TheRingDrainsOverTheOfferTimeAndTheEndRunsTheFinishActionOnce) {
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    UiResurrectPanel* offer = Open();
    ASSERT_TRUE(offer);
    int finished = 0;
    offer->Set(5, "再来？", [&] { ++finished; });
    EXPECT_TRUE(CommonData::IsPause);
    EXPECT_EQ(ChildText(offer->gameObject(), "Lab_Content"), "再来？");
    Seconds(2.5);
    EXPECT_NEAR(Ring(offer), 0.5f, 0.02f);
    EXPECT_EQ(finished, 0);
    // 2.5 + 2.6 = 5.1 seconds, just past the offer's 5.
    Seconds(2.6);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(Shown(offer->gameObject()));
    EXPECT_FALSE(CommonData::IsPause);
    Seconds(1);
    EXPECT_EQ(finished, 1);
}

TEST_F(UiResurrectPanelTest, AFailedVideoGrantsNothingAndALateOneFindsTheOfferOver) {
    host::PlatformServices::ScriptAnswer("siwangfuhuo", {host::PlatformServices::Outcome::Failure, 0.2f, ""});
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    UiResurrectPanel* offer = Open();
    int finished = 0;
    offer->Set(5, "", [&] { ++finished; });
    Tap(kContinueButton);
    EXPECT_EQ(host::PlatformServices::ShownVideos().count("siwangfuhuo"), 1u);
    Seconds(1);
    EXPECT_TRUE(Shown(offer->gameObject())) << "a failed video changes nothing";
    EXPECT_EQ(Mediator()->AdResrrentCount, 0);
    // The offer outlives the failed video, and 1 + 5 seconds take it past its end.
    Seconds(5);
    EXPECT_EQ(finished, 1);
    // A successful video that ends after the offer ran out grants no continue.
    host::PlatformServices::ScriptAnswer("siwangfuhuo", {host::PlatformServices::Outcome::Success, 0.1f, ""});
    // Asked for directly, because the offer and its button are already hidden.
    RewardedVideo::Show("siwangfuhuo");
    Seconds(1);
    EXPECT_EQ(Mediator()->AdResrrentCount, 0);
    EXPECT_EQ(AnalyticsCount("success_fuhuo_dr"), 0);
}

TEST_F(UiResurrectPanelTest, WithoutAFinishActionTheOfferJustHides) {
    ASSERT_TRUE(Begin(3));
    Seconds(3.5);
    UiResurrectPanel* offer = Open();
    offer->Set(1, "", nullptr);
    Seconds(1.1);
    EXPECT_FALSE(Shown(offer->gameObject()));
    EXPECT_TRUE(Hud());
    EXPECT_FALSE(CommonData::GameOver);
}
