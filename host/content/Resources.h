// Built-in resources: files below <content>/Resources named by a path without extension
// ("Excel/score", "Config/playerNeme", "Prefabs/Hole/Hole_0"). A missing resource logs one line
// naming it. Prefabs are loaded once and shared; changing the content root forgets them and the
// project settings read from the old root.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Prefab;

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

    // Whole file as text (up to 64 MiB); nullopt and *error when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file,
                                               std::string* error = nullptr);

    // Whether a resource of any kind (text, table, prefab, sound, picture) has that path.
    static bool Exists(std::string_view path);

    // The prefab (.json) at that path, loaded once and shared; nullptr and one error line naming
    // the file and the problem when it is missing or malformed.
    static std::shared_ptr<const Prefab> LoadPrefab(std::string_view path);

    // The resource paths of the files directly in a folder ("Excel" or "Excel/"), sorted, each
    // once whatever its extensions; empty when there is no such folder.
    static std::vector<std::string> List(std::string_view folder);
};

}  // namespace host
