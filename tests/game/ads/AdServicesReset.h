// The platform stand-ins (videos, pages, analytics) and the ad layer's run state as at a fresh
// start, for the fixtures of the screens and ad tests. The ad and SDK managers read the stored
// preferences when made, so this comes after the preferences are loaded.
#pragma once

#include "game/ads/AdsManager.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"

namespace adstest {

inline void ResetAdServices() {
    host::PlatformServices::Reset();
    host::NativeSdk::Reset();
    Gulpan::RewardedVideo::Clear();
    Gulpan::AdsRewardLedger::Clear();
    Gulpan::SDKManager::ResetForTests();
    Gulpan::AdsManager::ResetForTests();
}

}  // namespace adstest
