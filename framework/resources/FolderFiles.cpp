/*
 * Walks a folder tree into a sorted list of regular files and tests file names by suffix,
 * reporting file system errors through error codes and the log.
 */
#include "framework/resources/FolderFiles.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "framework/core/Log.h"

namespace NembraEngine {
namespace fs = std::filesystem;

std::vector<fs::path> RegularFilesUnder(const fs::path& folder, std::string_view who) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        Log::Error(fmt::format("{}: folder {} does not exist", who, folder.string()));
        return files;
    }
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // The separate error code lets one unreadable entry be skipped without ending the walk.
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (error) Log::Error(fmt::format("{}: cannot list {}: {}", who, folder.string(), error.message()));
    std::sort(files.begin(), files.end());
    return files;
}

bool NameEndsWith(const fs::path& file, std::string_view suffix) {
    std::string name = file.filename().string();
    // The size test keeps the subtraction from wrapping; "a.zip" with ".zip" compares from 5 - 4 =
    // 1.
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace NembraEngine
