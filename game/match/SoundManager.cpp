/*
 * Checks the profile's switches before passing sounds to SSoundManager, and keeps the music
 * channel so that it can be paused and resumed.
 */
#include "game/match/SoundManager.h"

#include <cmath>

#include "framework/ui/SSoundManager.h"
#include "game/match/HoleDataMgr.h"

namespace Gulpan {

using NembraEngine::LoadType;
using NembraEngine::SSoundManager;

void SoundManager::PlayBgSound() {
    // With music off bgSound is not set here, and StopBgSound and StartBgSound do nothing while it
    // is empty.
    if (HoleDataMgr::UserData.setting.Music == 0) return;
    bgSound = SSoundManager::PlayLoopSound("Sounds/bg", LoadType::Resources);
    SSoundManager::AllSoundActive(true);
}

void SoundManager::StopBgSound() {
    if (host::AudioSource* bg = bgSound.Get()) bg->Pause();
}

void SoundManager::StartBgSound() {
    if (host::AudioSource* bg = bgSound.Get()) bg->Play();
}

host::AudioSource* SoundManager::PlaySound(const std::string& path) {
    if (HoleDataMgr::UserData.setting.Sound == 0) return nullptr;
    return SSoundManager::PlaySound("Sounds/" + path, LoadType::Resources);
}

void SoundManager::SoundVolume(float value) {
    // NaN is turned away here so that it never reaches the channel's volume.
    if (!soundOpen || std::isnan(value)) return;
    SSoundManager* manager = SSoundManager::Instance();
    if (host::AudioSource* loop = manager ? manager->LoopAudioSourc.Get() : nullptr) loop->SetVolume(value);
}

}  // namespace Gulpan
