#include "host/core/HostLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

struct ListenerSlot {
    int id = 0;
    HostLog::Listener call;
    std::atomic<int> busy{0};  // calls running now, on any thread
    std::atomic<bool> removed{false};
};
using ListenerList = std::vector<std::shared_ptr<ListenerSlot>>;

struct LogState {
    std::mutex mutex;
    // Replaced, never changed in place, so that a writer can call a snapshot without the lock.
    std::shared_ptr<const ListenerList> listeners = std::make_shared<ListenerList>();
    int nextId = 1;
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::uintmax_t fileSize = 0;
    std::uintmax_t sizeLimit = HostLog::kDefaultFileSizeLimit;
    Clock::time_point lastFlush{};
    bool toStderr = true;
    std::string line;  // scratch, used under the lock
};

LogState& State() {
    static LogState state;
    return state;
}

// Listener calls running on this thread; lines logged meanwhile skip the listeners.
thread_local int t_listenerDepth = 0;
thread_local const ListenerSlot* t_runningSlot = nullptr;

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

void AppendEscaped(std::string& out, std::string_view message) {
    while (!message.empty()) {
        const void* nul = std::memchr(message.data(), '\0', message.size());
        if (!nul) {
            out.append(message);
            return;
        }
        size_t at = static_cast<const char*>(nul) - message.data();
        out.append(message.substr(0, at));
        out.append("\\0");
        message.remove_prefix(at + 1);
    }
}

std::filesystem::path Kept(const std::filesystem::path& path, int n) {
    std::filesystem::path kept = path;
    kept += "." + std::to_string(n);
    return kept;
}

std::FILE* OpenAppend(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file) std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    return file;
}

// Moves the full file aside and opens a fresh one. Whatever fails, some file stays open
// for the line at hand when one can be opened at all.
void Rotate(LogState& s) {
    std::fclose(s.file);
    s.file = nullptr;
    std::error_code ec;
    for (int n = HostLog::kKeptFiles; n > 1; --n) {
        if (std::filesystem::exists(Kept(s.path, n - 1), ec))
            std::filesystem::rename(Kept(s.path, n - 1), Kept(s.path, n), ec);
    }
    std::filesystem::rename(s.path, Kept(s.path, 1), ec);
    const bool moved = !ec;
    // A fresh file, or the old one again when it could not be moved.
    s.file = OpenAppend(s.path);
    // The fresh file cannot be made: go on in the moved one rather than lose lines.
    if (!s.file && moved) s.file = OpenAppend(Kept(s.path, 1));
    // Counted from here, so a file that cannot be moved is tried again only after another
    // limit's worth of lines, not on every line.
    s.fileSize = 0;
    if (!moved || !s.file) std::fprintf(stderr, "E [log] cannot rotate the log file %s\n", s.path.c_str());
}

void WriteFileLine(LogState& s, LogChannel channel) {
    if (s.sizeLimit && s.fileSize > 0 && s.fileSize + s.line.size() > s.sizeLimit) Rotate(s);
    if (!s.file) return;
    std::fwrite(s.line.data(), 1, s.line.size(), s.file);
    s.fileSize += s.line.size();
    // Errors go to disk at once; trace lines wait for the buffer, at most about a second.
    Clock::time_point now = Clock::now();
    if (channel == LogChannel::Error || now - s.lastFlush >= std::chrono::seconds(1)) {
        std::fflush(s.file);
        s.lastFlush = now;
    }
}

}  // namespace

void HostLog::Write(LogChannel channel, std::string_view message) {
    auto& s = State();
    std::shared_ptr<const ListenerList> listeners;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr || s.file) {
            s.line.clear();
            s.line += Prefix(channel);
            AppendEscaped(s.line, message);
            s.line += '\n';
            if (s.toStderr) std::fwrite(s.line.data(), 1, s.line.size(), stderr);
            if (s.file) WriteFileLine(s, channel);
        }
        if (t_listenerDepth == 0 && !s.listeners->empty()) listeners = s.listeners;
    }
    if (!listeners) return;
    for (const std::shared_ptr<ListenerSlot>& slot : *listeners) {
        slot->busy.fetch_add(1);
        if (!slot->removed.load()) {
            const ListenerSlot* outer = t_runningSlot;
            ++t_listenerDepth;
            t_runningSlot = slot.get();
            try {
                slot->call(channel, message);
            } catch (...) {
                std::fprintf(stderr, "E [log] a log listener failed\n");
            }
            t_runningSlot = outer;
            --t_listenerDepth;
        }
        slot->busy.fetch_sub(1);
        if (slot->removed.load()) slot->busy.notify_all();
    }
}

int HostLog::AddListener(Listener listener) {
    auto& s = State();
    auto slot = std::make_shared<ListenerSlot>();
    slot->call = std::move(listener);
    std::lock_guard lock(s.mutex);
    slot->id = s.nextId++;
    auto list = std::make_shared<ListenerList>(*s.listeners);
    list->push_back(slot);
    s.listeners = std::move(list);
    return slot->id;
}

void HostLog::RemoveListener(int id) {
    auto& s = State();
    std::shared_ptr<ListenerSlot> slot;
    {
        std::lock_guard lock(s.mutex);
        auto list = std::make_shared<ListenerList>();
        for (const auto& l : *s.listeners) {
            if (l->id == id) {
                slot = l;
            } else {
                list->push_back(l);
            }
        }
        if (!slot) return;
        s.listeners = std::move(list);
    }
    slot->removed.store(true);
    // Wait for calls on other threads; a call of this listener on this thread is the caller.
    const int mine = t_runningSlot == slot.get() ? 1 : 0;
    for (int busy = slot->busy.load(); busy > mine; busy = slot->busy.load()) slot->busy.wait(busy);
}

bool HostLog::OpenFile(const std::filesystem::path& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.path = path;
    s.file = OpenAppend(path);
    if (!s.file) {
        std::fprintf(stderr, "E [log] cannot open log file %s\n", path.c_str());
        return false;
    }
    std::error_code ec;
    s.fileSize = std::filesystem::file_size(path, ec);
    if (ec) s.fileSize = 0;
    s.lastFlush = Clock::now();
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

void HostLog::SetFileSizeLimit(std::uintmax_t bytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sizeLimit = bytes;
}

void HostLog::Flush() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fflush(s.file);
    s.lastFlush = Clock::now();
}

}  // namespace host
