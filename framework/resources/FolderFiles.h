// Folder walks shared by the archive passes: every regular file below a folder, collected
// before any is touched (the passes add and remove files as they go) and sorted so that a
// pass runs in the same order everywhere.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace NembraEngine {

// Empty, with one error line naming who asked, when the folder cannot be listed.
std::vector<std::filesystem::path> RegularFilesUnder(const std::filesystem::path& folder,
                                                     std::string_view who);
// Whether the file's name ends with the suffix (".zip", ".meta" ...).
bool NameEndsWith(const std::filesystem::path& file, std::string_view suffix);

}  // namespace NembraEngine
