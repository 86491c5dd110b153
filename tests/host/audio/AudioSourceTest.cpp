// Audio sources on the stepped clock with no device: what plays, for how long, at what volume,
// and that a source going away (or its engine) takes its sounds with it.
#include "host/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>
#include "host/audio/AudioSystem.h"

#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "support/LogCapture.h"

using namespace host;
using Kind = AudioEvent::Kind;

namespace {

// One step of the clock. The frame counts in the tests turn into seconds by dividing by 60.
constexpr float kFrame = 1.0f / 60.0f;

// Makes a mono clip of a constant value, since what matters here is its length and not its sound.
// Rounding instead of truncating keeps a product just under a whole number from losing a frame;
// 0.5 s gives 11025.
std::shared_ptr<const AudioClip> Clip(const std::string& name, float seconds) {
    const auto frames = static_cast<size_t>(std::lround(seconds * 22050));
    return AudioClip::FromSamples(name, std::vector<int16_t>(frames, 100), 1, 22050);
}

// Runs an engine with the audio system in null mode, so sounds advance with the steps and not with
// a device. Tests read the outcome from the source itself and from the system's event log. A
// listener is already in place when a test starts.
class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() : audio(engine.AddSubsystem<AudioSystem>(AudioMode::Null)) {
        GameObject::Create("Listener")->AddComponent<AudioListener>();
    }
    AudioSource* Source(const char* name = "speaker") {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Turns the log into strings such as "Play pop", in order, so comparing the whole list also
    // catches an event that should not be there.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& e : audio.log()) out.push_back(std::string(AudioEventKindName(e.kind)) + " " + e.clip);
        return out;
    }

    // The engine must stay declared before audio: members are initialised in declaration order,
    // and audio refers to a subsystem the engine has to add first.
    Engine engine;
    AudioSystem& audio;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthAndThenEnds) {
    AudioSource* source = Source();
    EXPECT_FALSE(source->playOnAwake);
    source->clip = Clip("pop", 0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // 15 frames are 0.25 s, half of the clip.
    Frames(15);
    EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
    EXPECT_TRUE(source->isPlaying());
    // 31 frames make about 0.517 s. The clip is over after 30, and the extra frame covers rounding
    // in the summed steps.
    Frames(16);
    EXPECT_FALSE(source->isPlaying());
    // A sound that has ended reports zero, not its full length.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play pop", "End pop"}));
}

TEST_F(AudioSourceTest, ALoopingClipWrapsAndPlaysOn) {
    AudioSource* source = Source();
    source->clip = Clip("tune", 0.5f);
    source->loop = true;
    source->Play();
    Frames(72);  // 1.2 s
    EXPECT_TRUE(source->isPlaying());
    // 1.2 s is two full rounds of 0.5 s and 0.2 s into the third.
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    EXPECT_TRUE(audio.log().front().loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSourceEachAtItsOwnScale) {
    AudioSource* source = Source();
    source->volume = 0.5f;
    auto pop = Clip("pop", 0.2f);
    source->PlayOneShot(pop);
    source->PlayOneShot(pop, 0.5f);
    source->PlayOneShot(Clip("long", 1.0f), 2.0f);
    // No frame has passed yet: a voice counts from the moment of the call, and the same clip may
    // hold two voices at once.
    EXPECT_EQ(audio.activeVoices(), 3);
    ASSERT_EQ(audio.log().size(), 3u);
    // The logged volume is the source's times the shot's scale: 0.5 * 1, then 0.5 * 0.5 = 0.25,
    // then 0.5 * 1 once the scale of 2 is cut down.
    EXPECT_FLOAT_EQ(audio.log()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.log()[1].volume, 0.25f);
    EXPECT_FLOAT_EQ(audio.log()[2].volume, 0.5f) << "a scale above 1 is 1";
    EXPECT_NE(audio.log()[0].channel, audio.log()[1].channel);
    Frames(18);  // 0.3 s: the two pops are over, the long one plays on
    EXPECT_EQ(audio.activeVoices(), 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.Count(Kind::End, "pop"), 2);
}

TEST_F(AudioSourceTest, PauseKeepsThePlaceAndPlayCarriesOnWhileStopStartsOver) {
    AudioSource* source = Source();
    source->clip = Clip("tune", 2.0f);
    source->Play();
    Frames(30);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // A paused sound stays at the 0.5 s it had reached, however many frames go by.
    Frames(60);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    source->UnPause();
    Frames(30);
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f);
    source->Pause();
    // Play on a paused source resumes it, which is why the list below shows UnPause and not a
    // second Play at this point.
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 1.0f, 1e-3f) << "Play after Pause carries on";
    // Stop gives up the place, so the next Play is logged as a new sound and begins at zero.
    source->Stop();
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play tune", "Pause tune", "UnPause tune", "Pause tune",
                                                 "UnPause tune", "Stop tune", "Play tune"}));
}

TEST_F(AudioSourceTest, TheHeardVolumeIsTheSourcesTimesTheListeners) {
    AudioSource* source = Source();
    source->clip = Clip("tune", 5.0f);
    source->volume = 0.8f;
    AudioListener::SetVolume(0.5f);
    source->Play();
    // 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.4f);
    // The setter is heard at once: its event is in the log without a frame in between.
    source->SetVolume(0.0f);
    EXPECT_EQ(audio.log().back().kind, Kind::Volume);
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.0f);
    // A field written directly is heard by the next frame.
    source->volume = 1.0f;
    Frames(1);
    // The changed field is 1.0 and the listener is still at 0.5, which gives 0.5 after one step.
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.5f);
    testsupport::LogCapture log;
    // NaN is refused by both setters and the old volumes stay, while a number out of range, like
    // the 7 below, is cut to the limit.
    source->SetVolume(std::nanf(""));
    AudioListener::SetVolume(std::nanf(""));
    EXPECT_EQ(log.Count("NaN refused"), 2);
    EXPECT_EQ(source->volume, 1.0f);
    EXPECT_EQ(AudioListener::volume(), 0.5f);
    source->SetVolume(7.0f);
    EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(AudioSourceTest, ASourceGoingAwayMidPlayTakesItsSoundsWithIt) {
    enum class Way { DestroyObject, DestroyImmediate, DestroyComponent, Disable, Deactivate };
    for (Way way :
         {Way::DestroyObject, Way::DestroyImmediate, Way::DestroyComponent, Way::Disable, Way::Deactivate}) {
        // The count of stops below must cover this round alone.
        audio.ClearLog();
        AudioSource* source = Source();
        source->clip = Clip("tune", 3.0f);
        // The tune loops and the other clip lasts a full second, so neither can end by itself
        // within the two frames below; silence has to come from the way being tried.
        source->loop = true;
        source->Play();
        source->PlayOneShot(Clip("pop", 1.0f));
        ASSERT_EQ(audio.activeVoices(), 2);
        switch (way) {
            case Way::DestroyObject:
                Destroy(source->gameObject());
                break;
            case Way::DestroyImmediate:
                DestroyImmediate(source->gameObject());
                break;
            case Way::DestroyComponent:
                Destroy(source);
                break;
            case Way::Disable:
                source->SetEnabled(false);
                break;
            case Way::Deactivate:
                source->gameObject()->SetActive(false);
                break;
        }
        // Gives a way that takes effect during a step, and not at the call, the time to do so
        // before the count.
        Frames(2);
        EXPECT_EQ(audio.activeVoices(), 0) << static_cast<int>(way);
        // One stop for the clip and one for the one-shot.
        EXPECT_EQ(audio.Count(Kind::Stop), 2) << static_cast<int>(way);
        // A disabled or deactivated source still exists, so its object is removed here before the
        // next round makes another.
        if (way == Way::Disable || way == Way::Deactivate) Destroy(source->gameObject());
        Frames(1);
    }
}

TEST_F(AudioSourceTest, AnInactiveOrDisabledSourceOrOneWithoutAClipPlaysNothingAndSaysSo) {
    AudioSource* source = Source();
    testsupport::LogCapture log;
    source->Play();
    source->PlayOneShot(nullptr);
    source->clip = Clip("tune", 1.0f);
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(Clip("pop", 0.1f));
    EXPECT_EQ(audio.activeVoices(), 0);
    // One line for each of the four calls: Play without a clip, a null one-shot, then both again
    // on the disabled source.
    EXPECT_EQ(log.Count("[audio]"), 4);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceComesOn) {
    GameObject* object = GameObject::Create("radio");
    // The object is switched off first so that the clip and the flag are set before the source
    // comes on.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip = Clip("tune", 1.0f);
    source->playOnAwake = true;
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, WhenEveryChannelIsBusyANewSoundIsRefusedWithOneLine) {
    AudioSource* source = Source();
    auto clip = Clip("pop", 1.0f);
    // No frame passes while the channels fill, so none of the sounds can end and free one.
    for (int i = 0; i < AudioSystem::kChannels; ++i) source->PlayOneShot(clip);
    // Capturing starts after the channels are full, so the line counted belongs to the one sound
    // too many.
    testsupport::LogCapture log;
    source->PlayOneShot(clip);
    EXPECT_EQ(audio.activeVoices(), AudioSystem::kChannels);
    EXPECT_EQ(audio.Count(Kind::Refused), 1);
    EXPECT_EQ(log.Count("channels are busy"), 1);
}

TEST_F(AudioSourceTest, SoundFollowsRealTimeNotTheTimeScale) {
    AudioSource* source = Source();
    source->clip = Clip("tune", 2.0f);
    source->Play();
    // With the time scale at zero game time stands still, yet 30 frames still move the sound on by
    // 0.5 s.
    engine.SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, ContentMakesASourceThatPlaysTheGamesClipOnAwake) {
    // The JSON below names its components by type, which needs these types to be registered before
    // it is parsed.
    RegisterAudioComponents();
    const std::filesystem::path previous = Resources::ContentRoot();
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    std::string error;
    auto prefab = PrefabLoader::Parse(OrderedJson::parse(R"({
        "components": [
            {"type": "AudioListener"},
            {"type": "AudioSource", "clip": "Sounds/bg", "loop": true, "volume": 0.25, "playOnAwake": true}
        ]})"),
                                      "inline", "Radio", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* copy = Instantiate(*prefab);
    ASSERT_TRUE(copy && copy->GetComponent<AudioListener>());
    auto* source = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(source && source->clip);
    // It already plays with no step in between: creating the copy is enough to bring the source
    // on.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.log().back().clip, "bg");
    EXPECT_TRUE(audio.log().back().loop);
    EXPECT_FLOAT_EQ(audio.log().back().volume, 0.25f);
    // A clip that cannot be found refuses the whole prefab while it is parsed, before anything is
    // made from it.
    EXPECT_FALSE(PrefabLoader::Parse(
        OrderedJson::parse(R"({"components": [{"type": "AudioSource", "clip": "Sounds/none"}]})"), "inline",
        "Bad", &error));
    Resources::SetContentRoot(previous);
}

// Uses no fixture, because the fixture would add the audio system. Playing without one does
// nothing: the source reports that it is not playing, its time stays at zero, and the engine can
// still step.
TEST(AudioSourceWithoutSystem, AnEngineWithoutAudioKeepsItsSourcesSilent) {
    Engine engine;
    auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
    source->clip = Clip("tune", 1.0f);
    source->Play();
    source->PlayOneShot(Clip("pop", 0.1f));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    engine.Step(kFrame);
}

}  // namespace
