/*
 * Plays sounds through audio sources that Awake adds to one object. The static calls fetch the
 * singleton first and do nothing, or return null, when there is none. Loading goes through
 * LoadClip, which hands back an error text so that the caller decides whether to log it. The
 * playlist is a chain: each PlayBgSound call starts one clip and leaves a timer that makes the
 * next call. StopBgSound and OnDestroy break the chain by cancelling the timer group.
 */
#include "framework/ui/SSoundManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/core/Log.h"
#include "framework/core/Timer.h"
#include "framework/resources/SResources.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"

namespace NembraEngine {
namespace {

constexpr const char* kTimerGroup = "SSoundManager";

// The one place clips are loaded. Switch to the resource loader when it is in the tree:
//   return SResources::Load<host::AudioClip>(resPath, type);
std::shared_ptr<const host::AudioClip> LoadClip(const std::string& resPath, LoadType type,
                                                std::string* error) {
    // A static initialiser runs once, so the loader is registered before the first clip load and
    // not again. The comma expression only gives the variable a value to hold.
    static const bool registered = (host::RegisterAudioClipLoader(), true);
    (void)registered;
    if (type == LoadType::Resources) return host::Resources::Load<host::AudioClip>(resPath, error);
    auto clip = SResources::Load<host::AudioClip>(resPath, type);
    if (!clip) *error = "audio clip '" + resPath + "' is not in its bundle";
    return clip;
}

// Loads and logs the failure.
std::shared_ptr<const host::AudioClip> Load(const std::string& resPath, LoadType type) {
    std::string error;
    auto clip = LoadClip(resPath, type, &error);
    if (!clip) Log::Error("SSoundManager Load: ", error);
    return clip;
}

// The result has at least one part: an empty text gives one empty string, and "a||b" gives "a", ""
// and "b". PlayBgSound relies on this when it takes an index modulo the count.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

void SSoundManager::Awake() {
    SceneSingleton<SSoundManager>::Awake();
    // The base Awake has to run first, since it settles which copy is the instance. A losing copy
    // adds no listener or sources.
    if (instance.Get() != this) return;  // a second copy, on its way out
    host::GameObject* object = gameObject();
    object->AddComponent<host::AudioListener>();
    BgAudioSource = object->AddComponent<host::AudioSource>();
    LoopAudioSourc = object->AddComponent<host::AudioSource>();
    LoopAudioSourc->loop = true;
    PlayAudioSource = object->AddComponent<host::AudioSource>();
}

void SSoundManager::OnDestroy() {
    SceneSingleton<SSoundManager>::OnDestroy();
    TimerManager::CancleInvoke(kTimerGroup);
}

void SSoundManager::SetBtnClip(const std::string& resPath, LoadType type) {
    // A clip that does not load stores null over an earlier one, so later button clicks log an
    // error and stay silent.
    if (SSoundManager* self = Instance()) self->_btnClip = Load(resPath, type);
}

void SSoundManager::PlayBtnSound() {
    SSoundManager* self = Instance();
    if (!self) return;
    if (!self->_btnClip) {
        Log::Error("PlayBtnSound Clip Is Null...");
        return;
    }
    if (self->PlayAudioSource) self->PlayAudioSource->PlayOneShot(self->_btnClip);
}

host::AudioSource* SSoundManager::PlaySound(const std::string& resPath, LoadType type) {
    return PlaySound(resPath, 1.0f, type);
}

host::AudioSource* SSoundManager::PlaySound(const std::string& resPath, float volume, LoadType type) {
    SSoundManager* self = Instance();
    if (!self) return nullptr;
    if (auto clip = Load(resPath, type); clip && self->PlayAudioSource) {
        // Clamping lets a NaN through, because every comparison with it is false, so it is turned
        // into full volume first. Other values are limited: 1.7 becomes 1 and -0.2 becomes 0.
        if (std::isnan(volume)) volume = 1;
        self->PlayAudioSource->PlayOneShot(clip, std::clamp(volume, 0.0f, 1.0f));
    }
    return self->PlayAudioSource.Get();
}

host::AudioSource* SSoundManager::PlayLoopSound(const std::string& resPath, LoadType type) {
    SSoundManager* self = Instance();
    if (!self) return nullptr;
    host::AudioSource* loop = self->LoopAudioSourc.Get();
    if (auto clip = Load(resPath, type); clip && loop) {
        loop->clip = clip;
        loop->Stop();  // from the beginning, also after a pause
        loop->Play();
    }
    return loop;
}

host::AudioSource* SSoundManager::PlayBgSound(const std::string& path, const std::string& res, LoadType type,
                                              int cnt) {
    SSoundManager* self = Instance();
    if (!self) return nullptr;
    host::AudioSource* bg = self->BgAudioSource.Get();
    // An empty path changes nothing: the current clip and a pending playlist timer both carry on.
    if (path.empty() || !bg) return bg;
    const std::vector<std::string> names = Split(res, '|');
    const int count = static_cast<int>(names.size());
    // For "a|b|c" the valid indexes are 0 to 2, so both -1 and 3 end up as 0.
    if (cnt < 0 || cnt >= count) {
        Log::Warning("PlayBgSound: index ", cnt, " is outside the ", count, " names of '", res,
                     "'; the list starts over");
        cnt = 0;
    }
    // The first name from cnt on whose clip loads; each failure is told once.
    std::shared_ptr<const host::AudioClip> clip;
    int index = cnt;
    for (int tried = 0; tried < count && !clip; ++tried, index = (index + 1) % count) {
        const std::string full = path + names[static_cast<size_t>(index)];
        std::string error;
        clip = LoadClip(full, type, &error);
        // The insert reports true only when the path was not in the set yet, which limits the log
        // to the first failure.
        if (!clip && self->failed_.insert(full).second) Log::Error("PlayBgSound: ", error, "; skipped");
        // Leaving here keeps index on the name that loaded, before the loop header can step past
        // it. With "a|b|c", cnt 1 and b missing, index goes from 1 to 2, c plays, and next becomes
        // 0.
        if (clip) break;
    }
    if (!clip) {
        // Nothing to schedule by: stopping beats going round a list of missing clips.
        if (self->failed_.insert("|" + path + res).second)
            Log::Error("PlayBgSound: no clip of '", res, "' under '", path, "' loads; the playlist stops");
        return bg;
    }
    bg->clip = clip;
    bg->Stop();
    bg->Play();
    const int next = index + 1 >= count ? 0 : index + 1;
    host::Ref<SSoundManager> alive(self);
    // The next name is due one second after the clip's length, so a 30 second clip hands over
    // after 31 seconds. The strings are captured by copy because this call has returned by then.
    TimerManager::Invoke(kTimerGroup, clip->length() + 1.0f, self, [alive, path, res, type, next] {
        if (alive) PlayBgSound(path, res, type, next);
    });
    return bg;
}

void SSoundManager::StopBgSound() {
    // The timers go first and without needing a manager, so no next clip is started after the
    // stop.
    TimerManager::CancleInvoke(kTimerGroup);
    SSoundManager* self = Existing();
    if (self && self->BgAudioSource) self->BgAudioSource->Stop();
}

void SSoundManager::AllSoundActive(bool state) {
    SSoundManager* self = Instance();
    if (!self) return;
    // This mutes and does not stop: the sources and the playlist timer run on, so switching back
    // on joins the sound where it has got to. Switching on sets full volume on every channel.
    const float volume = state ? 1.0f : 0.0f;
    for (auto* channel : {&self->BgAudioSource, &self->LoopAudioSourc, &self->PlayAudioSource}) {
        if (host::AudioSource* source = channel->Get()) source->SetVolume(volume);
    }
}

}  // namespace NembraEngine
