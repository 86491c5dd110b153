// The game's sound calls obey the profile's music and sound switches.
#include "game/match/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "framework/ui/SSoundManager.h"
#include "game/match/HoleDataMgr.h"
#include "host/audio/AudioSystem.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "support/LogCapture.h"

using namespace Gulpan;
using Kind = host::AudioEvent::Kind;
using NembraEngine::SSoundManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The static state of the sound code outlives a test, so the constructor gives each test a new
// profile and no music channel, and the destructor puts back the channel, soundOpen and the
// content root. The destructor body runs before the members go, so bgSound is dropped while the
// engine still exists. The audio member is initialised from engine and must stay declared after
// it.
class SoundManagerTest : public ::testing::Test {
  protected:
    SoundManagerTest() : previous_(host::Resources::ContentRoot()) {
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        HoleDataMgr::UserData = UserData::CreateNew();
        SoundManager::bgSound = nullptr;
    }
    ~SoundManagerTest() override {
        SoundManager::bgSound = nullptr;
        SoundManager::soundOpen = true;
        host::Resources::SetContentRoot(previous_);
    }
    // Hands out a reference into the static profile, so a switch set here is the one later sound
    // calls read.
    UserSetting& Setting() { return HoleDataMgr::UserData.setting; }

    std::filesystem::path previous_;
    testsupport::LogCapture log;
    host::Engine engine;
    host::AudioSystem& audio = engine.AddSubsystem<host::AudioSystem>(host::AudioMode::Null);
};

TEST_F(SoundManagerTest, WithTheSoundSwitchOffAnEffectPlaysNothingAndGivesNoChannel) {
    Setting().Sound = 0;
    EXPECT_EQ(SoundManager::PlaySound("tap_button"), nullptr);
    // An empty log shows that the call is refused before the audio system, rather than played
    // silently.
    EXPECT_EQ(audio.log().size(), 0u);
    Setting().Sound = 1;
    host::AudioSource* channel = SoundManager::PlaySound("tap_button");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel, SSoundManager::Instance()->PlayAudioSource.Get());
    EXPECT_EQ(audio.Count(Kind::OneShot, "tap_button"), 1);
}

TEST_F(SoundManagerTest, TheMusicLoopsOnTheLoopChannelOnlyWithTheMusicSwitchOn) {
    Setting().Music = 0;
    SoundManager::PlayBgSound();
    EXPECT_FALSE(SoundManager::bgSound);
    EXPECT_EQ(audio.log().size(), 0u);
    Setting().Music = 1;
    SoundManager::PlayBgSound();
    ASSERT_TRUE(SoundManager::bgSound);
    EXPECT_EQ(SoundManager::bgSound.Get(), SSoundManager::Instance()->LoopAudioSourc.Get());
    EXPECT_EQ(audio.log().back().clip, "bg");
    EXPECT_TRUE(audio.log().back().loop);
    // 20 seconds are 1200 frames; the clip still plays at their end because it loops.
    engine.RunFor(20.0f, kFrame);
    EXPECT_TRUE(SoundManager::bgSound->isPlaying());
}

TEST_F(SoundManagerTest, AfterEverythingWasSilencedStartingTheMusicBringsAllThreeChannelsBack) {
    SSoundManager::AllSoundActive(false);
    SSoundManager* manager = SSoundManager::Instance();
    SoundManager::PlayBgSound();
    // Only the loop channel plays the music, yet the volume of the other two must return to 1 as
    // well.
    for (auto* channel : {&manager->BgAudioSource, &manager->LoopAudioSourc, &manager->PlayAudioSource})
        EXPECT_EQ((*channel)->volume, 1.0f);
    EXPECT_EQ(audio.log().back().volume, 1.0f);
}

TEST_F(SoundManagerTest, StoppingTheMusicPausesItAndStartingItCarriesOn) {
    SoundManager::StopBgSound();  // nothing started yet: nothing happens
    SoundManager::StartBgSound();
    EXPECT_EQ(audio.log().size(), 0u);
    SoundManager::PlayBgSound();
    engine.RunFor(1.0f, kFrame);
    SoundManager::StopBgSound();
    EXPECT_FALSE(SoundManager::bgSound->isPlaying());
    // The position is taken after the pause. One second of engine time then passes without moving
    // it, and since no frame runs between the restart and the comparison, exact equality holds.
    const float at = SoundManager::bgSound->time();
    engine.RunFor(1.0f, kFrame);
    SoundManager::StartBgSound();
    EXPECT_TRUE(SoundManager::bgSound->isPlaying());
    EXPECT_EQ(SoundManager::bgSound->time(), at);
}

TEST_F(SoundManagerTest, SoundVolumeSetsTheLoopChannelWhileSoundIsOpen) {
    SoundManager::PlayBgSound();
    SoundManager::SoundVolume(0.3f);
    EXPECT_FLOAT_EQ(SSoundManager::Instance()->LoopAudioSourc->volume, 0.3f);
    // NaN is ignored, so the channel keeps the 0.3 set before.
    SoundManager::SoundVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(SSoundManager::Instance()->LoopAudioSourc->volume, 0.3f);
    // With soundOpen false the 0.8 is dropped too.
    SoundManager::soundOpen = false;
    SoundManager::SoundVolume(0.8f);
    EXPECT_FLOAT_EQ(SSoundManager::Instance()->LoopAudioSourc->volume, 0.3f);
}

}  // namespace
