// The framework's sound output: one persistent object [SSoundManager] with the listener and
// three channels (background playlist, loop, one-shots) and the button click clip. Clips load
// through the resource loader by path and load type; the playlist runs on TimerManager delays
// in the group "SSoundManager". Relies on host/audio, framework/core timers and singletons.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "framework/core/SceneSingleton.h"
#include "host/audio/AudioSource.h"

#include "framework/resources/LoadType.h"

namespace NembraEngine {

class SSoundManager : public SceneSingleton<SSoundManager> {
  public:
    host::Ref<host::AudioSource> BgAudioSource;
    host::Ref<host::AudioSource> LoopAudioSourc;
    host::Ref<host::AudioSource> PlayAudioSource;
    std::shared_ptr<const host::AudioClip> _btnClip;

    static void SetBtnClip(const std::string& resPath, LoadType type);
    static void PlayBtnSound();
    // The one-shot channel; the clip plays only when it loads.
    static host::AudioSource* PlaySound(const std::string& resPath, LoadType type);
    static host::AudioSource* PlaySound(const std::string& resPath, float volume, LoadType type);
    // The loop channel; a clip that does not load leaves it as it was.
    static host::AudioSource* PlayLoopSound(const std::string& resPath, LoadType type);
    // Plays the names of res ("a|b|c") under path in turn, one second apart, from index cnt,
    // round and round until StopBgSound. A name whose clip does not load is skipped (and
    // reported once); an index outside the list starts it over.
    static host::AudioSource* PlayBgSound(const std::string& path, const std::string& res, LoadType type,
                                          int cnt);
    static void StopBgSound();
    static void AllSoundActive(bool state);

    void Awake() override;
    void OnDestroy() override;

  private:
    // Paths that failed to load, so that a playlist going round reports each only once.
    std::set<std::string> failed_;
};

}  // namespace NembraEngine
