// The framework's sound manager on the game's own clips, with no device: its three channels,
// one-shots, the loop channel, the switch for all channels and the background playlist on the
// stepped clock.
#include "framework/ui/SSoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/core/Timer.h"
#include "host/audio/AudioSystem.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using Kind = host::AudioEvent::Kind;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class SSoundManagerTest : public ::testing::Test {
  protected:
    SSoundManagerTest() : previous_(host::Resources::ContentRoot()) {
        // The content root is shared by the whole process; the old one is kept in previous_ and
        // put back by the destructor, so that other tests load from where they expect.
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    }
    ~SSoundManagerTest() override { host::Resources::SetContentRoot(previous_); }

    // Instance makes the manager when it is first asked for; the fixture never adds one itself.
    SSoundManager* Manager() { return SSoundManager::Instance(); }
    // The clips started on one channel, in order.
    std::vector<std::string> Started(const host::AudioSource* channel) const {
        std::vector<std::string> out;
        for (auto& e : audio.log()) {
            // All channels write to one log, so entries are filtered by source. Play and OneShot
            // both count as a start, because the channels differ in which of them they use.
            if (e.from == channel && (e.kind == Kind::Play || e.kind == Kind::OneShot)) out.push_back(e.clip);
        }
        return out;
    }
    // Run times are computed from the real clip length, so the timing tests follow the content if
    // a clip is replaced.
    float Length(const char* path) { return host::Resources::Load<host::AudioClip>(path)->length(); }

    std::filesystem::path previous_;
    testsupport::LogCapture log;
    host::Engine engine;
    // Must stay below engine, because members are initialised in the order of declaration and this
    // initialiser already uses it.
    host::AudioSystem& audio = engine.AddSubsystem<host::AudioSystem>(host::AudioMode::Null);
};

TEST_F(SSoundManagerTest, ItsObjectHoldsTheListenerAndTheThreeChannelsInOrderAndSurvivesSceneLoads) {
    SSoundManager* manager = Manager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject()->name(), "[SSoundManager]");
    const auto& components = manager->gameObject()->components();
    ASSERT_EQ(components.size(), 6u);  // transform, manager, listener, three channels
    // The positions depend on the order in which the manager adds its components: the listener
    // first, then background, loop and one-shot channel.
    EXPECT_TRUE(dynamic_cast<host::AudioListener*>(components[2].get()));
    EXPECT_EQ(components[3].get(), manager->BgAudioSource.Get());
    EXPECT_EQ(components[4].get(), manager->LoopAudioSourc.Get());
    EXPECT_EQ(components[5].get(), manager->PlayAudioSource.Get());
    EXPECT_FALSE(manager->BgAudioSource->loop);
    EXPECT_TRUE(manager->LoopAudioSourc->loop);
    EXPECT_FALSE(manager->PlayAudioSource->loop);
    EXPECT_EQ(manager->gameObject()->scene(), engine.keptScene());
}

TEST_F(SSoundManagerTest, PlaySoundPlaysOnceOnTheOneShotChannelAndOverlaps) {
    host::AudioSource* channel = SSoundManager::PlaySound("Sounds/coin", LoadType::Resources);
    ASSERT_EQ(channel, Manager()->PlayAudioSource.Get());
    // No frame passes between the two calls, so the first coin is still sounding. Two active
    // voices below show that the second joined it and did not cut it off.
    EXPECT_EQ(SSoundManager::PlaySound("Sounds/coin", 0.5f, LoadType::Resources), channel);
    EXPECT_EQ(Started(channel), (std::vector<std::string>{"coin", "coin"}));
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.5f);
    EXPECT_EQ(audio.activeVoices(), 2);
    // The extra 0.05 s is three frames, enough for the end of the clip to be noticed.
    engine.RunFor(Length("Sounds/coin") + 0.05f, kFrame);
    EXPECT_FALSE(channel->isPlaying()) << "once, not looped";
}

TEST_F(SSoundManagerTest, AClipThatDoesNotLoadPlaysNothingAndIsReported) {
    host::AudioSource* channel = SSoundManager::PlaySound("Sounds/none", LoadType::Resources);
    // The channel is returned even when the clip fails to load, so the result does not tell a
    // caller whether anything plays.
    EXPECT_EQ(channel, Manager()->PlayAudioSource.Get());
    EXPECT_EQ(audio.log().size(), 0u);
    EXPECT_EQ(log.Count("Sounds/none"), 1);
}

TEST_F(SSoundManagerTest, TheButtonClickNeedsItsClipFirst) {
    SSoundManager::PlayBtnSound();
    EXPECT_EQ(log.Count("PlayBtnSound Clip Is Null..."), 1);
    // Counting the text with and without its level shows that it was logged once, and as an error.
    EXPECT_EQ(log.Count("[Error] PlayBtnSound Clip Is Null..."), 1);
    SSoundManager::SetBtnClip("Sounds/tap_button", LoadType::Resources);
    SSoundManager::PlayBtnSound();
    // One start in total: the click without a clip was dropped, not kept for later.
    EXPECT_EQ(Started(Manager()->PlayAudioSource.Get()), std::vector<std::string>{"tap_button"});
}

TEST_F(SSoundManagerTest, PlayLoopSoundStartsTheClipFromTheBeginningAndABadPathLeavesTheLoopAsItWas) {
    host::AudioSource* loop = SSoundManager::PlayLoopSound("Sounds/bg", LoadType::Resources);
    ASSERT_EQ(loop, Manager()->LoopAudioSourc.Get());
    engine.RunFor(2.0f, kFrame);
    const float at = loop->time();
    EXPECT_GT(at, 1.9f);
    const auto clip = loop->clip;
    EXPECT_EQ(SSoundManager::PlayLoopSound("Sounds/none", LoadType::Resources), loop);
    EXPECT_EQ(loop->clip, clip);
    EXPECT_TRUE(loop->isPlaying());
    // No frame has run since the position was read, so exact equality holds. The bad path must be
    // noticed before the channel is touched, as a stop and restart would put the position back to
    // 0.
    EXPECT_EQ(loop->time(), at);
    EXPECT_EQ(audio.Count(Kind::Stop), 0);
    // Simply resuming would continue at about 2 s; the call below has to rewind as well.
    loop->Pause();
    SSoundManager::PlayLoopSound("Sounds/bg", LoadType::Resources);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(loop->time(), 0.0f) << "from the beginning, also after a pause";
    engine.RunFor(20.0f, kFrame);
    EXPECT_TRUE(loop->isPlaying()) << "past the clip's length: it loops";
}

TEST_F(SSoundManagerTest, AllSoundActiveSilencesAndRestoresTheThreeChannelsAtOnce) {
    SSoundManager* manager = Manager();
    SSoundManager::AllSoundActive(false);
    // The list holds pointers to the manager's handles, hence the double dereference in the check.
    for (auto* channel : {&manager->BgAudioSource, &manager->LoopAudioSourc, &manager->PlayAudioSource})
        EXPECT_EQ((*channel)->volume, 0.0f);
    // While silenced, a sound still starts and is logged, only with volume 0. That leaves a
    // running voice for the restore below to act on.
    SSoundManager::PlaySound("Sounds/coin", LoadType::Resources);
    EXPECT_EQ(audio.log().back().volume, 0.0f);
    SSoundManager::AllSoundActive(true);
    for (auto* channel : {&manager->BgAudioSource, &manager->LoopAudioSourc, &manager->PlayAudioSource})
        EXPECT_EQ((*channel)->volume, 1.0f);
    // The last entry is a volume change and not a new start, so the coin that began in silence
    // becomes audible without being played again.
    EXPECT_EQ(audio.log().back().kind, Kind::Volume) << "what already plays is heard again";
    EXPECT_EQ(audio.log().back().volume, 1.0f);
}

TEST_F(SSoundManagerTest, APlaylistOfTwoNamesPlaysThemInTurnWithASecondBetweenUntilStopped) {
    const float a = Length("Sounds/tap_button"), b = Length("Sounds/coin");
    host::AudioSource* bg = SSoundManager::PlayBgSound("Sounds/", "tap_button|coin", LoadType::Resources, 0);
    ASSERT_EQ(bg, Manager()->BgAudioSource.Get());
    EXPECT_EQ(Started(bg), std::vector<std::string>{"tap_button"});
    // The next clip is due one second after the first has ended, so half a second after the end
    // there is silence and still one start.
    engine.RunFor(a + 0.5f, kFrame);
    EXPECT_FALSE(bg->isPlaying()) << "a second of silence after each clip";
    EXPECT_EQ(Started(bg).size(), 1u);
    // Now 1.1 s past the end of the first clip, so the second has been playing for about 0.1 s.
    engine.RunFor(0.6f, kFrame);
    EXPECT_EQ(Started(bg), (std::vector<std::string>{"tap_button", "coin"}));
    // The coin started about 0.1 s earlier, so its length plus one second ends roughly 0.1 s after
    // the next start is due. That margin absorbs the rounding to whole frames.
    engine.RunFor(b + 1.0f, kFrame);
    EXPECT_EQ(Started(bg), (std::vector<std::string>{"tap_button", "coin", "tap_button"}));
    SSoundManager::StopBgSound();
    EXPECT_FALSE(bg->isPlaying());
    engine.RunFor(5.0f, kFrame);
    EXPECT_EQ(Started(bg).size(), 3u);
    // The playlist waits on a timer under this name; if the entry stayed, the next clip would
    // still come.
    EXPECT_EQ(TimerManager::helper.count("SSoundManager"), 0u);
}

TEST_F(SSoundManagerTest, APlaylistSkipsANameThatDoesNotLoadAndSaysSoOnce) {
    host::AudioSource* bg =
        SSoundManager::PlayBgSound("Sounds/", "tap_button|missing|coin", LoadType::Resources, 1);
    // Index 1 is the name that does not load. The list moves on to index 2 within the same call,
    // without a second of waiting.
    EXPECT_EQ(Started(bg), std::vector<std::string>{"coin"});
    // The sixth start comes after three coins, two tap_buttons and five pauses of a second, so the
    // clips must fit as 3 * coin + 2 * tap_button within about 7 s.
    engine.RunFor(12.0f, kFrame);
    const auto started = Started(bg);
    ASSERT_GE(started.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(started[i], i % 2 == 0 ? "coin" : "tap_button") << i;
    EXPECT_EQ(log.Count("Sounds/missing"), 1) << "once, not every round";
}

TEST_F(SSoundManagerTest, APlaylistIndexOutsideTheListStartsItOver) {
    // A list of two has the indexes 0 and 1, so 2 is the first one past the end, 7 lies far beyond
    // and -1 below.
    for (int cnt : {2, 7, -1}) {
        // Both logs are emptied in each round, as the checks expect exactly one start and one
        // message per index.
        audio.ClearLog();
        log.Clear();
        host::AudioSource* bg =
            SSoundManager::PlayBgSound("Sounds/", "tap_button|coin", LoadType::Resources, cnt);
        EXPECT_EQ(Started(bg), std::vector<std::string>{"tap_button"}) << cnt;
        EXPECT_EQ(log.Count("starts over"), 1) << cnt;
        SSoundManager::StopBgSound();
    }
}

TEST_F(SSoundManagerTest, APlaylistOfClipsThatNeverLoadStopsInsteadOfSpinning) {
    host::AudioSource* bg = SSoundManager::PlayBgSound("Sounds/", "nope|none", LoadType::Resources, 0);
    EXPECT_EQ(bg, Manager()->BgAudioSource.Get());
    // After a full round without a single clip that loads, no timer may be left to try again.
    EXPECT_EQ(TimerManager::helper.count("SSoundManager"), 0u);
    EXPECT_EQ(log.Count("the playlist stops"), 1);
    EXPECT_EQ(SSoundManager::PlayBgSound("", "tap_button", LoadType::Resources, 0), bg) << "an empty path";
    EXPECT_EQ(audio.log().size(), 0u);
}

TEST_F(SSoundManagerTest, DestroyingTheManagerEndsThePlaylist) {
    SSoundManager::PlayBgSound("Sounds/", "tap_button|coin", LoadType::Resources, 0);
    host::Destroy(Manager()->gameObject());
    // Destroy takes effect with the frame, so one step is needed before the timer and the voices
    // can be checked.
    engine.Step(kFrame);
    EXPECT_EQ(TimerManager::helper.count("SSoundManager"), 0u);
    EXPECT_EQ(audio.activeVoices(), 0);
    // Ending the playlist may itself write to the log, so the test compares its size before and
    // after and does not expect it to be empty.
    const size_t entries = audio.log().size();
    engine.RunFor(5.0f, kFrame);
    EXPECT_EQ(audio.log().size(), entries);
}

}  // namespace
