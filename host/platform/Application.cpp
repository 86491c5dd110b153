/*
 * Keeps the process-wide settings in one shared AppState and answers each query from it, falling
 * back to environment variables, the account database or the content root when nothing was set.
 * Setters store or clear a value, and getters work out a default when asked. The default data path
 * is kept once computed, while the default streaming path is made afresh on each call. The path
 * getters return references into the shared state, so a later setter can change what a caller
 * still refers to.
 */
#include "host/platform/Application.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include "host/content/Resources.h"
#include "host/core/HostLog.h"
#include "host/platform/PlayerPrefs.h"

namespace host {
namespace {

constexpr const char* kAppFolder = "gulpan";

struct AppState {
    std::optional<std::filesystem::path> dataPath;
    std::optional<std::filesystem::path> streamingOverride;
    std::filesystem::path streamingDefault;
    std::optional<SystemLanguage> languageOverride;
    int targetFrameRate = -1;
    bool runInBackground = false;
};

AppState& State() {
    static AppState state;
    return state;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// An existing folder is no error for create_directories, so only a real failure is logged. The
// caller goes on with the path either way.
void EnsureFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        HostLog::Error(
            fmt::format("[platform] cannot create data folder {}: {}", dir.string(), ec.message()));
}

std::filesystem::path AccountHome() {
    // sysconf answers -1 when the system names no limit, hence the fixed fallback size. The
    // strings in entry point into buffer, so the folder has to be copied into a path before this
    // function returns.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

void Application::SetPersistentDataPath(const std::filesystem::path& dir) {
    auto& s = State();
    if (dir.empty()) {
        s.dataPath.reset();  // the default is made again on next use
        PlayerPrefs::Reload();
        return;
    }
    EnsureFolder(dir);
    // Compared before the assignment below, which would make the two equal. Setting the same
    // folder again leaves the preferences in memory alone; an unset path counts as a change.
    const bool changed = !s.dataPath || *s.dataPath != dir;
    s.dataPath = dir;
    if (changed) PlayerPrefs::Reload();
}

const std::filesystem::path& Application::PersistentDataPath() {
    auto& s = State();
    if (!s.dataPath) {
        s.dataPath = DefaultPersistentDataPath();
        EnsureFolder(*s.dataPath);
    }
    return *s.dataPath;
}

std::filesystem::path Application::DefaultPersistentDataPath() {
    // Relative XDG paths are to be ignored, so a stray value cannot redirect saves into the working folder.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / kAppFolder;
    std::filesystem::path home;
    if (const char* env = NonEmptyEnv("HOME")) home = env;
    if (home.empty()) home = AccountHome();
    if (home.empty()) {
        HostLog::Warning("[platform] no home folder; keeping data in ./gulpan-data");
        return std::filesystem::path("gulpan-data");
    }
    return home / ".local" / "share" / kAppFolder;
}

void Application::SetStreamingAssetsPath(const std::filesystem::path& dir) {
    auto& s = State();
    if (dir.empty())
        s.streamingOverride.reset();
    else
        s.streamingOverride = dir;
}

const std::filesystem::path& Application::StreamingAssetsPath() {
    auto& s = State();
    if (s.streamingOverride) return *s.streamingOverride;
    // Stored in the state only so that a reference can be returned.
    s.streamingDefault = Resources::ContentRoot() / "StreamingAssets";
    return s.streamingDefault;
}

SystemLanguage Application::systemLanguage() {
    if (auto forced = State().languageOverride) return *forced;
    // The first non-empty variable decides, even when its locale is not recognised: with LC_ALL=C
    // and LANG=de_DE, LANG is not looked at.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = NonEmptyEnv(name)) return LanguageFromLocale(value);
    }
    return SystemLanguage::Unknown;
}

void Application::SetSystemLanguageOverride(std::optional<SystemLanguage> language) {
    State().languageOverride = language;
}

void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps > 0 ? fps : -1;
}

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}

void Application::SetRunInBackground(bool run) {
    State().runInBackground = run;
}

bool Application::RunInBackground() {
    return State().runInBackground;
}

}  // namespace host
