// The mini-program link of the main menu: the promoted list the native side sends, one icon
// download per entry, which icon to offer today, the jump and the reward on coming back.
// A scene object kept across scene loads. Relies on SDKManager, the preferences store (one
// key per app id holding the day its icon was last used) and an icon fetcher the platform
// layer provides.
//
// What comes from outside is bounded where it enters: the list's size and length, each
// field's length, an icon's size; an app id is a plain name (letters, digits, '_', '-'), so
// that the icon's cache file always lies inside the data folder's icon folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/SceneSingleton.h"

namespace Gulpan {

struct WechatDataList {
    std::string app_id;
    std::string icon;
    std::string user_name;
};

struct WechatInitData {
    int code = 0;
    std::string codemsg;
    std::vector<WechatDataList> data;

    // nullopt when the text is not a JSON object; entries that break the limits are left out.
    static std::optional<WechatInitData> Parse(const std::string& text);
};

// A downloaded icon: the picture file's bytes and where they are cached.
struct WechatIcon {
    std::string bytes;
    std::filesystem::path file;
};

class WechatAdsManager : public NembraEngine::SceneSingleton<WechatAdsManager> {
  public:
    static constexpr size_t kMaxListBytes = 64 * 1024;
    static constexpr size_t kMaxEntries = 32;
    static constexpr size_t kMaxFieldLength = 512;
    static constexpr size_t kMaxIconBytes = 512 * 1024;
    static constexpr const char* kIconFolder = "WechatIcons";

    // Fetches the picture at url; done(true, bytes) on success (at most maxBytes expected),
    // done(false, {}) on a network or server error. done may run later, on the main thread.
    using IconFetcher = std::function<void(const std::string& url, size_t maxBytes,
                                           std::function<void(bool ok, std::string bytes)> done)>;
    static void SetIconFetcher(IconFetcher fetcher);

    std::optional<WechatInitData> initData;
    std::string currentShowKey;
    std::function<void()> rewardAction;
    bool isGoWechatApp = false;
    // App id to icon, in the order the icons arrived.
    std::vector<std::pair<std::string, WechatIcon>> imageDict;

    void SetInitData(WechatInitData data);
    // The icon to show on the menu's link button, or nullptr.
    const WechatIcon* GetAdsTexture();
    void GoWechatApp(std::function<void()> rewardCallback);
    bool TodayIsShowed(const std::string& appId) const;
    const WechatDataList* GetDataList(const std::string& key) const;

    void OnApplicationPause(bool paused) override;

    // True for an app id that may name a file and a preferences key.
    static bool IsSafeAppId(const std::string& appId);
    // <data folder>/WechatIcons/<appId>.png, or empty for an unsafe id.
    static std::filesystem::path IconPath(const std::string& appId);

  private:
    void IconArrived(const std::string& appId, bool ok, std::string bytes);
    static inline IconFetcher fetcher_;
};

}  // namespace Gulpan
