// The audio system's modes: a device (or SDL's dummy driver when none opens) mixes for real,
// the null mode opens nothing; the device is given back when the engine goes.
#include "host/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/AudioSource.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The cast drops any part of a frame, so the clip is never longer than asked. The samples hold a
// constant value, as only their number matters to these tests.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 22050), 1000), 1,
                                  22050);
}

TEST(AudioSystem, WhenTheAskedDriverDoesNotOpenItFallsBackToTheDummyDriverAndStillMixes) {
    // Capturing has to start before the system is added, because the fallback is logged during
    // that call.
    testsupport::LogCapture log;
    Engine engine;
    auto& audio = engine.AddSubsystem<AudioSystem>(AudioOptions{AudioMode::Device, "no-such-driver", 44100});
    EXPECT_EQ(audio.mode(), AudioMode::Dummy);
    EXPECT_EQ(audio.driverName(), "dummy");
    EXPECT_EQ(log.Count("using SDL's dummy driver"), 1);
    EXPECT_TRUE(AudioSystem::DeviceInUse());
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->clip = Clip("tune", 1.0f);
    source->Play();
    // The source does not say which channel it got, so the test takes it from the newest log event
    // and then asks the mixer itself about that channel.
    const int channel = audio.log().back().channel;
    EXPECT_TRUE(audio.MixerPlaying(channel));
    source->Pause();
    EXPECT_TRUE(audio.MixerPaused(channel));
    source->Stop();
    EXPECT_FALSE(audio.MixerPlaying(channel));
}

TEST(AudioSystem, NullModeOpensNothingAndStillTracksEverySound) {
    Engine engine;
    auto& audio = engine.AddSubsystem<AudioSystem>(AudioMode::Null);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(AudioSystem::DeviceInUse());
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->PlayOneShot(Clip("pop", 0.1f));
    EXPECT_TRUE(source->isPlaying());
    // The source counts as playing while the mixer has nothing, since without a device the sound
    // is followed by the clock alone.
    EXPECT_FALSE(audio.MixerPlaying(audio.log().back().channel));
    // 7 frames are about 0.117 s, safely past the 0.1 s of the clip; 6 would land right on its
    // end.
    for (int i = 0; i < 7; ++i) engine.Step(kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSystem, NothingPlaysAfterItsEngineIsGone) {
    {
        // The inner scope ends the engine while a looping tune and a one-second shot are still
        // playing, so nothing has stopped them beforehand.
        Engine engine;
        auto& audio = engine.AddSubsystem<AudioSystem>(AudioMode::Dummy);
        ASSERT_EQ(audio.mode(), AudioMode::Dummy);
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        source->clip = Clip("tune", 1.0f);
        source->loop = true;
        source->Play();
        source->PlayOneShot(Clip("pop", 1.0f));
        engine.Step(kFrame);
    }
    EXPECT_FALSE(AudioSystem::DeviceInUse());
    // The device opens again for the next engine, with nothing left playing on it.
    Engine engine;
    auto& audio = engine.AddSubsystem<AudioSystem>(AudioMode::Dummy);
    ASSERT_EQ(audio.mode(), AudioMode::Dummy);
    // The sounds may have been on any channel, so each one is checked on the newly opened device.
    for (int channel = 0; channel < AudioSystem::kChannels; ++channel)
        EXPECT_FALSE(audio.MixerPlaying(channel));
}

TEST(AudioSystem, ASecondEngineWhileTheFirstHoldsTheDeviceRunsWithoutOneAndSaysSo) {
    Engine first;
    auto& held = first.AddSubsystem<AudioSystem>(AudioMode::Dummy);
    ASSERT_TRUE(held.deviceOpen());
    // The first engine already has the device, so the line counted comes from the second.
    testsupport::LogCapture log;
    {
        Engine second;
        auto& other = second.AddSubsystem<AudioSystem>(AudioMode::Dummy);
        // A second system asking for a device is not an error: it falls back to null mode and
        // works without one.
        EXPECT_EQ(other.mode(), AudioMode::Null);
        EXPECT_EQ(log.Count("held by another engine"), 1);
    }
    EXPECT_TRUE(AudioSystem::DeviceInUse())
        << "the second engine going does not close the first one's device";
}

}  // namespace
