// The native platform SDK's operations, as a per-platform binding implements them.
#pragma once

#include <string>

namespace Gulpan {

// Abstract boundary between the game and a platform's native SDK. SDKManager holds one
// implementation and forwards to it, so a platform can be swapped without touching callers.
// Several operations return nothing.
class ISDK {
  public:
    // Needed because SDKManager deletes bindings through a pointer to this base.
    virtual ~ISDK() = default;
    virtual void ShowAdsScene(const std::string& name) = 0;
    virtual int GetAdsConfig() = 0;
    virtual bool IsShowAds(const std::string& name) = 0;
    virtual void hideWithScene(const std::string& name) = 0;
    virtual bool hasNotchInScreen() = 0;
    virtual void vibrate(long time) = 0;
    virtual std::string GetMetaValue(const std::string& name) = 0;
    virtual void ShareImge(const std::string& image) = 0;
    virtual void ShareContext(const std::string& title, const std::string& context, const std::string& url,
                              const std::string& icon) = 0;
    // The image comes first here but last in SDKManager::ShareChannel; all parameters are strings,
    // so the compiler cannot catch a swap.
    virtual void ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                              const std::string& url, const std::string& icon) = 0;
    virtual void GetUserId() = 0;
    virtual bool CanShowWechatAds() = 0;
    virtual void GoWechatApp(const std::string& appid, const std::string& username) = 0;
    virtual bool IsShowNembraAds() = 0;
    virtual std::string GetNembraAdsInfo() = 0;
    virtual void GoAdsGame(const std::string& id) = 0;
    virtual void NembraAdsShowReport(const std::string& id) = 0;
    virtual void JumpGameRecommend() = 0;
};

}  // namespace Gulpan
