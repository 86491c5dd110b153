// One grant per finished video. A phone may report one video on both ad channels: the
// services package's ended notification (by reward key) and the native SDK's placement
// callback (by placement name). The ledger pairs the two reports of one video by the reward
// they stand for, so that whichever channel grants first is the only one that grants.
// Main thread only; relies on the host's unscaled clock for how long a report waits for its
// partner.
#pragma once

#include <deque>
#include <string>

namespace Gulpan {

class AdsRewardLedger {
  public:
    // A report waits this long (unscaled seconds) for the other channel's report of its video.
    static constexpr double kPairSeconds = 30.0;
    static constexpr size_t kKeptVideos = 16;

    // The services package reported a successful video for a reward key.
    static void HeardVideoEnded(const std::string& key);
    // A channel-A screen is about to grant the key's reward: true once per finished video.
    static bool ClaimKey(const std::string& key);
    // The native SDK reported a finished placement: true unless its video was granted already.
    static bool ClaimPlacement(const std::string& placement);

    // The reward a key or a placement stands for: the placement field of the same name (the
    // keys are named after them), so that "goumaijiasu" and "goumaijias" meet.
    static std::string RewardOfKey(const std::string& key);
    static std::string RewardOfPlacement(const std::string& placement);

    static void Clear();

  private:
    struct Video {
        std::string reward;
        bool heardKey = false;
        bool heardPlacement = false;
        bool granted = false;
        double at = 0;
    };
    static Video* Newest(const std::string& reward, bool heardKey, bool heardPlacement);
    static void Push(Video video);
    static inline std::deque<Video> videos_;
};

}  // namespace Gulpan
