// Whole-file writes that survive a crash or power loss: the target holds the old or the
// new content, never a mix; and whole-file reads with a size limit that tell a missing file
// from one that cannot be read. Relies on POSIX rename() being atomic within one folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/platform/FileRead.h"

namespace host {

class AtomicFile {
  public:
    // Writes a temporary file in the same folder, flushes it to disk (fsync), renames it over the
    // target and fsyncs the folder. False, *error and one log line on failure; the target is then
    // untouched and the temporary file removed. The folder must exist: it is never created here.
    // Temporary files left by a writer that was killed are cleared by the next successful write.
    static bool Write(const std::filesystem::path& target, std::string_view content,
                      std::string* error = nullptr);

    // True when name is one of the temporary files Write uses for target's file name.
    static bool IsTemporaryFor(const std::filesystem::path& target, std::string_view name);

    // Removes the temporary files earlier writers of target left behind: those of a process
    // that is gone, those carrying this process's id (an earlier process had it; call this
    // before this process writes target) and those older than a minute, which no write takes.
    // Only regular files of Write's exact pattern for target; target itself is never touched.
    // Answers how many were removed.
    static int RemoveStaleTemporaries(const std::filesystem::path& target);

    using ReadResult = FileReadResult;
    // The whole file when it holds at most maxBytes (see ReadFileLimited).
    static ReadResult Read(const std::filesystem::path& file, std::size_t maxBytes);
};

}  // namespace host
