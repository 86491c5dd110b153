// The vocabulary of ad placements: how a placement is shown, the ads configuration, one
// placement record and the ad callback's record. Plain data; relies on nothing.
#pragma once

#include <string>

namespace Gulpan {

enum class AdsShowType : int {
    Banner = 0,
    Inter = 1,
    Video = 2,
    Reward = 3,
};

enum class AdsType : int {
    None = 0,
    Normal = 1,
    Crazy = 2,
};

// One ad placement; an empty Name means no placement.
struct AdsItem {
    std::string Name;
    AdsShowType ShowType = AdsShowType::Banner;

    bool Empty() const { return Name.empty(); }
    bool operator==(const AdsItem&) const = default;
};

// Read from the native ad callback's JSON (the field name is spelt this way there).
struct AdsBackInfo {
    std::string senceName;
    std::string adsType;
};

}  // namespace Gulpan
