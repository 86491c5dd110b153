// Turns a finished ad placement into its game effect: counts watched videos for the daily
// task and raises the placement's event or changes the profile. Process-wide singleton.
// Relies on AdsManager, the reward ledger, the event bus, the profile and the net tips.
#pragma once

#include <memory>
#include <string>

#include "game/ads/AdsItem.h"

namespace Gulpan {

class AdsController {
  public:
    static constexpr const char* kFailedTip = "广告播放失败";
    static constexpr const char* kStartSpeedUpTip = "已获得一个加速神器，最后30秒可使用";
    static constexpr const char* kBoughtTip = "购买成功！";

    AdsItem tmpItem;

    static AdsController* Instance();
    // The placement adsType finished; state is its success flag. A second report of one
    // finished video (the other ad channel) grants nothing.
    void Handler(const std::string& adsType, bool state);

  private:
    void Grant(const std::string& name);
    static inline std::unique_ptr<AdsController> instance_;
};

}  // namespace Gulpan
