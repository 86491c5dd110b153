/*
 * Holds one process-wide JSON object and mirrors it to disk. Values loads it at first access and
 * hands out a reference to it, and a getter or setter locks the shared mutex before it touches
 * that reference. Setters go through Store, which changes the object and then has Save write the
 * whole of it, so a single changed key costs a full rewrite. Reload only forgets the loaded state,
 * and the path is worked out again at the next load.
 */
#include "host/platform/PlayerPrefs.h"

#include <ctime>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "host/core/HostLog.h"
#include "host/platform/Application.h"
#include "host/platform/AtomicFile.h"
#include "host/platform/FileRead.h"
#include "host/platform/Json.h"

namespace host {
namespace {

struct PrefsState {
    // Recursive because the setters and deleters still hold it when they call Save, which locks it
    // again on the same thread.
    std::recursive_mutex mutex;
    std::optional<OrderedJson> values;  // empty until first access
    std::filesystem::path file;         // where values came from, and where they go
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Moves a broken file out of the way so that nothing is lost and the store can start over.
void KeepAside(const std::filesystem::path& file, const std::string& reason) {
    const std::string stamp = Timestamp();
    std::filesystem::path aside = file;
    aside += ".bad-" + stamp;
    std::error_code ec;
    // A second broken file within the same second would meet a taken name, so the loop tries the
    // suffixes -1, -2 and so on.
    for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
        aside = file;
        aside += fmt::format(".bad-{}-{}", stamp, n);
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        HostLog::Error(
            fmt::format("[platform] corrupt preferences {} ({}); cannot keep it aside: {}; starting empty",
                        file.string(), reason, ec.message()));
    } else {
        HostLog::Error(fmt::format("[platform] corrupt preferences {} ({}); kept as {}; starting empty",
                                   file.string(), reason, aside.filename().string()));
    }
}

OrderedJson& Values() {
    auto& s = State();
    if (s.values) return *s.values;
    s.file = PlayerPrefs::FilePath();
    // The empty object goes in before the file is looked at, so each early return below leaves a
    // usable store and the next call does not read the file again.
    s.values = OrderedJson::object();
    std::error_code ec;
    if (!std::filesystem::exists(s.file, ec)) return *s.values;
    if (!std::filesystem::is_regular_file(s.file, ec)) {
        HostLog::Error(
            fmt::format("[platform] preferences {} is not a file; starting empty", s.file.string()));
        return *s.values;
    }

    std::string error;
    std::optional<std::string> text = ReadWholeFile(s.file, &error);
    if (!text) {
        KeepAside(s.file, error);
        return *s.values;
    }
    std::optional<OrderedJson> parsed = ParseJson(*text, &error);
    if (!parsed) {
        KeepAside(s.file, error);
    } else if (!parsed->is_object()) {
        // Valid JSON such as [1, 2] parses but has no keys to look up, so it is treated like a
        // broken file.
        KeepAside(s.file, "not a JSON object");
    } else {
        s.values = std::move(*parsed);
    }
    return *s.values;
}

const OrderedJson* Find(const std::string& key) {
    const OrderedJson& values = Values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

void Store(const std::string& key, OrderedJson value) {
    Values()[key] = std::move(value);
    PlayerPrefs::Save();
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() {
    return Application::PersistentDataPath() / "prefs.json";
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(State().mutex);
    const OrderedJson* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(State().mutex);
    Store(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(State().mutex);
    // A stored 100.0 reads as 100, while 2.5 or 3000000000 does not fit an int exactly and gives
    // the default.
    return JsonGet<int>(Values(), key).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(State().mutex);
    Store(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    std::lock_guard lock(State().mutex);
    return JsonGet<float>(Values(), key).value_or(defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(State().mutex);
    Store(key, JsonFromFloat(value));
}

bool PlayerPrefs::HasKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    return Find(key) != nullptr;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(State().mutex);
    if (Values().erase(key) > 0) Save();
}

void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(State().mutex);
    // Values() loads first even though the content is dropped: a broken file is still kept aside,
    // and s.file is set for Save.
    Values() = OrderedJson::object();
    Save();
}

bool PlayerPrefs::Save() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // This call must come before s.file is used, since the load it may trigger is what sets the
    // path.
    const OrderedJson& values = Values();
    return AtomicFile::Write(s.file, ToCompactJson(values));
}

void PlayerPrefs::Reload() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values.reset();
    s.file.clear();
}

}  // namespace host
