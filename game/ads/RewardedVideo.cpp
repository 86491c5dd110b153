/*
 * Fans the services package's single ended notification out to the subscribed screens. Show and
 * Subscribe both make sure the listener is registered first, so a result cannot be missed for lack
 * of one. Notify then informs the reward ledger before it calls the handlers, which lets a handler
 * call ClaimReward straight away. All state sits in one function-local Hub shared by these
 * functions.
 */
#include "game/ads/RewardedVideo.h"

#include <memory>
#include <vector>

#include "framework/core/Log.h"
#include "game/ads/AdsRewardLedger.h"
#include "host/services/PlatformServices.h"

namespace Gulpan {
namespace {

// Shared between the hub's list and any running notification, so the removed flag reaches a
// snapshot even after the list has dropped the entry.
struct Subscription {
    int id = 0;
    uint64_t ownerId = 0;  // instance id, never the address
    host::LiveId owner;
    bool hasOwner = false;
    RewardedVideo::Handler handler;
    bool removed = false;
};

struct Hub {
    std::vector<std::shared_ptr<Subscription>> subscriptions;
    int nextId = 1;
    int serviceListener = 0;
};

Hub& State() {
    static Hub hub;
    return hub;
}

void Notify(bool success, const std::string& key) {
    // Failed videos never enter the ledger, so they leave nothing to claim.
    if (success) AdsRewardLedger::HeardVideoEnded(key);
    // A snapshot: handlers may subscribe, unsubscribe or destroy other screens.
    auto snapshot = State().subscriptions;
    // A handler subscribed during this loop is first called for the next video; one unsubscribed
    // during it is skipped through its removed flag.
    for (auto& sub : snapshot) {
        if (sub->removed) continue;
        if (sub->hasOwner && !sub->owner.Alive()) {
            sub->removed = true;
            continue;
        }
        // One handler's standard exception is logged here, so the remaining screens still get the
        // result.
        try {
            sub->handler(success, key);
        } catch (const std::exception& e) {
            NembraEngine::Log::Error("rewarded video handler failed: ", e.what());
        }
    }
    // Subscriptions whose owner went without unsubscribing.
    auto& list = State().subscriptions;
    std::erase_if(list,
                  [](const auto& sub) { return sub->removed || (sub->hasOwner && !sub->owner.Alive()); });
}

// The one listener on the services package; made again when the package was reset.
void EnsureListener() {
    Hub& hub = State();
    if (hub.serviceListener && host::PlatformServices::HasVideoEndedListener(hub.serviceListener)) return;
    hub.serviceListener = host::PlatformServices::AddVideoEndedListener(&Notify);
}

}  // namespace

void RewardedVideo::Show(std::string_view key) {
    EnsureListener();
    host::PlatformServices::ShowRewardedVideo(std::string(key));
}

int RewardedVideo::Subscribe(const host::Object* owner, Handler handler) {
    EnsureListener();
    Hub& hub = State();
    auto sub = std::make_shared<Subscription>();
    sub->id = hub.nextId++;
    if (owner) {
        sub->hasOwner = true;
        sub->owner = owner->liveId();
        // Stored as a number so that Unsubscribe(owner) can match entries without touching the
        // owner object.
        sub->ownerId = owner->GetInstanceID();
    }
    sub->handler = std::move(handler);
    hub.subscriptions.push_back(sub);
    return sub->id;
}

void RewardedVideo::Unsubscribe(int id) {
    auto& list = State().subscriptions;
    std::erase_if(list, [id](const auto& sub) {
        if (sub->id != id) return false;
        sub->removed = true;
        return true;
    });
}

void RewardedVideo::Unsubscribe(const host::Object* owner) {
    if (!owner) return;
    const uint64_t ownerId = owner->GetInstanceID();
    auto& list = State().subscriptions;
    std::erase_if(list, [ownerId](const auto& sub) {
        if (!sub->hasOwner || sub->ownerId != ownerId) return false;
        sub->removed = true;
        return true;
    });
}

size_t RewardedVideo::SubscriberCount() {
    return State().subscriptions.size();
}

bool RewardedVideo::ClaimReward(std::string_view key) {
    return AdsRewardLedger::ClaimKey(std::string(key));
}

void RewardedVideo::Clear() {
    Hub& hub = State();
    // Marked before the list is emptied, so a notification in progress stops calling them too.
    for (auto& sub : hub.subscriptions) sub->removed = true;
    hub.subscriptions.clear();
}

}  // namespace Gulpan
