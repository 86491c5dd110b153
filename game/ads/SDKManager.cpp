/*
 * Gives the game one access point to the native SDK through a replaceable ISDK binding, and keeps
 * the player id in memory and in PlayerPrefs. The instance is created on first use, which is also
 * when the stored id is read. Most calls go straight to the binding. Analytics events and the
 * channel name go to host::NativeSdk directly, so SetBinding does not redirect them.
 */
#include "game/ads/SDKManager.h"

#include "framework/core/Log.h"
#include "game/ads/SDKBindings.h"
#include "host/platform/PlayerPrefs.h"
#include "host/services/NativeSdk.h"

using NembraEngine::Log;

namespace Gulpan {

SDKManager* SDKManager::Instance() {
    if (!instance_) instance_.reset(new SDKManager());
    return instance_.get();
}

void SDKManager::ResetForTests() {
    // The new manager reads the stored id again and starts with the desktop binding. Pointers
    // taken from Instance before this call become invalid.
    instance_.reset(new SDKManager());
}

SDKManager::SDKManager() : binding_(std::make_unique<DesktopSDK>()) {
    userid = host::PlayerPrefs::GetString(kUserIdKey, "");
    // The limit is applied on load as well as in SetUserId, because the stored text may not have
    // come through that check. Only the copy in memory is cleared; the stored value stays.
    if (userid.size() > kMaxUserIdLength) {
        Log::Warning("SDKManager: stored player id of ", userid.size(), " bytes dropped");
        userid.clear();
    }
}

void SDKManager::SetBinding(std::unique_ptr<ISDK> binding) {
    // Null selects the empty binding, so binding_ is never null and the forwarding methods need no
    // check.
    binding_ = binding ? std::move(binding) : std::make_unique<EmptySDK>();
}

void SDKManager::SetUserId(const std::string& value) {
    // A refused id leaves both the current and the stored id as they were. A length of exactly
    // kMaxUserIdLength is accepted.
    if (value.size() > kMaxUserIdLength) {
        Log::Warning("SDKManager: player id of ", value.size(), " bytes refused");
        return;
    }
    userid = value;
    host::PlayerPrefs::SetString(kUserIdKey, value);
}

// Only starts the request. The result arrives later, if at all, through
// SDKHandler::LoginSucCallBack, which calls SetUserId; the id known so far is in userid.
void SDKManager::GetUserId() {
    binding_->GetUserId();
}

int SDKManager::GetAdsConfig() {
    return binding_->GetAdsConfig();
}

bool SDKManager::IsShowAds(const std::string& name) {
    return binding_->IsShowAds(name);
}

void SDKManager::ShowAdsScene(const std::string& name) {
    binding_->ShowAdsScene(name);
}

void SDKManager::hideWithScene(const std::string& name) {
    binding_->hideWithScene(name);
}

bool SDKManager::hasNotchInScreen() {
    return binding_->hasNotchInScreen();
}

void SDKManager::Vibrate(int64_t ms) {
    binding_->vibrate(static_cast<long>(ms));
}

// Analytics are not among the binding's operations; on the desktop they go to the stand-in's file.
void SDKManager::Event(const std::string& evt) {
    host::NativeSdk::Event(evt);
}

void SDKManager::EventID(int64_t id) {
    host::NativeSdk::EventID(id);
}

void SDKManager::EventResult(const std::string& Level, const std::string& Rank) {
    host::NativeSdk::EventResult(Level, Rank);
}

void SDKManager::RankResult(const std::string& Rank) {
    host::NativeSdk::RankResult(Rank);
}

std::string SDKManager::GetChannelName() {
    return host::NativeSdk::GetChannelName();
}

void SDKManager::ShareImage(const std::string& image) {
    binding_->ShareImge(image);
}

void SDKManager::ShareContext(const std::string& title, const std::string& context, const std::string& url,
                              const std::string& icon) {
    binding_->ShareContext(title, context, url, icon);
}

// Callers pass the image last, and it is moved to the front for the binding. Keep both orders in
// mind when editing, since five strings in the wrong order still compile.
void SDKManager::ShareChannel(const std::string& title, const std::string& context, const std::string& url,
                              const std::string& icon, const std::string& image) {
    // The native side takes the picture first.
    binding_->ShareChannel(image, title, context, url, icon);
}

bool SDKManager::CanShowWechatAds() {
    return binding_->CanShowWechatAds();
}

void SDKManager::GoWechatApp(const std::string& appid, const std::string& username) {
    binding_->GoWechatApp(appid, username);
}

void SDKManager::JumpGameRecommend() {
    binding_->JumpGameRecommend();
}

bool SDKManager::IsShowNembraAds() {
    return binding_->IsShowNembraAds();
}

std::string SDKManager::GetNembraAdsInfo() {
    return binding_->GetNembraAdsInfo();
}

void SDKManager::GoAdsGame(const std::string& url) {
    binding_->GoAdsGame(url);
}

void SDKManager::NembraAdsShowReport(const std::string& id) {
    binding_->NembraAdsShowReport(id);
}

}  // namespace Gulpan
