/*
 * Keeps a time-ordered queue of video records that every report and claim searches from the newest
 * end. The first channel to report a video creates its record with one heard flag, and the other
 * channel's report sets the second flag on that same record. Whichever claim comes first sets the
 * granted flag, and the later claim reads it and is refused. HeardVideoEnded has to run before
 * ClaimKey for the same video, because ClaimKey by itself leaves no record behind.
 */
#include "game/ads/AdsRewardLedger.h"

#include "framework/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "host/core/Time.h"

using NembraEngine::Log;

namespace Gulpan {
namespace {

double Now() {
    return host::Time::unscaledTime();
}

}  // namespace

std::string AdsRewardLedger::RewardOfKey(const std::string& key) {
    // The trial skin's video is the main screen's skin trial placement.
    if (key == ConstantRewardedArgs::TrySkin) return "mainskin";
    return key;
}

std::string AdsRewardLedger::RewardOfPlacement(const std::string& placement) {
    std::string field = AdsManager::Instance()->FieldOfPlacement(placement);
    return field.empty() ? placement : field;
}

// Both flags must match exactly, so (false, true) finds a record that still waits for its key
// report. The pointer refers into the queue and is meant for immediate use.
AdsRewardLedger::Video* AdsRewardLedger::Newest(const std::string& reward, bool heardKey,
                                                bool heardPlacement) {
    const double now = Now();
    for (auto it = videos_.rbegin(); it != videos_.rend(); ++it) {
        // Records are pushed in time order, so the first one that is too old ends the search. With
        // a report at 100.0, a partner at 130.0 still pairs, while one at 130.5 starts a new
        // record.
        if (now - it->at > kPairSeconds) break;
        if (it->reward == reward && it->heardKey == heardKey && it->heardPlacement == heardPlacement)
            return &*it;
    }
    return nullptr;
}

void AdsRewardLedger::Push(Video video) {
    videos_.push_back(std::move(video));
    while (videos_.size() > kKeptVideos) videos_.pop_front();
}

void AdsRewardLedger::HeardVideoEnded(const std::string& key) {
    const std::string reward = RewardOfKey(key);
    // The native callback of this video came first.
    if (Video* video = Newest(reward, false, true)) {
        video->heardKey = true;
        return;
    }
    Push({reward, true, false, false, Now()});
}

bool AdsRewardLedger::ClaimKey(const std::string& key) {
    const std::string reward = RewardOfKey(key);
    const double now = Now();
    for (auto it = videos_.rbegin(); it != videos_.rend(); ++it) {
        if (now - it->at > kPairSeconds) break;
        if (it->reward != reward || !it->heardKey) continue;
        if (it->granted) {
            Log::Info("reward ", key, " already granted for this video");
            return false;
        }
        it->granted = true;
        return true;
    }
    // No report heard (a screen granting outside the notification): nothing to pair with.
    return true;
}

bool AdsRewardLedger::ClaimPlacement(const std::string& placement) {
    const std::string reward = RewardOfPlacement(placement);
    if (Video* video = Newest(reward, true, false)) {
        video->heardPlacement = true;
        if (video->granted) {
            Log::Info("placement ", placement, " already granted for this video");
            return false;
        }
        video->granted = true;
        return true;
    }
    // The record is born granted: when the key report arrives within the window it joins this
    // record, and ClaimKey then answers false.
    Push({reward, false, true, true, Now()});
    return true;
}

void AdsRewardLedger::Clear() {
    videos_.clear();
}

}  // namespace Gulpan
