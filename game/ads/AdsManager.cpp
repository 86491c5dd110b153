/*
 * Holds the table of ad placements, answers whether ad buttons may be shown, and receives native
 * ad callbacks. Fields lists the placement members in a fixed order; the constructor copies the
 * leading rows into adsItems for lookup by name, while FieldOfPlacement searches all the rows
 * directly. AdsCallback parses the reported string and forwards it to AdsController, which calls
 * back into this singleton for the placement and for the channel the report came through. The
 * remove-ads reward is kept in the preferences as the day it was earned.
 */
#include "game/ads/AdsManager.h"

#include <cstring>

#include "framework/core/Log.h"
#include "game/ads/AdsController.h"
#include "game/ads/SDKManager.h"
#include "game/ads/ShortDate.h"
#include "host/core/HostLog.h"
#include "host/platform/PlayerPrefs.h"

using NembraEngine::Log;

namespace Gulpan {

AdsManager* AdsManager::Instance() {
    // The constructor is private, so std::make_unique could not call it; reset with new can.
    if (!instance_) instance_.reset(new AdsManager());
    return instance_.get();
}

void AdsManager::ResetForTests() {
    // Destroys the previous instance, so pointers obtained from Instance() earlier must not be
    // used afterwards.
    instance_.reset(new AdsManager());
}

AdsManager::AdsManager() {
    auto fields = Fields();
    // Rows 1 to 34 are found by name; the iOS and task rows are fields only.
    for (size_t i = 0; i < 34; ++i) adsItems.push_back(*fields[i].second);
    // The reward holds only if the stored day is today; a missing entry reads as empty and leaves
    // it off.
    isRemoveAds = host::PlayerPrefs::GetString(kRemoveAdsKey, "") == GetToday();
}

// The pointers refer to members of this instance and last only as long as it does.
std::vector<std::pair<const char*, const AdsItem*>> AdsManager::Fields() const {
    return {
        {"dianjimoshi", &dianjimoshi},
        {"qiehuanpifu", &qiehuanpifu},
        {"jixuyouxi", &jixuyouxi},
        {"shipinchaping", &shipinchaping},
        {"zaixianjiangli3", &zaixianjiangli3},
        {"jianglifanbei", &jianglifanbei},
        {"sibeijiangli", &sibeijiangli},
        {"mianfeipifu", &mianfeipifu},
        {"zaixianjiangli4", &zaixianjiangli4},
        {"mianfeiniudan", &mianfeiniudan},
        {"buffjiacheng", &buffjiacheng},
        {"bannerAds", &bannerAds},
        {"jiesuanniudan", &jiesuanniudan},
        {"mianfeiniudan3", &mianfeiniudan3},
        {"jiesuomoshi", &jiesuomoshi},
        {"wulianchou", &wulianchou},
        {"siwangfuhuo", &siwangfuhuo},
        {"jiesuoditu", &jiesuoditu},
        {"getSkinAds", &getSkinAds},
        {"removeAdsAds", &removeAdsAds},
        {"kaiping", &kaiping},
        {"jiesuanjiemian", &jiesuanjiemian},
        {"pifushiwan", &pifushiwan},
        {"ditushiwan", &ditushiwan},
        {"jinbi", &jinbi},
        {"gongnengjian", &gongnengjian},
        {"zailaiyiju", &zailaiyiju},
        {"dianjipifu", &dianjipifu},
        {"pifuqiehuan", &pifuqiehuan},
        {"dianjishezhi", &dianjishezhi},
        {"kaijubianda", &kaijubianda},
        {"goumaijiasu", &goumaijiasu},
        {"kaijugoumaijiasu", &kaijugoumaijiasu},
        {"mainskin", &mainskin},
        {"mainRenwu", &mainRenwu},
        {"adsIos1", &adsIos1},
        {"adsIos2", &adsIos2},
        {"adsIos3", &adsIos3},
        {"adsIos4", &adsIos4},
        {"adsIos5", &adsIos5},
        {"adsIos6", &adsIos6},
        {"adsIos7", &adsIos7},
        {"adsIos8", &adsIos8},
        {"adsIos9", &adsIos9},
    };
}

std::string AdsManager::FieldOfPlacement(const std::string& name) const {
    // The adsIos3 placement has an empty Name, so without this test an empty request would return
    // "adsIos3".
    if (name.empty()) return {};
    for (auto& [field, item] : Fields()) {
        // Table order settles duplicates: "pifuqiehuan" is the Name of two placements, and the
        // result is "qiehuanpifu", the earlier row.
        if (item->Name == name) return field;
    }
    return {};
}

void AdsManager::GetAdsType() {
    const int config = SDKManager::Instance()->GetAdsConfig();
    // Checked before the cast, so a configuration such as -1 or 3 becomes None instead of a value
    // outside the enum.
    adsType = config >= 0 && config <= 2 ? static_cast<AdsType>(config) : AdsType::None;
}

bool AdsManager::AdsReady(const AdsItem& ads) const {
    return SDKManager::Instance()->IsShowAds(ads.Name);
}

bool AdsManager::CanShowGetSkinBtn() {
    // Refreshes adsType first, so the answer follows the SDK's present configuration rather than
    // the last one read.
    GetAdsType();
    return adsType != AdsType::None && AdsReady(getSkinAds);
}

bool AdsManager::CanShowRemoveAdsBtn() {
    GetAdsType();
    return !isRemoveAds && adsType != AdsType::None && AdsReady(removeAdsAds);
}

std::string AdsManager::GetToday() const {
    return ShortDate::Today();
}

AdsItem AdsManager::GetAdsItemByAdsName(const std::string& name) const {
    for (const AdsItem& item : adsItems) {
        if (item.Name == name) return item;
    }
    return {};
}

void AdsManager::ShowAds(const AdsItem& ads) {}

void AdsManager::HideAds(const AdsItem& ads) {
    host::HostLog::Plain(ads.Name);
    SDKManager::Instance()->hideWithScene(ads.Name);
}

void AdsManager::AdsCallback(const std::string& name, const std::string& type) {
    if (name.size() > kMaxNameLength) {
        Log::Warning("AdsCallback refused: a placement name of ", name.size(), " bytes");
        return;
    }
    if (name == removeAdsAds.Name) {
        isRemoveAds = true;
        host::PlayerPrefs::SetString(kRemoveAdsKey, GetToday());
    }
    // Split at every '|'; parts past the second are ignored.
    const size_t bar = name.find('|');
    // A counter rather than a flag, so a callback nested in another leaves InNativeCallback true
    // for the outer one. Leave lowers it on every way out, early return and exception included.
    ++nativeDepth_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{nativeDepth_};
    if (bar != std::string::npos) {
        // For "jinbi|1|x", bar is 5 and next is 7, so first is "jinbi" and second is the 7 - 5 - 1
        // = 1 character "1". For "jinbi|", second is empty and counts as a failure.
        const size_t next = name.find('|', bar + 1);
        const std::string first = name.substr(0, bar);
        const std::string second =
            name.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        AdsController::Instance()->Handler(first, second == "1");
        if (second != "1") return;
    } else {
        AdsController::Instance()->Handler(name, true);
    }
    // Reached only by successful reports, and sent even when the ledger refused the reward, as
    // Handler returns no result.
    if (type == "videos") SDKManager::Instance()->Event("success_shiping");
}

}  // namespace Gulpan
