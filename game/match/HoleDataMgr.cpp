#include "game/match/HoleDataMgr.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/TimeTools.h"
#include "host/content/Resources.h"
#include "host/core/HostLog.h"
#include "host/platform/Application.h"
#include "host/platform/AtomicFile.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Utf8.h"
#include "host/services/PlatformServices.h"

namespace Gulpan {
namespace {
using NembraEngine::Log;
namespace fs = std::filesystem;

constexpr const char* kPreferencesKey = "HoleUserData";

// A JSON profile text as a record; nullopt with the reason when it is not one.
std::optional<UserData> ParseProfile(std::string_view json, std::string& reason) {
    std::string error;
    std::optional<host::OrderedJson> parsed = host::ParseJson(json, &error);
    if (!parsed) {
        reason = "not JSON (" + error + ")";
        return std::nullopt;
    }
    std::optional<UserData> data = UserData::FromJson(*parsed);
    if (!data) reason = "not a profile (a key of the wrong type)";
    return data;
}

// The first name "<file>.bad-YYYYMMDD-HHMMSS[-n]" not yet taken.
fs::path AsideName(const fs::path& file) {
    LocalDateTime now = TimeTools::Now();
    std::string base = fmt::format("{}.bad-{:04}{:02}{:02}-{:02}{:02}{:02}", file.filename().string(),
                                   now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
    fs::path candidate = file.parent_path() / base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = file.parent_path() / fmt::format("{}-{}", base, n);
    return candidate;
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The profile counter a map's unlock is measured by.
int UnlockStatistic(const UserData& data, int mapId) {
    switch (mapId) {
        case 1:
            return data.LoignCount;
        case 2:
            return data.PlayGameCount;
        case 3:
            return data.UnlockSkinCount;
        case 4:
            return data.FirstClaModel;
        case 5:
            return data.FinishSingleModel;
        default:
            return 0;
    }
}
}  // namespace

std::string HoleDataMgr::GetPath() {
    return host::Application::PersistentDataPath().string() + "/HoleData.txt";
}

void HoleDataMgr::Init() {
    UserData = Gulpan::UserData::CreateNew();

    if (host::PlatformServices::IsDeleteGameData()) {
        host::HostLog::Warning("删除游戏数据.");
        MigrateFromPreferences();
        Save();
    }

    const fs::path path = GetPath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        MigrateFromPreferences();
        Save();
        return;
    }

    std::optional<std::string> text = host::Resources::ReadFile(path);
    if (!text) {
        KeepAsideAndStartNew("cannot be read");
        return;
    }
    // A line break added by an editor is not damage.
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    std::optional<std::string> bytes = host::Base64::Decode(*text);
    if (!bytes) {
        KeepAsideAndStartNew("not Base64");
        return;
    }
    if (!host::IsValidUtf8(*bytes)) {
        KeepAsideAndStartNew("not UTF-8 text");
        return;
    }
    host::HostLog::Plain(*bytes + " =======  localData");
    std::string reason;
    std::optional<Gulpan::UserData> loaded = ParseProfile(*bytes, reason);
    if (!loaded) {
        KeepAsideAndStartNew(reason);
        return;
    }
    UserData = std::move(*loaded);
}

void HoleDataMgr::MigrateFromPreferences() {
    std::string stored = host::PlayerPrefs::GetString(kPreferencesKey);
    if (stored.empty()) return;
    std::string reason;
    std::optional<Gulpan::UserData> migrated = ParseProfile(stored, reason);
    if (!migrated) {
        // Left in place: nothing is thrown away that someone may still recover.
        Log::Error(
            fmt::format("[profile] preferences entry {} is {}; not migrated", kPreferencesKey, reason));
        return;
    }
    UserData = std::move(*migrated);
    host::PlayerPrefs::SetString(kPreferencesKey, "");
}

void HoleDataMgr::KeepAsideAndStartNew(const std::string& reason) {
    const fs::path path = GetPath();
    const fs::path aside = AsideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        // A copy keeps the bytes when the folder refuses a rename.
        std::error_code copyError;
        fs::copy_file(path, aside, fs::copy_options::none, copyError);
        if (copyError) {
            Log::Error(fmt::format(
                "[profile] {} is {}; it could not be kept aside as {} ({}); starting a new profile without "
                "writing over it",
                path.string(), reason, aside.string(), ec.message()));
            UserData = Gulpan::UserData::CreateNew();
            return;
        }
    }
    Log::Error(fmt::format("[profile] {} is {}; kept as {}; starting a new profile", path.string(), reason,
                           aside.string()));
    UserData = Gulpan::UserData::CreateNew();
    Save();
}

bool HoleDataMgr::Save() {
    const fs::path path = GetPath();
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string content = host::Base64::Encode(host::ToCompactJson(UserData.ToJson()));
    std::string error;
    if (!host::AtomicFile::Write(path, content, &error)) {
        Log::Error(fmt::format("[profile] cannot save {}: {}", path.string(), error));
        return false;
    }
    return true;
}

void HoleDataMgr::SetEateMaxCount(const BasePlayerInfo& info) {
    if (CommonData::GameMode() != 1) return;
    UserData.KillMaxCount = std::max(UserData.KillMaxCount, info.KillCount);
    UserData.EateCarMaxCount = std::max(UserData.EateCarMaxCount, info.CarCount);
    UserData.EateLouMaxCount = std::max(UserData.EateLouMaxCount, info.LouCount);
    UserData.EatePeopleMaxCount = std::max(UserData.EatePeopleMaxCount, info.PeopleCount);
    UserData.EatePoliceMaxCount = std::max(UserData.EatePoliceMaxCount, info.PoliceCount);
}

bool HoleDataMgr::UnLockMap() {
    bool unlocked = false;
    const int maps = ConfigMgr::ScenesConfig.Count();
    for (int id = 1; id < maps && id <= 5; ++id) {
        if (UserData.IsBuyCity(id)) continue;
        const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(std::to_string(id));
        std::optional<int> threshold = row && row->size() > 12 ? ParseInt((*row)[12]) : std::nullopt;
        if (!threshold) {
            Log::Error(fmt::format("[profile] Excel/scenes row {} has no unlock threshold (column 12)", id));
            continue;
        }
        if (UnlockStatistic(UserData, id) < *threshold) continue;
        UserData.AddCity(id, true, true);
        // The map's unlock analytics event goes out through the SDK facade here.
        unlocked = true;
    }
    return unlocked;
}

}  // namespace Gulpan
