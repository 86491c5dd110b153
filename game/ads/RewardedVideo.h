// The game's side of rewarded videos on the services package: showing one by reward key, and
// the screens' subscriptions to the ended notification. A subscription belongs to an owner
// (a screen's component or object): once the owner is destroyed its handler is never called,
// even if it forgot to unsubscribe, so a video that ends after its screen is gone grants
// nothing. Every ended notification is first heard by the reward ledger, so a screen's
// ClaimReward tells whether the other ad channel already granted this video.
// Main thread only; relies on host::PlatformServices.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/core/Object.h"

namespace Gulpan {

class RewardedVideo {
  public:
    using Handler = std::function<void(bool success, const std::string& key)>;

    // Asks the services package for a video with the reward key.
    static void Show(std::string_view key);

    // Subscribes the owner's handler (registration order is notification order); answers an
    // id for Unsubscribe. A null owner lives for the whole run.
    static int Subscribe(const host::Object* owner, Handler handler);
    static void Unsubscribe(int id);
    // Drops every subscription of the owner (its destroy hook calls this).
    static void Unsubscribe(const host::Object* owner);
    static size_t SubscriberCount();

    // A screen about to grant the key's reward for the video that just ended: true once per
    // finished video, false when the native channel already granted it.
    static bool ClaimReward(std::string_view key);

    // Forgets every subscription (tests).
    static void Clear();
};

}  // namespace Gulpan
