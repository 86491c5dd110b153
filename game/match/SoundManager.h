// The game's sound calls: the music loop and the effects under "Sounds/", obeying the
// profile's music and sound switches. Relies on the framework's SSoundManager.
#pragma once

#include <string>

#include "host/audio/AudioSource.h"
#include "host/core/Ref.h"

namespace Gulpan {

class SoundManager {
  public:
    static inline bool soundOpen = true;
    // The channel the music plays on, once started.
    static inline host::Ref<host::AudioSource> bgSound;

    static void PlayBgSound();
    static void StopBgSound();
    static void StartBgSound();
    // The one-shot channel, or nullptr when the sound switch is off.
    static host::AudioSource* PlaySound(const std::string& path);
    static void SoundVolume(float value);
};

}  // namespace Gulpan
