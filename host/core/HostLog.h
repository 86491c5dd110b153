// The host's log: one sink for every layer. Lines go to standard error (standard
// output stays free for machine-readable output), to an optional log file in the
// data folder, and to any listeners (tests capture lines this way). Thread-safe.
//
// The file is bounded: before a line would take it past the size limit it is moved to
// "<name>.1" (the older "<name>.1" to "<name>.2") and a fresh file takes the line. Lines are
// buffered and the buffer goes to disk with every error line and at least once a second.
// Listeners are called without any lock held; a line logged from inside a listener reaches
// standard error and the file but not the listeners again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace host {

enum class LogChannel { Plain, Warning, Error };

class HostLog {
  public:
    using Listener = std::function<void(LogChannel, std::string_view)>;

    static constexpr std::uintmax_t kDefaultFileSizeLimit = 4u << 20;
    // Older files kept beside the current one.
    static constexpr int kKeptFiles = 2;

    // A NUL inside message is written as "\0" to standard error and the file; listeners get
    // the message unchanged.
    static void Write(LogChannel channel, std::string_view message);
    static void Plain(std::string_view message) { Write(LogChannel::Plain, message); }
    static void Warning(std::string_view message) { Write(LogChannel::Warning, message); }
    static void Error(std::string_view message) { Write(LogChannel::Error, message); }

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    // When it returns, the listener runs nowhere any more (it waits for a call running on
    // another thread), so its captures may go. A listener may remove itself.
    static void RemoveListener(int id);

    // Appends to the file; false (and one line on stderr) when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetStderrEnabled(bool enabled);
    // Size at which the file is rotated; 0 never rotates.
    static void SetFileSizeLimit(std::uintmax_t bytes);
    // Writes buffered lines to disk now.
    static void Flush();
};

}  // namespace host
