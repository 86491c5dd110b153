// Process-wide platform facts: where data and streaming assets live, the system language,
// the frame-rate target and whether to run unfocused. Static; main thread only.
// Relies on host::Resources for the content root and on the environment for defaults.
#pragma once

#include <filesystem>
#include <optional>

#include "host/platform/SystemLanguage.h"

namespace host {

class Application {
  public:
    // Creates the folder if missing. A different folder also drops the preferences held in
    // memory, so that they are read from the new folder. An empty path goes back to the default.
    static void SetPersistentDataPath(const std::filesystem::path& dir);
    // Defaults to DefaultPersistentDataPath(), created on first use.
    static const std::filesystem::path& PersistentDataPath();
    // $XDG_DATA_HOME/gulpan when that is an absolute path, else $HOME/.local/share/gulpan
    // (the home folder of the user's account when HOME is unset).
    static std::filesystem::path DefaultPersistentDataPath();

    // An empty path goes back to the default.
    static void SetStreamingAssetsPath(const std::filesystem::path& dir);
    // Defaults to <content root>/StreamingAssets, following the content root until set.
    static const std::filesystem::path& StreamingAssetsPath();

    // The override if set, else LC_ALL, LC_MESSAGES, LANG (first non-empty) through LanguageFromLocale.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguageOverride(std::optional<SystemLanguage> language);

    // -1 (the default, and what any value below 1 becomes) runs as fast as possible.
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();

    static void SetRunInBackground(bool run);
    static bool RunInBackground();
};

}  // namespace host
