/*
 * Keeps a table of voices, one slot per mixer channel, and runs its own clock over it, so the
 * position and end of a sound are decided here and not by the mixer. A request from a source goes
 * through Start, which takes a free slot, has the clip converted to the device's format and plays
 * it if a device is open. Tweens then advances the voices each frame, ends those past their length
 * and passes volume changes on. A slot's index is also its mixer channel number, and changes are
 * written to the log as they happen.
 */
#include "host/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"

namespace host {
namespace {

// SDL_mixer has one device per process: the system that opened it owns it.
AudioSystem* g_deviceOwner = nullptr;

float Clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f;  // NaN gives 0
}

}  // namespace

// A clip converted for the device. The mixer reads straight from pcm, so pcm must stay put for as
// long as chunk exists; the destructor body frees chunk before the members go. Holding the clip
// also keeps its address from being reused, which matters because chunks_ is keyed by that
// address.
struct AudioSystem::Chunk {
    std::shared_ptr<const AudioClip> clip;  // keeps the samples the chunk points into alive
    std::vector<uint8_t> pcm;
    Mix_Chunk* chunk = nullptr;
    ~Chunk() {
        if (chunk) Mix_FreeChunk(chunk);  // halts the channels still playing it
    }
};

const char* AudioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Play:
            return "Play";
        case AudioEvent::Kind::OneShot:
            return "OneShot";
        case AudioEvent::Kind::Pause:
            return "Pause";
        case AudioEvent::Kind::UnPause:
            return "UnPause";
        case AudioEvent::Kind::Stop:
            return "Stop";
        case AudioEvent::Kind::Volume:
            return "Volume";
        case AudioEvent::Kind::End:
            return "End";
        case AudioEvent::Kind::Refused:
            return "Refused";
    }
    return "?";
}

// mode_ stays Null until a device has really opened, so each early return leaves a system that
// tracks sounds without touching the mixer. Device mode tries the wanted driver and then the dummy
// one; Dummy mode goes straight to the second attempt.
AudioSystem::AudioSystem(AudioOptions options) : options_(std::move(options)) {
    RegisterAudioClipLoader();
    options_.frequency = std::clamp(options_.frequency, 11025, 48000);
    if (options_.mode == AudioMode::Null) return;
    if (g_deviceOwner) {
        HostLog::Warning(
            "[audio] the sound device is held by another engine; this one runs without a device");
        return;
    }
    std::string error;
    if (options_.mode == AudioMode::Device) {
        if (OpenDevice(options_.driver, &error)) {
            // SDL_AUDIODRIVER=dummy in the environment lands here too.
            mode_ = driverName_ == "dummy" ? AudioMode::Dummy : AudioMode::Device;
            return;
        }
        HostLog::Warning(fmt::format("[audio] no sound device opens ({}); using SDL's dummy driver", error));
    }
    if (OpenDevice("dummy", &error)) {
        mode_ = AudioMode::Dummy;
        return;
    }
    HostLog::Error(
        fmt::format("[audio] SDL's dummy driver does not open either ({}); running without sound", error));
}

AudioSystem::~AudioSystem() {
    // Sources are gone by now (objects go before subsystems); nothing may keep playing.
    for (auto& v : voices_) v.reset();
    // The voices are dropped first, so no slot outlives the chunk its channel was playing.
    CloseDevice();
}

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->Get<AudioSystem>() : nullptr;
}

bool AudioSystem::DeviceInUse() {
    return g_deviceOwner != nullptr;
}

// The range check matters beyond array bounds: SDL_mixer takes channel -1 to mean all channels and
// would answer with a count.
bool AudioSystem::MixerPlaying(int channel) const {
    return mode_ != AudioMode::Null && channel >= 0 && channel < kChannels && Mix_Playing(channel) != 0;
}

bool AudioSystem::MixerPaused(int channel) const {
    return mode_ != AudioMode::Null && channel >= 0 && channel < kChannels && Mix_Paused(channel) != 0;
}

bool AudioSystem::OpenDevice(const std::string& driver, std::string* error) {
    // The override priority beats an SDL_AUDIODRIVER set in the environment. The hint is reset
    // right after the init, so that the choice does not leak into a later one.
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) {
        *error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(options_.frequency, AUDIO_S16SYS, 2, 1024) != 0) {
        *error = Mix_GetError();
        // SDL counts subsystem inits, so this balances the one above and lets the next attempt
        // pick another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    const char* name = SDL_GetCurrentAudioDriver();
    driverName_ = name ? name : "";
    g_deviceOwner = this;
    return true;
}

void AudioSystem::CloseDevice() {
    if (mode_ == AudioMode::Null) return;
    // The order matters: channels stop first, then the chunks are freed while the mixer is still
    // open, then the mixer and SDL's audio close. Setting mode_ to Null at the end makes a second
    // call do nothing.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (g_deviceOwner == this) g_deviceOwner = nullptr;
    mode_ = AudioMode::Null;
    driverName_.clear();
}

void AudioSystem::SetVolume(float volume) {
    if (std::isnan(volume)) {
        HostLog::Error("[audio] listener volume NaN refused");
        return;
    }
    volume_ = Clamp01(volume);
    SyncVolumes(nullptr);
}

int AudioSystem::activeVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](auto& v) { return v.has_value(); }));
}

int AudioSystem::Count(AudioEvent::Kind kind, const std::string& clip) const {
    return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const AudioEvent& e) {
        return e.kind == kind && (clip.empty() || e.clip == clip);
    }));
}

float AudioSystem::Effective(const Voice& voice) const {
    return Clamp01(voice.source->volume) * Clamp01(voice.scale) * volume_;
}

void AudioSystem::Record(AudioEvent::Kind kind, const Voice& voice, int channel) {
    // Drops the older half in one go, so that a full log does not shift its entries on each new
    // one: at 4096 entries 2048 go, and the push below makes 2049.
    if (log_.size() >= kLogLimit) log_.erase(log_.begin(), log_.begin() + kLogLimit / 2);
    log_.push_back({kind, voice.source ? voice.source->name() : std::string(), voice.source,
                    voice.clip ? voice.clip->name() : std::string(), voice.source ? Effective(voice) : 0,
                    voice.loop, channel});
}

// Returns the clip in the device's format, converting it on first use and keeping it until the
// device closes. Null means that there is nothing to hand to the mixer; Start still tracks the
// voice then.
Mix_Chunk* AudioSystem::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (mode_ == AudioMode::Null || clip->samples() == 0) return nullptr;
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Asks for what the device really runs at, which may differ from the values requested in
    // OpenDevice.
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), format,
                          static_cast<Uint8>(channels), frequency) < 0) {
        HostLog::Error(
            fmt::format("[audio] clip '{}' cannot be converted: {}", clip->name(), SDL_GetError()));
        return nullptr;
    }
    auto entry = std::make_unique<Chunk>();
    entry->clip = clip;
    const size_t bytes = clip->data().size() * sizeof(int16_t);
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input. A mono clip of 1000 bytes going to stereo at the same rate needs 2000.
    entry->pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(entry->pcm.data(), clip->data().data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = entry->pcm.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        HostLog::Error(
            fmt::format("[audio] clip '{}' cannot be converted: {}", clip->name(), SDL_GetError()));
        return nullptr;
    }
    // After a conversion len_cvt holds the final size; without one the input size still stands.
    const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    entry->chunk = Mix_QuickLoad_RAW(entry->pcm.data(), length);
    if (!entry->chunk) return nullptr;
    Mix_Chunk* chunk = entry->chunk;
    chunks_.emplace(clip.get(), std::move(entry));
    return chunk;
}

// Takes the lowest free slot and returns its channel, or -1 when none is free; a running sound is
// not pushed out for a new one.
int AudioSystem::Start(AudioSource* source, std::shared_ptr<const AudioClip> clip, bool oneShot, bool loop,
                       float scale) {
    Voice voice;
    voice.source = source;
    voice.ref = source;
    voice.clip = std::move(clip);
    voice.oneShot = oneShot;
    // A clip without length does not loop, because Tweens takes the time modulo the length and
    // that would be a division by zero.
    voice.loop = loop && !oneShot && voice.clip->length() > 0;
    voice.scale = scale;
    int channel = -1;
    for (int i = 0; i < kChannels; ++i) {
        if (!voices_[static_cast<size_t>(i)]) {
            channel = i;
            break;
        }
    }
    if (channel < 0) {
        HostLog::Warning(fmt::format("[audio] all {} channels are busy: '{}' on '{}' is not played",
                                     kChannels, voice.clip->name(), source->name()));
        Record(AudioEvent::Kind::Refused, voice, -1);
        return -1;
    }
    // Looked for once: a search per sound would walk the whole scene at every swallow.
    if (!listenerChecked_) {
        listenerChecked_ = true;
        if (!FindObjectOfType<AudioListener>())
            HostLog::Warning(
                "[audio] no AudioListener in the scene; sounds play at the listener volume anyway");
    }
    voice.applied = Effective(voice);
    if (Mix_Chunk* chunk = ChunkFor(voice.clip)) {
        // The slot may be free while the mixer still plays the tail of the sound that ended there,
        // since End leaves it running. Whatever is left is cut here before the volume changes.
        Mix_HaltChannel(channel);
        Mix_Volume(channel, static_cast<int>(std::lround(voice.applied * MIX_MAX_VOLUME)));
        if (Mix_PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
            HostLog::Error(
                fmt::format("[audio] '{}' does not start: {}", voice.clip->name(), Mix_GetError()));
        }
    }
    Record(oneShot ? AudioEvent::Kind::OneShot : AudioEvent::Kind::Play, voice, channel);
    // The voice is kept even when there is no chunk or the mixer refused it, so the clock, the log
    // and isPlaying behave alike in all modes.
    voices_[static_cast<size_t>(channel)] = std::move(voice);
    return channel;
}

void AudioSystem::End(int channel, AudioEvent::Kind kind) {
    auto& slot = voices_[static_cast<size_t>(channel)];
    if (!slot) return;
    // Taken out of the slot before recording, so the channel is already free when the entry is
    // written.
    Voice voice = std::move(*slot);
    slot.reset();
    // A sound that ran to its end is left to finish in the mixer; the clock may be a little ahead.
    if (mode_ != AudioMode::Null && kind != AudioEvent::Kind::End) Mix_HaltChannel(channel);
    // A dead source must not be read: with the pointer cleared, Record writes an empty name and
    // volume 0.
    if (!voice.ref) voice.source = nullptr;
    Record(kind, voice, channel);
}

void AudioSystem::PlayMain(AudioSource* source) {
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        // A source has one main voice at most. Ending the old one first also frees a channel, so
        // restarting a clip works even with all channels taken.
        if (v && v->source == source && !v->oneShot) End(i, AudioEvent::Kind::Stop);
    }
    Start(source, source->clip.shared(), false, source->loop, 1);
}

void AudioSystem::PlayOneShot(AudioSource* source, std::shared_ptr<const AudioClip> clip, float scale) {
    Start(source, std::move(clip), true, false, scale);
}

void AudioSystem::Pause(AudioSource* source, bool paused) {
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        // Covers the main clip and the one-shots. Voices already in the wanted state are skipped,
        // so a repeated call adds no log entries.
        if (!v || v->source != source || v->paused == paused) continue;
        v->paused = paused;
        if (mode_ != AudioMode::Null) paused ? Mix_Pause(i) : Mix_Resume(i);
        Record(paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::UnPause, *v, i);
    }
}

void AudioSystem::Stop(AudioSource* source) {
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        if (v && v->source == source) End(i, AudioEvent::Kind::Stop);
    }
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](auto& v) { return v && v->source == source && !v->paused; });
}

bool AudioSystem::IsPaused(const AudioSource* source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](auto& v) { return v && v->source == source && !v->oneShot && v->paused; });
}

float AudioSystem::Time(const AudioSource* source) const {
    for (auto& v : voices_) {
        // A paused clip keeps its slot and so still reports where it stopped; one-shots do not
        // count.
        if (v && v->source == source && !v->oneShot) return static_cast<float>(v->time);
    }
    return 0;
}

// A null source means all voices. Comparing with the volume last applied keeps unchanged voices
// out of the mixer and the log, which makes it cheap to call each frame.
void AudioSystem::SyncVolumes(const AudioSource* source) {
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        if (!v || (source && v->source != source) || !v->ref) continue;
        const float effective = Effective(*v);
        if (effective == v->applied) continue;
        v->applied = effective;
        if (mode_ != AudioMode::Null)
            Mix_Volume(i, static_cast<int>(std::lround(effective * MIX_MAX_VOLUME)));
        Record(AudioEvent::Kind::Volume, *v, i);
    }
}

void AudioSystem::Tweens(float delta, float unscaledDelta) {
    // A negative, NaN or infinite frame time counts as no time, since one bad value would spoil
    // the position of each voice.
    const double step = std::isfinite(unscaledDelta) && unscaledDelta > 0 ? unscaledDelta : 0.0;
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        if (!v) continue;
        if (!v->ref) {
            // Its source went without telling (it never woke): the sound goes with it.
            End(i, AudioEvent::Kind::Stop);
            continue;
        }
        if (v->paused) continue;
        v->time += step;
        const double length = v->clip->length();
        if (v->loop) {
            // Keeps the overshoot, so a loop does not drift: with length 2.0, a position of 1.9
            // and a step of 0.25 it goes on at 0.15.
            v->time = std::fmod(v->time, length);
        } else if (v->time >= length) {
            End(i, AudioEvent::Kind::End);
        }
    }
    // Catches volumes written directly to a source's field, which do not pass through
    // AudioSource::SetVolume.
    SyncVolumes(nullptr);
}

void AudioSystem::ComponentDestroyed(Component* component) {
    if (auto* source = dynamic_cast<AudioSource*>(component)) Stop(source);
}

void AudioSystem::ObjectDestroyed(GameObject* object) {
    for (int i = 0; i < kChannels; ++i) {
        auto& v = voices_[static_cast<size_t>(i)];
        // The ref is tested before the source is followed, because a voice may outlast its source
        // until the next Tweens.
        if (v && v->ref && v->source->gameObject() == object) End(i, AudioEvent::Kind::Stop);
    }
}

}  // namespace host
