/*
 * Pays out what a finished ad placement is worth. Handler drops failed reports, then asks the
 * ledger whether this report may still be rewarded, counts the video towards the task, and passes
 * the name to Grant. Grant compares the name with fixed strings and either raises an event for
 * other code to act on or changes the profile and game mode itself. The claim must come before
 * both the counting and the grant, since it is what stops a second report from paying twice.
 */
#include "game/ads/AdsController.h"

#include <cstdint>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/AdsTips.h"
#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"

using NembraEngine::EventControl;
using NembraEngine::Log;

namespace Gulpan {
namespace {

// Passes the placement name along with the event, so listeners can tell apart placements that
// share one key, such as "jinbi" and "1".
void Raise(const char* key, const std::string& name) {
    EventControl::Dispatch(nullptr, key, name, true);
}

}  // namespace

AdsController* AdsController::Instance() {
    if (!instance_) instance_ = std::make_unique<AdsController>();
    return instance_.get();
}

void AdsController::Handler(const std::string& adsType, bool state) {
    Log::Info("AdsController Handler: ", adsType, " ", state);
    // Returns before the ledger is asked, so a failed report uses up no claim.
    if (!state) {
        AdsTips::ShowNetTip(kFailedTip);
        return;
    }
    AdsManager* ads = AdsManager::Instance();
    // The two channels claim differently: reports arriving through AdsCallback go by placement,
    // direct calls by key.
    const bool granted = ads->InNativeCallback() ? AdsRewardLedger::ClaimPlacement(adsType)
                                                 : AdsRewardLedger::ClaimKey(adsType);
    if (!granted) return;

    tmpItem = ads->GetAdsItemByAdsName(adsType);
    // Only names in the manager's lookup list can count. "renwu" and the numeric names are not in
    // it, so they yield an empty item and skip the task, yet still reach Grant.
    if (!tmpItem.Empty() && tmpItem.ShowType == AdsShowType::Video) {
        UserData& data = HoleDataMgr::UserData;
        if (data.CurrRwCompletion[2] < INT32_MAX) data.CurrRwCompletion[2] += 1;
        EventControl::Dispatch(nullptr, "LookVideoRefPanel");
        // Read again: a listener may have changed the profile.
        UserData& now = HoleDataMgr::UserData;
        // With a count of 4, this video makes 5 and sets the state to 2. A further video gives 6,
        // is cut back to 5 and raises "Task3Over" again, until the state is 3; from then on the
        // count is no longer cut back.
        if (now.CurrRwCompletion[2] >= 5 && now.CurrRwLevelsOver[2] != 3) {
            now.CurrRwCompletion[2] = 5;
            now.CurrRwLevelsOver[2] = 2;
            EventControl::Dispatch(nullptr, "Task3Over");
        }
    }
    Grant(adsType);
}

// Matches the placement's Name, not its field name, so the spellings here must equal those in
// AdsManager exactly. A name with no branch, such as "5", changes nothing.
void AdsController::Grant(const std::string& name) {
    UserData& data = HoleDataMgr::UserData;
    if (name == "wulianchou" || name == "jiesuanniudan" || name == "jiesuomoshi" ||
        name == "mianfeiniudan3" || name == "jiesuoditu") {
        Raise(name.c_str(), name);
    } else if (name == "mianfeipifu2") {
        Raise("mianfeipifu", name);
    } else if (name == "guanggaorenwu") {
        // Counted above; nothing more.
    } else if (name == "kaijugoumaijiasu") {
        data.speedUpPropsNum += 1;
        EventControl::Dispatch(nullptr, "GotoGame");
        AdsTips::ShowNetTip(kStartSpeedUpTip);
    } else if (name == "goumaijias") {
        data.speedUpPropsNum += 2;
        AdsTips::ShowNetTip(kBoughtTip);
    } else if (name == "renwu") {
        // The mode waiting on the ad decides the effect; any value but 2 or 3 grants nothing. The
        // profile flag and game mode are set before "GotoGame", so its listeners see them.
        if (CommonData::ShowAdsMode == 2) {
            data.showAdsForMode2 = 1;
            CommonData::SetGameMode(2);
            EventControl::Dispatch(nullptr, "GotoGame");
        } else if (CommonData::ShowAdsMode == 3) {
            data.showAdsForMode3 = 1;
            CommonData::SetGameMode(3);
            EventControl::Dispatch(nullptr, "GotoGame");
        }
    } else if (name == "jiagnlifanbei" || name == "sibeijiangli" || name == "4") {
        Raise("Ads_DoubleCoinAward", name);
    } else if (name == "jinbi" || name == "1") {
        Raise("Ads_Coin", name);
    } else if (name == "mingripifu" || name == "2") {
        Raise("Ads_GiftSkin", name);
    } else if (name == "pifushiwan" || name == "3") {
        Raise("Ads_TryPlaySkin", name);
    } else if (name == "ditushiwan") {
        Raise("Ads_TryPlayMap", name);
    } else if (name == "zaixianjiangli4") {
        Raise("Ads_OnlineAward", name);
    } else if (name == "kaijubianda") {
        Raise("Ads_BigHole", name);
    } else if (name == "buffjiacheng") {
        Raise("Ads_buffjiacheng", name);
    } else if (name == "8") {
        Raise("Ads_ContinueGame", name);
    } else if (name == "mianfeiniudan") {
        Raise("Ads_Niudan", name);
    } else if (name == "shiwanpifu") {
        Raise("ADS_mainskin", name);
    }
}

}  // namespace Gulpan
