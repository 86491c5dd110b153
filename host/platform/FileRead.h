// Reading a whole file into memory, for every reader of text and data files: refuses what is
// not a regular file or is larger than a limit, and says why a read failed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Larger than any table, prefab or profile the game ships or writes.
inline constexpr size_t kDefaultFileReadLimit = size_t{64} << 20;

// The file's bytes; nullopt and *error ("cannot open: ...", "is more than the limit of N
// bytes", "read error") when it cannot be had whole.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error = nullptr,
                                         size_t limit = kDefaultFileReadLimit);

}  // namespace host
