// A sound emitter on a scene object: one clip of its own (played, paused, stopped, looped)
// and any number of overlapping one-shots. The engine's AudioSystem does the mixing; a source
// in an engine without one stays silent. Destroying or disabling a source stops its sounds.
#pragma once

#include <memory>

#include "host/audio/AudioClip.h"
#include "host/content/Asset.h"
#include "host/core/Component.h"

namespace host {

class AudioSystem;

class AudioSource : public Component {
  public:
    AssetRef<AudioClip> clip;
    bool loop = false;  // taken when Play starts the clip
    // 0 to 1; a change reaches a playing sound at once through SetVolume, or by the next frame.
    float volume = 1;
    bool playOnAwake = false;

    // Starts the clip from the beginning, or carries on where Pause stopped it.
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays a clip once over whatever already plays, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
    void SetVolume(float value);

    // The clip or a one-shot sounds now (not paused).
    bool isPlaying() const;
    // Seconds into the clip; 0 when it does not play.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    AudioSystem* System() const;
};

// Where the sound is heard from. One per scene is expected; its volume is the engine-wide one.
class AudioListener : public Component {
  public:
    // The listener volume of the current engine (1 without an audio system).
    static float volume();
    static void SetVolume(float value);
};

// Registers AudioSource and AudioListener with the component registry and the clip loader.
void RegisterAudioComponents();

}  // namespace host
