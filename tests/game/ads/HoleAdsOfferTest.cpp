#include "game/ads/HoleAdsOffer.h"

#include "AdsTestSupport.h"
#include "host/core/GameObject.h"

using Gulpan::CommonData;
using Gulpan::HoleAdsOffer;
using Outcome = host::PlatformServices::Outcome;

namespace {

// The offer panel's handler as the panel wires it.
class OfferPanel : public host::Component {
  public:
    void Awake() override {
        Gulpan::RewardedVideo::Subscribe(
            this, [](bool s, const std::string& k) { HoleAdsOffer::OnVideoEnded(s, k); });
    }
    void OnDestroy() override { Gulpan::RewardedVideo::Unsubscribe(this); }
};

class HoleAdsOfferTest : public adstest::AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        // The hook captures this fixture, which is why TearDown clears it before the base clean-up
        // runs.
        HoleAdsOffer::SetBonusMarkerShower([this] { ++markers_; });
        Gulpan::SDKHandler::Instance();
        panel_ = host::GameObject::Create("UiHoleAdsPanel")->AddComponent<OfferPanel>();
        // These start values are the opposite of what a grant leaves behind (0, false, true), so a
        // grant shows in each of the three fields and a missing one leaves them as they are.
        CommonData::closeAwardCount = 2;
        CommonData::closeAward = true;
        CommonData::awardAdd = false;
    }
    void TearDown() override {
        HoleAdsOffer::SetBonusMarkerShower(nullptr);
        AdsTest::TearDown();
    }
    int markers_ = 0;
    OfferPanel* panel_ = nullptr;
};

TEST_F(HoleAdsOfferTest, AWatchedBonusVideoArmsTheBonusAndShowsTheMarker) {
    host::PlatformServices::ScriptAnswer("buffjiacheng", {Outcome::Success, 1.0f, "buffjiacheng"});
    HoleAdsOffer::Pay();
    EXPECT_EQ(host::PlatformServices::ShownVideos().at("buffjiacheng"), 1);
    Frames(70);
    EXPECT_EQ(CommonData::closeAwardCount, 0);
    EXPECT_FALSE(CommonData::closeAward);
    EXPECT_TRUE(CommonData::awardAdd);
    EXPECT_EQ(markers_, 1);
    EXPECT_EQ(Profile().CurrRwCompletion[2], 0) << "the native report of the same video counts nothing more";
}

TEST_F(HoleAdsOfferTest, AFailedUnansweredOrForeignVideoGrantsNothing) {
    // The third case succeeds, but for a key that is not the offer's, so success alone must not be
    // enough to arm the bonus. The delay is 0, so two frames are enough for an answer.
    const std::pair<std::string, Outcome> cases[] = {
        {"buffjiacheng", Outcome::Failure}, {"buffjiacheng", Outcome::NoAnswer}, {"jinbi", Outcome::Success}};
    for (const auto& [key, outcome] : cases) {
        host::PlatformServices::ScriptAnswer(key, {outcome, 0.0f, ""});
        Gulpan::RewardedVideo::Show(key);
        Frames(2);
    }
    EXPECT_EQ(CommonData::closeAwardCount, 2);
    EXPECT_TRUE(CommonData::closeAward);
    EXPECT_FALSE(CommonData::awardAdd);
    EXPECT_EQ(markers_, 0);
}

TEST_F(HoleAdsOfferTest, DismissingCountsTheRefusal) {
    HoleAdsOffer::Dismissed();
    // One refusal takes the count from 2 to 3 and leaves closeAward set, while a grant brings it
    // back to 0.
    EXPECT_EQ(CommonData::closeAwardCount, 3);
    EXPECT_TRUE(CommonData::closeAward);
}

TEST_F(HoleAdsOfferTest, AVideoEndingAfterThePanelIsGoneGrantsNothing) {
    host::PlatformServices::ScriptAnswer("buffjiacheng", {Outcome::Success, 1.0f, ""});
    HoleAdsOffer::Pay();
    // Destroying the panel runs OnDestroy, which unsubscribes it, so the answer due at 1.0 s finds
    // no handler. The empty placement keeps a native report from paying in its place.
    host::DestroyImmediate(panel_->gameObject());
    Frames(70);
    EXPECT_FALSE(CommonData::awardAdd);
    EXPECT_EQ(markers_, 0);
}

}  // namespace
