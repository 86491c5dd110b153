/*
 * Records refusals of the bonus offer and turns a successful buffjiacheng video into a bonus, all
 * through flags in CommonData. Pay only requests the video; the grant happens later in
 * OnVideoEnded.
 */
#include "game/ads/HoleAdsOffer.h"

#include "framework/core/Log.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/match/CommonData.h"

namespace Gulpan {

void HoleAdsOffer::Dismissed() {
    CommonData::closeAwardCount += 1;
    CommonData::closeAward = true;
}

void HoleAdsOffer::Pay() {
    RewardedVideo::Show(ConstantRewardedArgs::buffjiacheng);
}

bool HoleAdsOffer::OnVideoEnded(bool success, const std::string& key) {
    if (key != ConstantRewardedArgs::buffjiacheng || !success) return false;
    // Claimed only after the key and success checks, since a claim marks the video as granted.
    if (!RewardedVideo::ClaimReward(key)) return false;
    CommonData::closeAwardCount = 0;
    CommonData::closeAward = false;
    CommonData::awardAdd = true;
    if (std::function<void()> shower = shower_) {
        shower();
    } else {
        NembraEngine::Log::Info("bonus granted; no main menu to mark it");
    }
    return true;
}

void HoleAdsOffer::SetBonusMarkerShower(std::function<void()> shower) {
    shower_ = std::move(shower);
}

}  // namespace Gulpan
