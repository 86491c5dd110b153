/*
 * Replaces a file by filling a uniquely named sibling and renaming it over the target. Write keeps
 * a strict order: checks, exclusive create, write, fsync, close, rename, folder fsync, then a
 * sweep of leftovers. Temporary names carry the writer's pid and a counter, and a single parser,
 * OwnerOf, recognises them for the sweep, for RemoveStaleTemporaries and for IsTemporaryFor. Reads
 * go straight to ReadFileLimited.
 */
#include "host/platform/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "host/core/HostLog.h"
#include "host/platform/FileRead.h"

namespace host {
namespace {

// ".<name>.tmp-<pid>-<n>": hidden, and the pid tells whose it is when a writer died.
std::string TempPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// Gives two writes of one process to the same target different names, also when they run on
// different threads; the pid keeps processes apart.
std::atomic<unsigned> g_counter{0};

// Sole owner of a descriptor. Copying is deleted because two owners would close the same number
// twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Forgetting the descriptor makes a later call, such as the destructor's, do nothing. Closing
    // the number again could hit a file that another thread has opened since.
    int Close() {
        int rc = 0;
        if (fd_ >= 0) rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// write() may take fewer bytes than offered: if 4 of 10 are accepted, p moves on by 4 and left
// becomes 6. Empty content succeeds without a call. On failure errno is still the one write() set,
// which the caller puts in its message.
bool WriteAll(int fd, std::string_view content) {
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

int FsyncRetry(int fd) {
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// Pid encoded in a temporary file's name, or -1.
pid_t OwnerOf(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return -1;
    std::string_view rest = name.substr(prefix.size());
    long pid = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // For the target save.json, the name ".save.json.tmp-41-7" leaves "41-7" here; the number
    // stops at the dash and "7" is checked as the counter. The test for the end of the text must
    // come before *end is read.
    if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != '-') return -1;
    std::string_view counter = rest.substr(static_cast<size_t>(end - rest.data()) + 1);
    if (counter.empty() || counter.find_first_not_of("0123456789") != std::string_view::npos) return -1;
    // from_chars accepts a minus sign, and kill() takes zero and negative ids to mean groups of
    // processes, so neither may pass as an owner.
    return pid > 0 ? static_cast<pid_t>(pid) : -1;
}

// Calls visit(entry, owner pid) for every temporary file Write may have left for target.
template <class Visit>
void ForEachTemporary(const std::filesystem::path& folder, const std::filesystem::path& target,
                      const Visit& visit) {
    const std::string prefix = TempPrefix(target);
    std::error_code ec;
    // An error on opening or advancing ends the walk quietly, so a folder that cannot be listed
    // counts as having no temporaries.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = OwnerOf(it->path().filename().string(), prefix);
        if (owner > 0) visit(*it, owner);
    }
}

bool WriterGone(pid_t owner) {
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves that
    // it is gone; EPERM means it runs under another user. Our own pid is excluded so that a sweep
    // leaves alone a file another thread is still writing.
    return owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;  // else alive, or not ours
}

// Removes temporaries of this target whose writer process no longer exists.
void SweepStale(const std::filesystem::path& folder, const std::filesystem::path& target) {
    ForEachTemporary(folder, target, [](const std::filesystem::directory_entry& entry, pid_t owner) {
        if (!WriterGone(owner)) return;
        std::error_code removeError;
        std::filesystem::remove(entry.path(), removeError);
    });
}

// A temporary older than this belongs to no write in progress, whatever its pid says now.
constexpr std::chrono::minutes kStaleAge{1};

// Returns false so that a caller can log, fill *error and leave in one return statement.
bool Fail(const std::filesystem::path& target, const std::string& what, std::string* error) {
    std::string message = fmt::format("cannot write {}: {}", target.string(), what);
    HostLog::Error("[platform] " + message);
    if (error) *error = std::move(message);
    return false;
}

// Reads errno, so it must be called right after the failing step. In Write it is evaluated as an
// argument, before abandon closes and removes files and may change errno.
std::string Errno(const char* step) {
    return fmt::format("{} failed ({})", step, std::strerror(errno));
}

}  // namespace

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& target) {
    if (target.empty() || !target.has_filename()) return 0;
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const pid_t self = ::getpid();
    const auto now = std::filesystem::file_time_type::clock::now();
    int removed = 0;
    ForEachTemporary(folder, target, [&](const std::filesystem::directory_entry& entry, pid_t owner) {
        std::error_code statError;
        // symlink_status does not follow links, so a link with a matching name is left alone.
        if (!std::filesystem::is_regular_file(entry.symlink_status(statError)) || statError) return;
        const auto written = std::filesystem::last_write_time(entry.path(), statError);
        // When the time cannot be read the file does not count as old, and only its owner decides.
        const bool old = !statError && now - written > kStaleAge;
        if (!(owner == self || WriterGone(owner) || old)) return;
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError)) ++removed;
    });
    return removed;
}

AtomicFile::ReadResult AtomicFile::Read(const std::filesystem::path& file, std::size_t maxBytes) {
    return ReadFileLimited(file, maxBytes);
}

bool AtomicFile::IsTemporaryFor(const std::filesystem::path& target, std::string_view name) {
    return OwnerOf(name, TempPrefix(target)) > 0;
}

bool AtomicFile::Write(const std::filesystem::path& target, std::string_view content, std::string* error) {
    if (target.empty() || !target.has_filename()) return Fail(target, "no file name", error);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");

    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Fail(target, "folder does not exist", error);
    if (std::filesystem::is_directory(target, ec)) return Fail(target, "a folder has that name", error);

    // The temporary sits beside the target because rename() cannot move a file between file
    // systems.
    const std::filesystem::path temp =
        folder / fmt::format("{}{}-{}", TempPrefix(target), ::getpid(), g_counter.fetch_add(1));
    // O_EXCL refuses a name that already exists, links included, instead of writing into it. If
    // this fails nothing was created, so Fail is used rather than abandon.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.get() < 0) return Fail(target, Errno("creating the temporary file"), error);

    auto abandon = [&](const std::string& what) {
        fd.Close();
        std::error_code removeError;
        std::filesystem::remove(temp, removeError);
        return Fail(target, what, error);
    };
    if (!WriteAll(fd.get(), content)) return abandon(Errno("write"));
    if (FsyncRetry(fd.get()) != 0) return abandon(Errno("fsync"));
    // Closed before the rename because close() can still report a write error, and until the
    // rename the old target is intact.
    if (fd.Close() != 0) return abandon(Errno("close"));
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(Errno("rename"));

    // Without this the rename itself may not survive a power cut.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) FsyncRetry(dir.get());

    // The new content is already in place, so a leftover that cannot be removed does not change
    // the result.
    SweepStale(folder, target);
    return true;
}

}  // namespace host
