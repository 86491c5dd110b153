// Reading a whole file into memory, for every reader of text and data files: refuses what is
// not a regular file or is larger than a limit, and says why a read failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Larger than any table, prefab or profile the game ships or writes.
inline constexpr size_t kDefaultFileReadLimit = size_t{64} << 20;

struct FileReadResult {
    enum class Status {
        Ok,        // content holds the whole file
        Missing,   // no such file (or a folder on the way is not one)
        TooLarge,  // more than the limit; size tells how much (when the file says), nothing kept
        Failed,    // it exists but cannot be read: error says why
    };
    Status status = Status::Failed;
    std::string content;
    std::uintmax_t size = 0;
    std::string error;
};
// The whole file when it holds at most maxBytes. A larger file is refused from its size alone,
// before any reading, or as soon as the reading passes the limit (the size can be stale).
FileReadResult ReadFileLimited(const std::filesystem::path& file, size_t maxBytes);

// The file's bytes; nullopt and *error ("cannot open: ...", "is more than the limit of N
// bytes", "read error") when it cannot be had whole.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr,
                                         size_t limit = kDefaultFileReadLimit);

}  // namespace host
