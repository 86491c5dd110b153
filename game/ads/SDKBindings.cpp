/*
 * Forwards each ISDK operation of the desktop build to the static function of host::NativeSdk that
 * does the work. The class keeps no state, so whatever is scripted on NativeSdk shows through at
 * once. Arguments and results pass unchanged, and checks such as size limits belong to the
 * callers.
 */
#include "game/ads/SDKBindings.h"

#include "host/services/NativeSdk.h"

namespace Gulpan {

using host::NativeSdk;

void DesktopSDK::ShowAdsScene(const std::string& name) {
    NativeSdk::ShowAdsScene(name);
}
int DesktopSDK::GetAdsConfig() {
    return NativeSdk::GetAdsConfig();
}
bool DesktopSDK::IsShowAds(const std::string& name) {
    return NativeSdk::IsShowAds(name);
}
void DesktopSDK::hideWithScene(const std::string& name) {
    NativeSdk::hideWithScene(name);
}
bool DesktopSDK::hasNotchInScreen() {
    return NativeSdk::hasNotchInScreen();
}
void DesktopSDK::vibrate(long time) {
    NativeSdk::Vibrate(time);
}
std::string DesktopSDK::GetMetaValue(const std::string& name) {
    return NativeSdk::GetMetaValue(name);
}
// The interface and the host spell this operation differently; the override must keep the
// interface's spelling or the class stays abstract.
void DesktopSDK::ShareImge(const std::string& image) {
    NativeSdk::ShareImage(image);
}
void DesktopSDK::ShareContext(const std::string& title, const std::string& context, const std::string& url,
                              const std::string& icon) {
    NativeSdk::ShareContext(title, context, url, icon);
}
void DesktopSDK::ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                              const std::string& url, const std::string& icon) {
    NativeSdk::ShareChannel(image, title, context, url, icon);
}
// No id comes back from this call. SDKManager's id changes only through SetUserId, which
// SDKHandler calls on a login callback.
void DesktopSDK::GetUserId() {
    NativeSdk::GetUserId();
}
bool DesktopSDK::CanShowWechatAds() {
    return NativeSdk::CanShowWechatAds();
}
void DesktopSDK::GoWechatApp(const std::string& appid, const std::string& username) {
    NativeSdk::GoWechatApp(appid, username);
}
bool DesktopSDK::IsShowNembraAds() {
    return NativeSdk::IsShowNembraAds();
}
std::string DesktopSDK::GetNembraAdsInfo() {
    return NativeSdk::GetNembraAdsInfo();
}
void DesktopSDK::GoAdsGame(const std::string& id) {
    NativeSdk::GoAdsGame(id);
}
void DesktopSDK::NembraAdsShowReport(const std::string& id) {
    NativeSdk::NembraAdsShowReport(id);
}
void DesktopSDK::JumpGameRecommend() {
    NativeSdk::JumpGameRecommend();
}

}  // namespace Gulpan
