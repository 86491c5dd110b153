// The host's log: one sink for every layer. Lines go to standard error (standard
// output stays free for machine-readable output), to an optional log file in the
// data folder, and to any listeners (tests capture lines this way). Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace host {

enum class LogChannel { Plain, Warning, Error };

class HostLog {
  public:
    using Listener = std::function<void(LogChannel, std::string_view)>;

    static void Write(LogChannel channel, std::string_view message);
    static void Plain(std::string_view message) { Write(LogChannel::Plain, message); }
    static void Warning(std::string_view message) { Write(LogChannel::Warning, message); }
    static void Error(std::string_view message) { Write(LogChannel::Error, message); }

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Appends to the file; false (and one line on stderr) when it cannot be opened.
    static bool OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    static void SetStderrEnabled(bool enabled);
};

}  // namespace host
