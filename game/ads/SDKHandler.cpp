/*
 * Turns named string callbacks from the native side into calls on the game's managers. Awake
 * registers a receiver with host::NativeSdk, Receive checks the size and picks the method by name,
 * and that method parses its argument and passes the result on. Ad results go to AdsManager, login
 * ids to SDKManager and the WeChat list to WechatAdsManager. Malformed input is logged and dropped
 * before it reaches a manager.
 */
#include "game/ads/SDKHandler.h"

#include "game/ads/AdsManager.h"
#include "game/ads/SDKManager.h"
#include "game/ads/WechatAdsManager.h"
#include "host/core/HostLog.h"
#include "host/platform/Json.h"
#include "host/services/NativeSdk.h"

using NembraEngine::Log;

namespace Gulpan {
namespace {

// A text field of a JSON object, or empty when absent or not text.
std::string TextField(const host::OrderedJson& object, const char* name) {
    auto it = object.find(name);
    // The type is checked before the read, so {"adsType": 3} yields an empty text just as a
    // missing field does.
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void SDKHandler::Awake() {
    SceneSingleton<SDKHandler>::Awake();
    // The base Awake decides which object is the singleton. A duplicate stops here and leaves the
    // first one's receiver in place.
    if (instance.Get() != this) return;
    // The receiver can outlive this object, so it holds a Ref and looks the handler up on each
    // call instead of capturing the raw pointer.
    host::Ref<SDKHandler> self(this);
    host::NativeSdk::SetReceiver([self](const std::string& method, const std::string& argument) {
        if (SDKHandler* handler = self.Get()) {
            handler->Receive(method, argument);
        } else {
            Log::Warning("SDKHandler gone: callback ", method, " dropped");
        }
    });
}

void SDKHandler::OnDestroy() {
    // A duplicate being destroyed must not unregister the surviving handler.
    if (instance.Get() == this) host::NativeSdk::ClearReceiver();
}

// True means a callback of that name was run, not that its content was accepted: a broken ad
// record still answers true.
bool SDKHandler::Receive(const std::string& method, const std::string& argument) {
    if (argument.size() > kMaxPayloadBytes) {
        Log::Warning("SDKHandler: ", method, " refused, a payload of ", argument.size(), " bytes");
        return false;
    }
    if (method == "AdsCallback") {
        AdsCallback(argument);
    } else if (method == "IOSAdsDone") {
        IOSAdsDone(argument);
    } else if (method == "LoginSucCallBack") {
        LoginSucCallBack(argument);
    } else if (method == "LoginFailCallBack") {
        LoginFailCallBack(argument);
    } else if (method == "onShareResult") {
        onShareResult(argument);
    } else if (method == "WeChatInitData") {
        WeChatInitData(argument);
    } else {
        Log::Warning("SDKHandler has no callback ", method.substr(0, 64));
        return false;
    }
    return true;
}

void SDKHandler::AdsCallback(const std::string& info) {
    std::optional<host::OrderedJson> parsed = host::ParseJson(info);
    if (!parsed || !parsed->is_object()) {
        Log::Warning("AdsCallback: not an ad record (", info.size(), " bytes)");
        return;
    }
    AdsBackInfo back{TextField(*parsed, "senceName"), TextField(*parsed, "adsType")};
    host::HostLog::Plain(back.senceName + "," + back.adsType);
    // The suffix is added here, so "mainskin" is passed on as "mainskin|1"; IOSAdsDone passes its
    // name exactly as received.
    AdsManager::Instance()->AdsCallback(back.senceName + "|1", back.adsType);
    Log::Debug(" --- AdsCallback --- : ", back.adsType);
}

void SDKHandler::IOSAdsDone(const std::string& adsName) {
    host::HostLog::Plain("ios ads done " + adsName);
    AdsManager::Instance()->AdsCallback(adsName, "");
}

void SDKHandler::LoginSucCallBack(const std::string& id) {
    SDKManager::Instance()->SetUserId(id);
}

void SDKHandler::LoginFailCallBack(const std::string& msg) {}

void SDKHandler::onShareResult(const std::string& state) {}

void SDKHandler::WeChatInitData(const std::string& jsonData) {
    // The list itself stays out of the log.
    host::HostLog::Plain("wechat init " + std::to_string(jsonData.size()) + " bytes");
    // An empty list is ignored without a warning, and the data set earlier stays.
    if (jsonData.empty()) return;
    if (jsonData.size() > WechatAdsManager::kMaxListBytes) {
        Log::Warning("WeChatInitData: a list of ", jsonData.size(), " bytes refused");
        return;
    }
    std::optional<WechatInitData> data = WechatInitData::Parse(jsonData);
    if (!data) {
        Log::Warning("WeChatInitData: not a list");
        return;
    }
    // Without a manager at this moment the parsed list is dropped; it is not kept for later.
    if (WechatAdsManager* manager = WechatAdsManager::Instance()) manager->SetInitData(std::move(*data));
}

}  // namespace Gulpan
