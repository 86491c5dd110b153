/*
 * Builds a player's share link on a base address held once for the whole process and passes it,
 * with fixed texts per platform, to SDKManager.
 */
#include "game/ads/ShareGame.h"

#include "game/ads/SDKManager.h"
#include "host/services/NativeSdk.h"

namespace Gulpan {

void ShareGame::SetBaseAddress(std::string base) {
    // kPath has no leading slash, so "host/x" becomes "host/x/" here; an empty base stays empty.
    if (!base.empty() && base.back() != '/') base += '/';
    base_ = std::move(base);
}

const std::string& ShareGame::BaseAddress() {
    return base_;
}

std::string ShareGame::Link(const std::string& uid, const std::string& channel) {
    return host::NativeSdk::BuildShareLink(base_, kPath, "share", uid, channel);
}

bool ShareGame::Share(SharePlatform platform) {
    SDKManager* sdk = SDKManager::Instance();
    switch (platform) {
        case SharePlatform::Android:
            sdk->ShareContext(kTitle, kAndroidText, Link(sdk->UserId(), sdk->GetChannelName()), "");
            return true;
        case SharePlatform::IPhone:
            // The channel is the fixed "apple" here, while Android asks the facade for its own.
            sdk->ShareContext(kTitle, kIPhoneText, Link(sdk->UserId(), "apple"), "");
            return true;
        case SharePlatform::Other:
            return false;
    }
    return false;
}

float ShareGame::ProcessFill(int shareCount) {
    switch (shareCount) {
        case 1:
            return 0.183f;
        case 2:
            return 0.405f;
        case 3:
            return 0.612f;
        case 4:
            return 0.834f;
        case 5:
            return 1.0f;
        default:
            // A count of 0 lands here, so the bar shows a sliver before the first share.
            return 0.05f;
    }
}

}  // namespace Gulpan
