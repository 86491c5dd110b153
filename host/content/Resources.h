// Built-in resources: files below <content>/Resources named by a path without extension
// ("Excel/score", "Config/playerNeme"). A missing resource logs one line naming it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class Resources {
  public:
    // The content folder (holding Resources/, Scenes/, ProjectSettings/, StreamingAssets/).
    static void SetContentRoot(const std::filesystem::path& contentDir);
    static const std::filesystem::path& ContentRoot();
    static std::filesystem::path ResourcesRoot() { return ContentRoot() / "Resources"; }

    // The file a resource path names, trying the extensions in order; nullopt when none exists.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::initializer_list<const char*> extensions);

    // A text asset (.txt, .csv, .json, .bytes); nullopt and one error line when missing.
    static std::optional<std::string> LoadText(std::string_view path);

    // Whole file as text; nullopt when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
};

}  // namespace host
