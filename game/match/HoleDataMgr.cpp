/*
 * Loads the profile into the static UserData and writes it back as a whole. Init reads the file,
 * turns to the preferences entry when there is none, and starts a new profile when the content is
 * unusable. saveRefused_ links loading and saving: once set, Save returns false until the next
 * Init clears it. The match and unlock methods change UserData in memory only, so their caller has
 * to save.
 */
#include "game/match/HoleDataMgr.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/TimeTools.h"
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
// Reasons end up in log lines; a parser's message can quote a long piece of the file.
constexpr size_t kMaxReasonChars = 160;

// Cut at a character boundary, so that the line stays UTF-8.
std::string Shortened(std::string text) {
    if (text.size() <= kMaxReasonChars) return text;
    // text[cut] is the first byte dropped, and the loop steps back while it is a UTF-8
    // continuation byte. With a three-byte character at bytes 159 to 161, the cut moves from 160
    // to 159 and the character is left out whole.
    size_t cut = kMaxReasonChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// A JSON profile text as a record; nullopt with the reason when it is not one. Fields that did
// not fit are listed in *problems.
std::optional<UserData> ParseProfile(std::string_view json, std::string& reason,
                                     std::vector<std::string>* problems) {
    std::string error;
    std::optional<host::OrderedJson> parsed = host::ParseJson(json, &error);
    if (!parsed) {
        reason = "not JSON (" + Shortened(error) + ")";
        return std::nullopt;
    }
    std::optional<UserData> data = UserData::FromJson(*parsed, problems);
    if (!data) reason = std::string("not a profile (a JSON ") + parsed->type_name() + ", not an object)";
    return data;
}

// One line for every field that did not fit, naming the first few.
void LogProblems(const std::string& source, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    constexpr size_t kNamed = 6;
    std::string named;
    for (size_t i = 0; i < problems.size() && i < kNamed; ++i)
        named += (i ? "; " : "") + Shortened(problems[i]);
    // With 8 problems, six are named and "; and 2 more" follows, while the count in the line stays
    // 8.
    if (problems.size() > kNamed) named += fmt::format("; and {} more", problems.size() - kNamed);
    Log::Warning(
        fmt::format("[profile] {}: {} value(s) did not fit and took a default or the nearest value: {}",
                    source, problems.size(), named));
}

// The first name "<file>.bad-YYYYMMDD-HHMMSS[-n]" not yet taken.
fs::path AsideName(const fs::path& file) {
    // For example "HoleData.txt.bad-20310305-140709"; a second file in the same second gets "-2"
    // at the end.
    LocalDateTime now = TimeTools::Now();
    std::string base = fmt::format("{}.bad-{:04}{:02}{:02}-{:02}{:02}{:02}", file.filename().string(),
                                   now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second);
    fs::path candidate = file.parent_path() / base;
    std::error_code ec;
    // If the existence check itself fails it yields false, which ends the loop with the current
    // candidate.
    for (int n = 2; fs::exists(candidate, ec); ++n)
        candidate = file.parent_path() / fmt::format("{}-{}", base, n);
    return candidate;
}

std::optional<int> ParseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters, an empty text and a number too large for int all give nothing.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The profile counter a map's unlock is measured by.
int UnlockStatistic(const UserData& data, int mapId) {
    // The cases match the ids 1 to 5 that UnLockMap tries, so a further map needs both a case here
    // and a higher bound there.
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
    // A run that could not read the file goes on with the profile it plays, not a blank one.
    const bool inMemory = !saveRefused_.empty();
    // Copied before UserData is reset below; only the branch for a failed read puts it back.
    Gulpan::UserData playing = inMemory ? UserData : Gulpan::UserData();
    // Must come before the saves below, because Save refuses to write while a reason is set.
    saveRefused_.clear();
    // The starting point when there is no file and nothing to migrate: this blank profile is then
    // what gets saved.
    UserData = Gulpan::UserData::CreateNew();

    const fs::path path = GetPath();
    host::AtomicFile::RemoveStaleTemporaries(path);

    if (host::PlatformServices::IsDeleteGameData()) {
        host::HostLog::Warning("删除游戏数据.");
        // Writes the migrated or new profile over the file, so that the read below loads it back.
        SaveAndClearPreferences(MigrateFromPreferences());
    }

    host::AtomicFile::ReadResult read = host::AtomicFile::Read(path, kMaxFileBytes);
    switch (read.status) {
        case host::AtomicFile::ReadResult::Status::Missing:
            // The argument is evaluated first, so UserData already holds any migrated profile when
            // Save runs inside the call.
            SaveAndClearPreferences(MigrateFromPreferences());
            return;
        case host::AtomicFile::ReadResult::Status::Failed:
            // Blocks Save for the rest of the run, so the unread file is not overwritten with a
            // profile that never saw its content.
            saveRefused_ = read.error;
            if (inMemory) UserData = std::move(playing);
            Log::Error(fmt::format(
                "[profile] {} could not be read ({}); it is left as it is and not written in this run; "
                "playing with {} profile in memory",
                path.string(), read.error, inMemory ? "this run's" : "a new"));
            return;
        // Passing false allows only a rename; if that fails, the file stays and saving is refused.
        case host::AtomicFile::ReadResult::Status::TooLarge:
            // Copying it would cost what reading it would.
            KeepAsideAndStartNew(fmt::format("larger than the {} MiB a profile may have ({} bytes)",
                                             kMaxFileBytes >> 20, read.size),
                                 false);
            return;
        case host::AtomicFile::ReadResult::Status::Ok:
            break;
    }

    // A reference, so the size logged at the end is the one without trailing line breaks.
    std::string& text = read.content;
    // A line break added by an editor is not damage.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The checks undo Save's encoding from the outside in: Base64, then UTF-8, then JSON. Each
    // failure passes its own reason to the log line.
    std::optional<std::string> bytes = host::Base64::Decode(text);
    if (!bytes) {
        KeepAsideAndStartNew("not Base64", true);
        return;
    }
    if (!host::IsValidUtf8(*bytes)) {
        KeepAsideAndStartNew("not UTF-8 text", true);
        return;
    }
    std::string reason;
    std::vector<std::string> problems;
    std::optional<Gulpan::UserData> loaded = ParseProfile(*bytes, reason, &problems);
    if (!loaded) {
        KeepAsideAndStartNew(reason, true);
        return;
    }
    // Assigned only after the whole parse succeeded, so a bad file cannot leave UserData half
    // filled.
    UserData = std::move(*loaded);
    LogProblems(path.string(), problems);
    // A summary: the whole file would flood the log at every start.
    host::HostLog::Plain(
        fmt::format("[profile] {} read ({} bytes): level {}, {} coins, {} skins, {} maps "
                    "=======  localData",
                    path.filename().string(), read.content.size(), UserData.Level, UserData.CurCoin,
                    UserData.SkinList.size(), UserData.CityList.size()));
}

bool HoleDataMgr::MigrateFromPreferences() {
    std::string stored = host::PlayerPrefs::GetString(kPreferencesKey);
    if (stored.empty()) return false;
    std::string reason;
    std::vector<std::string> problems;
    // Parsed into a local, so on failure UserData keeps the new profile that Init put there.
    std::optional<Gulpan::UserData> migrated = ParseProfile(stored, reason, &problems);
    if (!migrated) {
        // Left in place: nothing is thrown away that someone may still recover.
        Log::Error(
            fmt::format("[profile] preferences entry {} is {}; not migrated", kPreferencesKey, reason));
        return false;
    }
    LogProblems(std::string("preferences entry ") + kPreferencesKey, problems);
    UserData = std::move(*migrated);
    return true;
}

void HoleDataMgr::SaveAndClearPreferences(bool migrated) {
    // The older copy goes only once the new one is safely on disk.
    if (Save() && migrated) host::PlayerPrefs::SetString(kPreferencesKey, "");
}

// Tries a rename, then a copy if allowed. If neither works, the old file stays in place and saving
// is blocked for this run.
void HoleDataMgr::KeepAsideAndStartNew(const std::string& reason, bool mayCopy) {
    const fs::path path = GetPath();
    const fs::path aside = AsideName(path);
    UserData = Gulpan::UserData::CreateNew();
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        // A copy keeps the bytes when the folder refuses a rename.
        std::error_code copyError = ec;
        // Without permission to copy, copyError still holds the rename's error and leads into the
        // refusal below.
        if (mayCopy) {
            copyError.clear();
            // With copy_options::none an existing target is an error, so an earlier kept file is
            // not overwritten.
            fs::copy_file(path, aside, fs::copy_options::none, copyError);
        }
        if (copyError) {
            // The file at the path is still the only copy of the old content, and this keeps Save
            // from replacing it.
            saveRefused_ = "it could not be kept aside";
            Log::Error(fmt::format(
                "[profile] {} is {}; it could not be kept aside as {} ({}); it is left as it is and not "
                "written in this run; playing with a new profile in memory",
                path.string(), reason, aside.string(), ec.message()));
            return;
        }
    }
    Log::Error(fmt::format("[profile] {} is {}; kept as {}; starting a new profile", path.string(), reason,
                           aside.string()));
    // After a rename this creates the file afresh; after a copy it replaces the original still
    // standing at the path.
    Save();
}

bool HoleDataMgr::Save() {
    if (!saveRefused_.empty()) return false;
    const fs::path path = GetPath();
    std::error_code ec;
    // The error code is not checked here: if the folder could not be made, the write below fails
    // and reports it.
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
    // Only mode 1 counts towards the records; a match in another mode leaves them unchanged.
    if (CommonData::GameMode() != 1) return;
    // Each maximum is taken separately, so the stored records can come from different matches.
    UserData.KillMaxCount = std::max(UserData.KillMaxCount, info.KillCount);
    UserData.EateCarMaxCount = std::max(UserData.EateCarMaxCount, info.CarCount);
    UserData.EateLouMaxCount = std::max(UserData.EateLouMaxCount, info.LouCount);
    UserData.EatePeopleMaxCount = std::max(UserData.EatePeopleMaxCount, info.PeopleCount);
    UserData.EatePoliceMaxCount = std::max(UserData.EatePoliceMaxCount, info.PoliceCount);
}

bool HoleDataMgr::UnLockMap() {
    bool unlocked = false;
    const int maps = ConfigMgr::ScenesConfig.Count();
    // Map 0 is not tried. A table count of 4 gives ids 1 to 3, and from a count of 6 upwards the
    // limit is id 5.
    for (int id = 1; id < maps && id <= 5; ++id) {
        // Owned maps are skipped, so a true result means that this call added at least one.
        if (UserData.IsBuyCity(id)) continue;
        const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(std::to_string(id));
        // Column 12 needs a row of at least 13 cells. A short row or a cell that is not a plain
        // integer skips this map, and the loop goes on with the next.
        std::optional<int> threshold = row && row->size() > 12 ? ParseInt((*row)[12]) : std::nullopt;
        if (!threshold) {
            Log::Error(fmt::format("[profile] Excel/scenes row {} has no unlock threshold (column 12)", id));
            continue;
        }
        // Reaching the threshold exactly is enough: with 7 for map 1, a LoignCount of 7 unlocks it
        // and 6 does not.
        if (UnlockStatistic(UserData, id) < *threshold) continue;
        UserData.AddCity(id, true, true);
        // The map's unlock analytics event goes out through the SDK facade here.
        unlocked = true;
    }
    return unlocked;
}

}  // namespace Gulpan
