#include "host/core/HostLog.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace host {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, HostLog::Listener> listeners;
    int nextId = 1;
    std::FILE* file = nullptr;
    bool toStderr = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogChannel channel) {
    switch (channel) {
        case LogChannel::Warning:
            return "W ";
        case LogChannel::Error:
            return "E ";
        default:
            return "  ";
    }
}

}  // namespace

void HostLog::Write(LogChannel channel, std::string_view message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(channel), static_cast<int>(message.size()), message.data());
    }
    if (s.file) {
        std::fprintf(s.file, "%s%.*s\n", Prefix(channel), static_cast<int>(message.size()), message.data());
        std::fflush(s.file);
    }
    for (auto& [id, listener] : s.listeners) listener(channel, message);
}

int HostLog::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void HostLog::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

bool HostLog::OpenFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.string().c_str(), "a");
    if (!s.file) {
        std::fprintf(stderr, "E [log] cannot open log file %s\n", path.string().c_str());
        return false;
    }
    return true;
}

void HostLog::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void HostLog::SetStderrEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

}  // namespace host
