// The one facade through which the game reaches the native platform SDK: ads configuration,
// analytics, vibration, notch, player id, channel name, sharing, the mini-program link and
// cross-promotion. Process-wide singleton created on first use. The binding is the desktop
// stand-in (host::NativeSdk), whose answers are the defaults of a phone without ads until
// scripted; the phone bindings are empty. Relies on the preferences store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ads/ISDK.h"

namespace Gulpan {

class SDKManager {
  public:
    static constexpr const char* kUserIdKey = "SDK.UserId";
    // Player ids longer than this are refused where they enter.
    static constexpr size_t kMaxUserIdLength = 128;

    bool SdkEnabled = true;

    static SDKManager* Instance();

    const std::string& UserId() const { return userid; }
    // Stores the id under "SDK.UserId" at once; an overlong id is refused.
    void SetUserId(const std::string& value);
    bool HasUserId() const { return !userid.empty(); }
    void GetUserId();

    int GetAdsConfig();
    bool IsShowAds(const std::string& name);
    void ShowAdsScene(const std::string& name);
    void hideWithScene(const std::string& name);
    bool hasNotchInScreen();
    void Vibrate(int64_t ms);
    void Event(const std::string& evt);
    void EventID(int64_t id);
    void EventResult(const std::string& Level, const std::string& Rank);
    void RankResult(const std::string& Rank);
    std::string GetChannelName();
    void ShareImage(const std::string& image);
    void ShareContext(const std::string& title, const std::string& context, const std::string& url,
                      const std::string& icon);
    void ShareChannel(const std::string& title, const std::string& context, const std::string& url,
                      const std::string& icon, const std::string& image);
    bool CanShowWechatAds();
    void GoWechatApp(const std::string& appid, const std::string& username);
    void JumpGameRecommend();
    bool IsShowNembraAds();
    std::string GetNembraAdsInfo();
    void GoAdsGame(const std::string& url);
    void NembraAdsShowReport(const std::string& id);

    // Replaces the binding (tests; a phone build).
    void SetBinding(std::unique_ptr<ISDK> binding);
    // A fresh instance that reads the stored id again (tests, a restart).
    static void ResetForTests();

  private:
    SDKManager();
    std::string userid;
    std::unique_ptr<ISDK> binding_;
    static inline std::unique_ptr<SDKManager> instance_;
};

}  // namespace Gulpan
