// The receiver of the native SDK's callbacks: each arrives by name with one string. A scene
// object kept across scene loads; while it lives it is the native stand-in's receiver, and a
// callback that arrives after it is gone is dropped. Relies on AdsManager, SDKManager and
// WechatAdsManager.
#pragma once

#include <string>

#include "framework/core/SceneSingleton.h"

namespace Gulpan {

class SDKHandler : public NembraEngine::SceneSingleton<SDKHandler> {
  public:
    // Payloads past this size are refused where they enter.
    static constexpr size_t kMaxPayloadBytes = 64 * 1024;

    void Awake() override;
    void OnDestroy() override;

    // Calls the callback of that name; false for a name it does not have.
    bool Receive(const std::string& method, const std::string& argument);

    void AdsCallback(const std::string& info);
    void IOSAdsDone(const std::string& adsName);
    void LoginSucCallBack(const std::string& id);
    void LoginFailCallBack(const std::string& msg);
    void onShareResult(const std::string& state);
    void WeChatInitData(const std::string& jsonData);
};

}  // namespace Gulpan
