// The ad placements, the ads configuration and the one-day remove-ads reward, and the entry
// of native placement callbacks. Process-wide singleton created on first use. Relies on the
// SDK facade, the preferences store and AdsController.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdsItem.h"

namespace Gulpan {

class AdsManager {
  public:
    static constexpr const char* kRemoveAdsKey = "AdsManager.RemoveAdsOneDay";
    // Native placement names longer than this are refused where they enter.
    static constexpr size_t kMaxNameLength = 128;

    static inline const std::string ADS_1 = "1";
    static inline const std::string ADS_2 = "2";
    static inline const std::string ADS_4 = "3";
    static inline const std::string ADS_5 = "4";
    static inline const std::string ADS_6 = "5";
    static inline const std::string ADS_7 = "6";
    static inline const std::string ADS_8 = "7";
    static inline const std::string ADS_9 = "8";

    AdsType adsType = AdsType::None;

    AdsItem dianjimoshi{"dianjimoshi", AdsShowType::Inter};
    AdsItem qiehuanpifu{"pifuqiehuan", AdsShowType::Inter};
    AdsItem jixuyouxi{"jixuyouxi", AdsShowType::Inter};
    AdsItem shipinchaping{"shipinchaping", AdsShowType::Inter};
    AdsItem zaixianjiangli3{"guanggaorenwu", AdsShowType::Video};
    AdsItem jianglifanbei{"jiagnlifanbei", AdsShowType::Video};
    AdsItem sibeijiangli{"sibeijiangli", AdsShowType::Video};
    AdsItem mianfeipifu{"mianfeipifu2", AdsShowType::Video};
    AdsItem zaixianjiangli4{"zaixianjiangli4", AdsShowType::Video};
    AdsItem mianfeiniudan{"mianfeiniudan", AdsShowType::Video};
    AdsItem buffjiacheng{"buffjiacheng", AdsShowType::Video};
    AdsItem bannerAds{"holebanner", AdsShowType::Banner};
    AdsItem jiesuanniudan{"jiesuanniudan", AdsShowType::Video};
    AdsItem mianfeiniudan3{"mianfeiniudan3", AdsShowType::Video};
    AdsItem jiesuomoshi{"jiesuomoshi", AdsShowType::Video};
    AdsItem wulianchou{"wulianchou", AdsShowType::Video};
    AdsItem siwangfuhuo{"siwangfuhuo", AdsShowType::Video};
    AdsItem jiesuoditu{"jiesuoditu", AdsShowType::Video};
    AdsItem getSkinAds{"mingripifu", AdsShowType::Video};
    AdsItem removeAdsAds{"qugaunggao", AdsShowType::Video};
    AdsItem kaiping{"kaiping", AdsShowType::Video};
    AdsItem jiesuanjiemian{"jiesuanjiemian", AdsShowType::Inter};
    AdsItem pifushiwan{"pifushiwan", AdsShowType::Video};
    AdsItem ditushiwan{"ditushiwan", AdsShowType::Video};
    AdsItem jinbi{"jinbi", AdsShowType::Video};
    AdsItem gongnengjian{"gongnengjian", AdsShowType::Inter};
    AdsItem zailaiyiju{"zailaiyiju", AdsShowType::Video};
    AdsItem dianjipifu{"dianjipifu", AdsShowType::Inter};
    AdsItem pifuqiehuan{"pifuqiehuan", AdsShowType::Inter};
    AdsItem dianjishezhi{"dianjishezhi", AdsShowType::Inter};
    AdsItem kaijubianda{"kaijubianda", AdsShowType::Video};
    AdsItem goumaijiasu{"goumaijias", AdsShowType::Video};
    AdsItem kaijugoumaijiasu{"kaijugoumaijiasu", AdsShowType::Video};
    AdsItem mainskin{"shiwanpifu", AdsShowType::Video};
    AdsItem mainRenwu{"renwu", AdsShowType::Video};
    AdsItem adsIos1{"1", AdsShowType::Video};
    AdsItem adsIos2{"2", AdsShowType::Video};
    AdsItem adsIos3{};
    AdsItem adsIos4{"3", AdsShowType::Video};
    AdsItem adsIos5{"4", AdsShowType::Video};
    AdsItem adsIos6{"5", AdsShowType::Video};
    AdsItem adsIos7{"6", AdsShowType::Video};
    AdsItem adsIos8{"7", AdsShowType::Banner};
    AdsItem adsIos9{"8", AdsShowType::Video};

    // The placements found by name, in table order (the first 34 fields).
    std::vector<AdsItem> adsItems;
    bool isRemoveAds = false;

    static AdsManager* Instance();

    void GetAdsType();
    bool AdsReady(const AdsItem& ads) const;
    bool IsRemoveAdsToday() const { return isRemoveAds; }
    bool CanShowGetSkinBtn();
    bool CanShowRemoveAdsBtn();
    std::string GetToday() const;
    // The first listed placement of that exact name, or an empty item.
    AdsItem GetAdsItemByAdsName(const std::string& name) const;
    void ShowAds(const AdsItem& ads);
    void HideAds(const AdsItem& ads);
    // A native placement callback: name (with "|1" for success, "|" and anything else for a
    // failure) and the ad kind ("videos" for a rewarded video).
    void AdsCallback(const std::string& name, const std::string& type);

    // The field that holds the first placement of that name among every field, or empty.
    std::string FieldOfPlacement(const std::string& name) const;
    // True while AdsCallback hands a placement to AdsController (the native channel).
    bool InNativeCallback() const { return nativeDepth_ > 0; }

    // A fresh instance that reads the preferences again (tests, a restart).
    static void ResetForTests();

  private:
    AdsManager();
    std::vector<std::pair<const char*, const AdsItem*>> Fields() const;

    int nativeDepth_ = 0;
    static inline std::unique_ptr<AdsManager> instance_;
};

}  // namespace Gulpan
