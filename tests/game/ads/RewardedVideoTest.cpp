#include "game/ads/RewardedVideo.h"

#include "AdsTestSupport.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "host/core/GameObject.h"

using Gulpan::ConstantRewardedArgs;
using Gulpan::RewardedVideo;
using Outcome = host::PlatformServices::Outcome;

namespace {

// A screen that grants its key on success, the way the screens subscribe.
class FakeScreen : public host::Component {
  public:
    std::string key;
    // Set to false, it leaves the subscription behind when the screen dies, so the dead owner
    // alone has to keep the handler from running.
    bool unsubscribeOnDestroy = true;
    std::vector<std::pair<bool, std::string>> heard;
    int grants = 0;

    void Awake() override {
        // The handler reads key through this when an answer arrives, so Open can fill it in after
        // AddComponent.
        RewardedVideo::Subscribe(this, [this](bool success, const std::string& k) {
            heard.emplace_back(success, k);
            // The order of the tests matters: ClaimReward is reached just for the screen's own key
            // on success, so a screen that merely overhears a video does not use up its reward.
            if (k == key && success && RewardedVideo::ClaimReward(k)) ++grants;
        });
    }
    void OnDestroy() override {
        if (unsubscribeOnDestroy) RewardedVideo::Unsubscribe(this);
    }
};

class RewardedVideoTest : public adstest::AdsTest {
  protected:
    FakeScreen* Open(const std::string& key) {
        host::GameObject* object = host::GameObject::Create("Screen_" + key);
        FakeScreen* screen = object->AddComponent<FakeScreen>();
        screen->key = key;
        return screen;
    }
};

TEST_F(RewardedVideoTest, EveryKeySucceedsFailsOrGoesUnansweredAsScripted) {
    // The count makes a key added to or dropped from the list show up here.
    ASSERT_EQ(ConstantRewardedArgs::All.size(), 21u);
    for (std::string_view view : ConstantRewardedArgs::All) {
        const std::string key(view);
        FakeScreen* screen = Open(key);
        const std::pair<Outcome, std::vector<std::pair<bool, std::string>>> cases[] = {
            {Outcome::Success, {{true, key}}},
            {Outcome::Failure, {{false, key}}},
            {Outcome::NoAnswer, {}},
        };
        // heard is cleared before each outcome but grants is not: success takes it to 1, and the
        // failure and the missing answer must leave it at 1.
        int expectedGrants = 0;
        for (const auto& [outcome, heard] : cases) {
            screen->heard.clear();
            host::PlatformServices::ScriptAnswer(key, {outcome, 0.5f, ""});
            RewardedVideo::Show(key);
            // One second of frames against a delay of 0.5 s, so an answer that is still absent
            // here is not merely late.
            Frames(60);
            EXPECT_EQ(screen->heard, heard) << key;
            if (outcome == Outcome::Success) ++expectedGrants;
            EXPECT_EQ(screen->grants, expectedGrants) << key << ": grants on success only";
            EXPECT_FALSE(host::PlatformServices::IsVideoPlaying());
        }
        host::DestroyImmediate(screen->gameObject());
    }
    EXPECT_EQ(RewardedVideo::SubscriberCount(), 0u);
}

TEST_F(RewardedVideoTest, AScreenHearsOtherKeysButGrantsOnlyItsOwn) {
    FakeScreen* coins = Open("jinbi");
    FakeScreen* maps = Open("jiesuoditu");
    host::PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.0f, ""});
    RewardedVideo::Show("jinbi");
    Frames(2);
    EXPECT_EQ(coins->grants, 1);
    EXPECT_EQ(maps->grants, 0);
    EXPECT_EQ(maps->heard.size(), 1u);
}

TEST_F(RewardedVideoTest, AnAnswerArrivingAfterItsScreenIsGoneGrantsNothingAndDoesNotCrash) {
    // The screen is destroyed at 0.5 s, the answer is due at 2.0 s, and the further 150 frames
    // reach 3.0 s. The second round skips Unsubscribe, and the count of 0 shows that the entry of
    // a dead owner is dropped as well.
    for (bool unsubscribes : {true, false}) {
        FakeScreen* screen = Open("jiesuomoshi");
        screen->unsubscribeOnDestroy = unsubscribes;
        host::PlatformServices::ScriptAnswer("jiesuomoshi", {Outcome::Success, 2.0f, ""});
        RewardedVideo::Show("jiesuomoshi");
        Frames(30);
        // The screen goes while the video still plays (a scene load, a closed panel).
        host::DestroyImmediate(screen->gameObject());
        Frames(150);
        EXPECT_FALSE(host::PlatformServices::IsVideoPlaying());
        EXPECT_EQ(RewardedVideo::SubscriberCount(), 0u) << "unsubscribes: " << unsubscribes;
    }
}

TEST_F(RewardedVideoTest, AHandlerThatClosesAnotherScreenMidNotificationIsSafe) {
    host::Ref<FakeScreen> victim;
    host::GameObject* closer = host::GameObject::Create("Closer");
    // The closer subscribes before the two screens, so it can destroy the next one while the list
    // is being walked. victim is a Ref and becomes empty once its screen is destroyed, so a later
    // call finds nothing to close.
    RewardedVideo::Subscribe(closer, [&victim](bool, const std::string&) {
        if (FakeScreen* screen = victim.Get()) host::DestroyImmediate(screen->gameObject());
    });
    FakeScreen* screen = Open("jinbi");
    screen->unsubscribeOnDestroy = false;  // only its owner's death keeps its handler away
    victim = screen;
    FakeScreen* survivor = Open("jinbi");
    host::PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.0f, ""});
    RewardedVideo::Show("jinbi");
    Frames(2);
    EXPECT_FALSE(victim);
    EXPECT_EQ(survivor->grants, 1) << "the next screen still hears it";
}

TEST_F(RewardedVideoTest, ASubscriptionSurvivesAResetOfTheServicesPackage) {
    FakeScreen* screen = Open("jinbi");
    // The screen subscribed before this reset. Its entry belongs to RewardedVideo, so the next
    // Show must still bring the services' answer to it. The script is set after the reset so that
    // it is in place for that video.
    host::PlatformServices::Reset();
    host::PlatformServices::ScriptAnswer("jinbi", {Outcome::Success, 0.0f, ""});
    RewardedVideo::Show("jinbi");
    Frames(2);
    EXPECT_EQ(screen->grants, 1);
}

}  // namespace
