/*
 * Keeps a list of promoted apps, has an icon downloaded for each, offers one not yet used today
 * and pays a reward when the player comes back from the jump. SetInitData starts the downloads and
 * IconArrived fills imageDict as they end. GetAdsTexture picks an icon and leaves its id in
 * currentShowKey, which GoWechatApp acts on, so the pick has to come before the jump.
 * OnApplicationPause then hands out the stored reward once.
 */
#include "game/ads/WechatAdsManager.h"

#include <algorithm>
#include <system_error>

#include "game/ads/SDKManager.h"
#include "game/ads/ShortDate.h"
#include "host/platform/Application.h"
#include "host/platform/AtomicFile.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"

using NembraEngine::Log;

namespace Gulpan {
namespace {

// Missing, not a string and too long all give nullopt; the caller decides whether that means an
// empty text, as for codemsg, or a dropped entry.
std::optional<std::string> BoundedText(const host::OrderedJson& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.size() > WechatAdsManager::kMaxFieldLength) return std::nullopt;
    return text;
}

bool IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

std::optional<WechatInitData> WechatInitData::Parse(const std::string& text) {
    if (text.size() > WechatAdsManager::kMaxListBytes) return std::nullopt;
    std::optional<host::OrderedJson> json = host::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    WechatInitData data;
    if (auto it = json->find("code"); it != json->end() && it->is_number_integer()) {
        const auto code = it->get<int64_t>();
        // Clamped before narrowing, so 3000000000 becomes 2147483647 instead of wrapping to a
        // negative code.
        data.code = static_cast<int>(std::clamp<int64_t>(code, INT32_MIN, INT32_MAX));
    }
    data.codemsg = BoundedText(*json, "codemsg").value_or("");
    auto list = json->find("data");
    // A missing list is no failure: the code and message are still returned, with no entries.
    if (list == json->end() || !list->is_array()) return data;
    size_t dropped = 0;
    for (const auto& entry : *list) {
        // Only accepted entries count towards the limit, so malformed ones take no room from those
        // after them.
        if (data.data.size() >= WechatAdsManager::kMaxEntries) {
            ++dropped;
            continue;
        }
        if (!entry.is_object()) {
            ++dropped;
            continue;
        }
        auto appId = BoundedText(entry, "app_id");
        auto icon = BoundedText(entry, "icon");
        auto userName = BoundedText(entry, "user_name");
        if (!appId || !icon || !userName || !WechatAdsManager::IsSafeAppId(*appId)) {
            ++dropped;
            continue;
        }
        data.data.push_back({*appId, *icon, *userName});
    }
    if (dropped) Log::Warning("WechatInitData: ", dropped, " entries left out");
    return data;
}

void WechatAdsManager::SetIconFetcher(IconFetcher fetcher) {
    fetcher_ = std::move(fetcher);
}

bool WechatAdsManager::IsSafeAppId(const std::string& appId) {
    if (appId.empty() || appId.size() > 64) return false;
    // The id is also a preferences key: never one the profile uses.
    if (appId == "HoleUserData") return false;
    return std::all_of(appId.begin(), appId.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::filesystem::path WechatAdsManager::IconPath(const std::string& appId) {
    if (!IsSafeAppId(appId)) return {};
    return host::Application::PersistentDataPath() / kIconFolder / (appId + ".png");
}

void WechatAdsManager::SetInitData(WechatInitData data) {
    initData = std::move(data);
    // The list is already stored at this point, so GetDataList answers even when no icon can be
    // fetched.
    if (!fetcher_) {
        if (!initData->data.empty()) Log::Warning("WechatAdsManager: no icon fetcher, icons not downloaded");
        return;
    }
    // A copy of the list: a fetcher that answers at once may replace initData.
    const std::vector<WechatDataList> entries = initData->data;
    host::Ref<WechatAdsManager> self(this);
    for (const WechatDataList& entry : entries) {
        if (!IsWebAddress(entry.icon)) {
            Log::Warning("WechatAdsManager: icon of ", entry.app_id, " is not a web address");
            continue;
        }
        // A local copy keeps the callable alive if it replaces the shared fetcher_ while it runs.
        IconFetcher fetch = fetcher_;
        fetch(entry.icon, kMaxIconBytes, [self, appId = entry.app_id](bool ok, std::string bytes) {
            // The download may end after the manager is gone.
            if (WechatAdsManager* manager = self.Get()) manager->IconArrived(appId, ok, std::move(bytes));
        });
        // A fetcher that answers at once may bring about the end of this manager; entries is a
        // local, but nothing else of the object may be touched then.
        if (!self) return;
    }
}

void WechatAdsManager::IconArrived(const std::string& appId, bool ok, std::string bytes) {
    if (!ok) {
        Log::Warning("WechatAdsManager: icon of ", appId, " not downloaded");
        return;
    }
    if (bytes.empty() || bytes.size() > kMaxIconBytes) {
        Log::Warning("WechatAdsManager: icon of ", appId, " refused, ", bytes.size(), " bytes");
        return;
    }
    const std::filesystem::path file = IconPath(appId);
    if (file.empty()) return;
    WechatIcon icon{std::move(bytes), file};
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // When the folder or the write fails, the icon is still offered from its bytes in memory, and
    // the empty path tells that no cache file belongs to it.
    if (ec || !host::AtomicFile::Write(file, icon.bytes)) icon.file.clear();
    // A second icon for the same id replaces the first in place, so ids stay unique and the order
    // of arrival is kept.
    for (auto& [id, stored] : imageDict) {
        if (id == appId) {
            stored = std::move(icon);
            return;
        }
    }
    imageDict.emplace_back(appId, std::move(icon));
}

bool WechatAdsManager::TodayIsShowed(const std::string& appId) const {
    // A missing entry reads as 1/1/0001, which parses but does not match today, so the icon counts
    // as not yet shown. Text that does not parse has the same result.
    std::optional<LocalDateTime> day =
        ShortDate::Parse(host::PlayerPrefs::GetString(appId, ShortDate::MinValue()));
    if (!day) return false;
    const LocalDateTime now = TimeTools::Now();
    return day->Year == now.Year && day->Month == now.Month && day->Day == now.Day;
}

const WechatDataList* WechatAdsManager::GetDataList(const std::string& key) const {
    if (!initData) return nullptr;
    for (const WechatDataList& entry : initData->data) {
        if (entry.app_id == key) return &entry;
    }
    return nullptr;
}

const WechatIcon* WechatAdsManager::GetAdsTexture() {
    // Cleared first, so that a call offering nothing does not leave the previous offer behind for
    // GoWechatApp.
    currentShowKey.clear();
    // The facade is asked only while no list has been set; without a downloaded icon there is
    // nothing to offer either way.
    if ((!initData && !SDKManager::Instance()->CanShowWechatAds()) || imageDict.empty()) return nullptr;
    for (auto& [appId, icon] : imageDict) {
        if (!TodayIsShowed(appId)) {
            currentShowKey = appId;
            // Points into imageDict, so it holds only until the next icon arrives or GoWechatApp
            // removes one.
            return &icon;
        }
    }
    return nullptr;
}

void WechatAdsManager::GoWechatApp(std::function<void()> rewardCallback) {
    const WechatDataList* entry = GetDataList(currentShowKey);
    if (!entry) {
        rewardAction = nullptr;
        return;
    }
    // entry points into initData; the copy stays valid if the list is replaced before the last use
    // below.
    const WechatDataList target = *entry;
    rewardAction = std::move(rewardCallback);
    isGoWechatApp = true;
    // The stored day keeps this app from being offered again today, even if its icon is downloaded
    // once more.
    host::PlayerPrefs::SetString(target.app_id, ShortDate::Today());
    std::erase_if(imageDict, [&](const auto& item) { return item.first == target.app_id; });
    SDKManager::Instance()->GoWechatApp(target.app_id, target.user_name);
}

void WechatAdsManager::OnApplicationPause(bool paused) {
    // Going into the pause pays nothing, and a return counts only after a jump.
    if (paused || !isGoWechatApp) return;
    isGoWechatApp = false;
    // Taken out of the member and cleared before the call, so a reward that starts another jump
    // does not have its new rewardAction wiped afterwards.
    if (std::function<void()> reward = std::move(rewardAction)) {
        rewardAction = nullptr;
        reward();
    }
}

}  // namespace Gulpan
