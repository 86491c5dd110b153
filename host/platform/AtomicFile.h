// Whole-file writes that survive a crash or power loss: the target holds the old or the
// new content, never a mix. Relies on POSIX rename() being atomic within one folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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
};

}  // namespace host
