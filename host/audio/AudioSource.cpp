/*
 * Turns the calls on a source into requests to the current engine's AudioSystem, which holds the
 * state of what plays; the source itself keeps just its settings. Play and PlayOneShot first check
 * for a clip and an active, enabled source, then hand over. Disabling or destroying the source
 * ends its voices.
 */
#include "host/audio/AudioSource.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "host/audio/AudioSystem.h"
#include "host/core/HostLog.h"

namespace host {
namespace {
// Once per process: a game without an audio system (most tests) is not an error, but it
// should not go unnoticed either.
bool g_toldNoSystem = false;
}  // namespace

// Used by the calls that ask for a sound or change one. The queries and the teardown hooks go to
// AudioSystem::Current() directly, so polling isPlaying does not use up the one warning.
AudioSystem* AudioSource::System() const {
    AudioSystem* system = AudioSystem::Current();
    if (!system && !g_toldNoSystem) {
        g_toldNoSystem = true;
        HostLog::Warning("[audio] this engine has no AudioSystem: audio sources stay silent");
    }
    return system;
}

void AudioSource::Play() {
    if (!clip) {
        HostLog::Warning(fmt::format("[audio] AudioSource '{}': Play without a clip", name()));
        return;
    }
    if (!isActiveAndEnabled()) {
        HostLog::Warning(fmt::format("[audio] AudioSource '{}' is inactive or disabled: '{}' is not played",
                                     name(), clip->name()));
        return;
    }
    AudioSystem* system = System();
    if (!system) return;
    // A paused main clip is resumed, not restarted. Pause works on the whole source, so its paused
    // one-shots resume as well.
    if (system->IsPaused(this)) {
        system->Pause(this, false);
        return;
    }
    system->PlayMain(this);
}

void AudioSource::Pause() {
    if (AudioSystem* system = System()) system->Pause(this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* system = System()) system->Pause(this, false);
}

void AudioSource::Stop() {
    if (AudioSystem* system = System()) system->Stop(this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        HostLog::Warning(fmt::format("[audio] AudioSource '{}': PlayOneShot without a clip", name()));
        return;
    }
    if (!isActiveAndEnabled()) {
        HostLog::Warning(fmt::format("[audio] AudioSource '{}' is inactive or disabled: '{}' is not played",
                                     name(), oneShot->name()));
        return;
    }
    if (AudioSystem* system = System()) system->PlayOneShot(this, std::move(oneShot), volumeScale);
}

void AudioSource::SetVolume(float value) {
    // NaN fails both comparisons of the clamp below and would be stored as it is, so it is turned
    // away first. Other values are clamped: 1.7 becomes 1, -0.2 becomes 0.
    if (std::isnan(value)) {
        HostLog::Error(fmt::format("[audio] AudioSource '{}': volume NaN refused", name()));
        return;
    }
    volume = value < 0 ? 0 : (value > 1 ? 1 : value);
    if (AudioSystem* system = AudioSystem::Current()) system->SyncVolumes(this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* system = AudioSystem::Current();
    return system && system->IsPlaying(this);
}

float AudioSource::time() const {
    AudioSystem* system = AudioSystem::Current();
    return system ? system->Time(this) : 0.0f;
}

void AudioSource::OnEnable() {
    // OnDisable has ended any paused voice, so after a disable this starts from the beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioSystem* system = AudioSystem::Current()) system->Stop(this);
}

void AudioSource::OnDestroy() {
    if (AudioSystem* system = AudioSystem::Current()) system->Stop(this);
}

float AudioListener::volume() {
    AudioSystem* system = AudioSystem::Current();
    return system ? system->volume() : 1.0f;
}

void AudioListener::SetVolume(float value) {
    if (AudioSystem* system = AudioSystem::Current()) system->SetVolume(value);
}

}  // namespace host
