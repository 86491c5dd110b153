/*
 * Makes the audio components known to the registry under their names, AudioSource with its four
 * content fields, after registering the loader their clips need.
 */
#include "host/audio/AudioSource.h"
#include "host/content/ComponentRegistry.h"

namespace host {

void RegisterAudioComponents() {
    RegisterAudioClipLoader();
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    ComponentRegistry::Register<AudioListener>("AudioListener");
}

}  // namespace host
