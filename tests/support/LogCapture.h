// Captures the host log for the lifetime of the object, for assertions on messages.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "host/core/HostLog.h"

namespace testsupport {

// Registers a listener with HostLog on construction and copies each message it is handed into a
// list that the query methods search. The listener may be called on another thread than the
// test's, so one mutex guards the list. Destruction unregisters first, then turns stderr output
// back on if it was muted.
class LogCapture {
  public:
    struct Line {
        host::LogChannel channel;
        std::string text;
    };

    explicit LogCapture(bool quiet = true) {
        if (quiet) host::HostLog::SetStderrEnabled(false);
        quiet_ = quiet;
        id_ = host::HostLog::AddListener([this](host::LogChannel c, std::string_view m) {
            std::lock_guard lock(mutex_);
            // The view is copied into a string because its characters need not outlive the call.
            lines_.push_back({c, std::string(m)});
        });
    }
    ~LogCapture() {
        host::HostLog::RemoveListener(id_);
        if (quiet_) host::HostLog::SetStderrEnabled(true);
    }
    // The listener holds this object's address, so a copy would not be registered itself.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Number of captured lines containing the fragment.
    int Count(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.text.find(fragment) != std::string::npos;
        }));
    }
    bool Contains(const std::string& fragment) const { return Count(fragment) > 0; }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int id_ = 0;
    bool quiet_ = true;
};

}  // namespace testsupport
