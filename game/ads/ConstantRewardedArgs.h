// The reward keys of rewarded videos requested through the platform services package; each
// is equal to its own name and travels exactly as written.
#pragma once

#include <array>
#include <string_view>

namespace Gulpan {

// Holds the reward keys as compile-time views of string literals, so they need no start-up
// initialisation and never dangle. RewardedVideo::Show and ClaimReward take such a view and copy
// it into a std::string, while ended handlers compare the received key with these constants. The
// spelling is part of the contract, including case, since keys are matched by exact text.
// AdsRewardLedger translates TrySkin to another reward name and passes the other keys through
// unchanged.
struct ConstantRewardedArgs {
    static constexpr std::string_view TrySkin = "TrySkin";
    static constexpr std::string_view buffjiacheng = "buffjiacheng";
    static constexpr std::string_view jinbi = "jinbi";
    static constexpr std::string_view wulianchou = "wulianchou";
    static constexpr std::string_view jiesuanniudan = "jiesuanniudan";
    static constexpr std::string_view mianfeiniudan = "mianfeiniudan";
    static constexpr std::string_view mianfeiniudan3 = "mianfeiniudan3";
    static constexpr std::string_view jiesuoditu = "jiesuoditu";
    static constexpr std::string_view goumaijiasu = "goumaijiasu";
    static constexpr std::string_view kaijugoumaijiasu = "kaijugoumaijiasu";
    static constexpr std::string_view mianfeipifu = "mianfeipifu";
    static constexpr std::string_view jiesuomoshi = "jiesuomoshi";
    static constexpr std::string_view pifushiwan = "pifushiwan";
    static constexpr std::string_view getSkinAds = "getSkinAds";
    static constexpr std::string_view mainRenwu = "mainRenwu";
    static constexpr std::string_view zaixianjiangli3 = "zaixianjiangli3";
    static constexpr std::string_view ditushiwan = "ditushiwan";
    static constexpr std::string_view sibeijiangli = "sibeijiangli";
    static constexpr std::string_view jianglifanbei = "jianglifanbei";
    static constexpr std::string_view siwangfuhuo = "siwangfuhuo";
    static constexpr std::string_view guanggaojiasu = "guanggaojiasu";

    // A new key must be declared above this array and the size raised with it: one initialiser too
    // many fails to compile, while a size too large leaves empty views at the end.
    static constexpr std::array<std::string_view, 21> All = {
        TrySkin,        buffjiacheng, jinbi,         wulianchou,       jiesuanniudan, mianfeiniudan,
        mianfeiniudan3, jiesuoditu,   goumaijiasu,   kaijugoumaijiasu, mianfeipifu,   jiesuomoshi,
        pifushiwan,     getSkinAds,   mainRenwu,     zaixianjiangli3,  ditushiwan,    sibeijiangli,
        jianglifanbei,  siwangfuhuo,  guanggaojiasu,
    };
};

}  // namespace Gulpan
