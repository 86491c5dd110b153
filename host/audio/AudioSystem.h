// The engine's sound output: owns the SDL_mixer device (or none), maps every playing sound of
// an AudioSource to a mixer channel and keeps each one's position on the frame clock, so that
// what plays, and for how long, is the same with a sound card, SDL's dummy driver or no device.
// Relies on SDL2 and SDL2_mixer; AudioSource and AudioListener call in through it.
//
// Modes:
//   Device: opens the default (or the named) driver; when no device opens, falls back to SDL's
//           dummy driver with one line, and to Null when even that fails.
//   Dummy:  SDL's dummy driver: the mixer runs, nothing is heard (tests of the real path).
//   Null:   opens nothing (headless runs); every call is still tracked and logged.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Ref.h"

struct Mix_Chunk;

namespace host {

class AudioClip;
class AudioSource;

enum class AudioMode { Null, Dummy, Device };

struct AudioOptions {
    AudioMode mode = AudioMode::Device;
    // An SDL audio driver to try instead of SDL's own choice (Device mode); empty for SDL's.
    std::string driver;
    int frequency = 44100;
};

// One entry of the audio log: what happened to which source's sound.
struct AudioEvent {
    enum class Kind { Play, OneShot, Pause, UnPause, Stop, Volume, End, Refused };
    Kind kind = Kind::Play;
    std::string source;                 // the source's object name
    const AudioSource* from = nullptr;  // which source, for comparison only: it may be gone
    std::string clip;                   // the clip's name
    float volume = 0;                   // effective volume after the change
    bool loop = false;
    int channel = -1;
};

const char* AudioEventKindName(AudioEvent::Kind kind);

class AudioSystem : public FrameSubsystem {
  public:
    static constexpr int kChannels = 32;
    // The log keeps this many entries; older ones are dropped.
    static constexpr size_t kLogLimit = 4096;

    explicit AudioSystem(AudioOptions options = {});
    explicit AudioSystem(AudioMode mode) : AudioSystem(AudioOptions{mode, {}, 44100}) {}
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current engine's audio system, or nullptr.
    static AudioSystem* Current();

    // The mode that runs (after any fallback) and SDL's driver name ("" in Null mode).
    AudioMode mode() const { return mode_; }
    const std::string& driverName() const { return driverName_; }
    bool deviceOpen() const { return mode_ != AudioMode::Null; }
    // Some engine's audio system holds the device now.
    static bool DeviceInUse();
    // What the mixer itself does on a channel (always false without a device): for tests of
    // the real path.
    bool MixerPlaying(int channel) const;
    bool MixerPaused(int channel) const;

    // The listener's volume, 0 to 1, applied on top of every source's.
    float volume() const { return volume_; }
    void SetVolume(float volume);

    // Sounds playing or paused now.
    int activeVoices() const;
    const std::vector<AudioEvent>& log() const { return log_; }
    void ClearLog() { log_.clear(); }
    // Log entries of that kind, for one clip name (any when empty).
    int Count(AudioEvent::Kind kind, const std::string& clip = {}) const;

    // Advances the playing sounds on the frame's unscaled time (sound does not follow the time
    // scale); sounds that reached their end stop, looping ones wrap.
    void Tweens(float delta, float unscaledDelta) override;
    void ComponentDestroyed(Component* component) override;
    void ObjectDestroyed(GameObject* object) override;

  private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        AudioSource* source = nullptr;
        Ref<AudioSource> ref;
        std::shared_ptr<const AudioClip> clip;
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        float scale = 1;
        float applied = -1;  // effective volume last given to the mixer
        double time = 0;
    };
    struct Chunk;

    // For AudioSource.
    void PlayMain(AudioSource* source);
    void PlayOneShot(AudioSource* source, std::shared_ptr<const AudioClip> clip, float scale);
    void Pause(AudioSource* source, bool paused);
    void Stop(AudioSource* source);
    bool IsPlaying(const AudioSource* source) const;
    bool IsPaused(const AudioSource* source) const;
    float Time(const AudioSource* source) const;
    void SyncVolumes(const AudioSource* source);

    int Start(AudioSource* source, std::shared_ptr<const AudioClip> clip, bool oneShot, bool loop,
              float scale);
    void End(int channel, AudioEvent::Kind kind);
    float Effective(const Voice& voice) const;
    void Record(AudioEvent::Kind kind, const Voice& voice, int channel);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    bool OpenDevice(const std::string& driver, std::string* error);
    void CloseDevice();

    AudioOptions options_;
    AudioMode mode_ = AudioMode::Null;
    std::string driverName_;
    float volume_ = 1;
    bool listenerChecked_ = false;
    std::array<std::optional<Voice>, kChannels> voices_;
    std::map<const AudioClip*, std::unique_ptr<Chunk>> chunks_;
    std::vector<AudioEvent> log_;
};

}  // namespace host
