// The per-platform bindings of the native SDK. The phone bindings are empty here (every
// operation answers its default); the desktop binding reaches the host's native SDK stand-in,
// whose defaults are the same answers until a test or the autoplay bot scripts others.
#pragma once

#include "game/ads/ISDK.h"

namespace Gulpan {

// Answers a build without a native side: no ads, no notch, empty texts.
class EmptySDK : public ISDK {
  public:
    void ShowAdsScene(const std::string& name) override {}
    int GetAdsConfig() override { return 0; }
    bool IsShowAds(const std::string& name) override { return false; }
    void hideWithScene(const std::string& name) override {}
    bool hasNotchInScreen() override { return false; }
    void vibrate(long time) override {}
    std::string GetMetaValue(const std::string& name) override { return {}; }
    void ShareImge(const std::string& image) override {}
    void ShareContext(const std::string& title, const std::string& context, const std::string& url,
                      const std::string& icon) override {}
    void ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                      const std::string& url, const std::string& icon) override {}
    void GetUserId() override {}
    bool CanShowWechatAds() override { return false; }
    void GoWechatApp(const std::string& appid, const std::string& username) override {}
    bool IsShowNembraAds() override { return false; }
    std::string GetNembraAdsInfo() override { return {}; }
    void GoAdsGame(const std::string& id) override {}
    void NembraAdsShowReport(const std::string& id) override {}
    void JumpGameRecommend() override {}
};

class AndroidSDK final : public EmptySDK {};
class GoogleSDK final : public EmptySDK {};
class EditorSDK final : public EmptySDK {};

// The desktop build: the host's stand-in.
class DesktopSDK final : public ISDK {
  public:
    void ShowAdsScene(const std::string& name) override;
    int GetAdsConfig() override;
    bool IsShowAds(const std::string& name) override;
    void hideWithScene(const std::string& name) override;
    bool hasNotchInScreen() override;
    void vibrate(long time) override;
    std::string GetMetaValue(const std::string& name) override;
    void ShareImge(const std::string& image) override;
    void ShareContext(const std::string& title, const std::string& context, const std::string& url,
                      const std::string& icon) override;
    void ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                      const std::string& url, const std::string& icon) override;
    void GetUserId() override;
    bool CanShowWechatAds() override;
    void GoWechatApp(const std::string& appid, const std::string& username) override;
    bool IsShowNembraAds() override;
    std::string GetNembraAdsInfo() override;
    void GoAdsGame(const std::string& id) override;
    void NembraAdsShowReport(const std::string& id) override;
    void JumpGameRecommend() override;
};

}  // namespace Gulpan
