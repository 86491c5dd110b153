/*
 * Reads a regular file into a string, taking in at most one byte more than the limit, and sorts
 * the outcome into a status. ReadFileLimited checks type and size on the open descriptor, then
 * reads to the end while growing its buffer. ReadWholeFile turns that status into an optional and
 * a message.
 */
#include "host/platform/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace host {
namespace {
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int get() const { return fd; }
};
}  // namespace

FileReadResult ReadFileLimited(const std::filesystem::path& file, std::size_t maxBytes) {
    // Without this, a limit of SIZE_MAX would make maxBytes + 1 below wrap to 0.
    maxBytes = std::min(maxBytes, SIZE_MAX - 1);  // one byte past the limit must still count
    FileReadResult result;
    // Reads errno, so it must be called straight after the step that failed. It also drops content
    // read so far.
    auto failed = [&](const char* step) {
        result.status = FileReadResult::Status::Failed;
        result.error = fmt::format("{} failed ({})", step, std::strerror(errno));
        result.content.clear();
        return result;
    };
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the type check below
    // then refuses the pipe.
    Fd fd{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = FileReadResult::Status::Missing;
            return result;
        }
        return failed("open");
    }
    struct stat info {};
    // Asking the descriptor rather than the path describes the very file that was opened, even if
    // the name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) return failed("fstat");
    if (!S_ISREG(info.st_mode)) {
        result.status = FileReadResult::Status::Failed;
        result.error = "not a regular file";
        return result;
    }
    result.size = static_cast<std::uintmax_t>(info.st_size);
    if (result.size > maxBytes) {
        result.status = FileReadResult::Status::TooLarge;
        return result;
    }
    // The size can be stale (a file still growing, or one that reports none): read to the end,
    // but never more than one byte past the limit.
    result.content.resize(std::min<std::uintmax_t>(result.size, maxBytes) + 1);
    // The spare byte lets a correct size finish without growing: 10 bytes get a buffer of 11, one
    // read fills 10 and the next returns 0.
    std::size_t filled = 0;
    for (;;) {
        if (filled == result.content.size()) {
            if (filled > maxBytes) break;
            // Doubles, from at least 4096 up to one past the limit. A file that reports size 0
            // under a limit of 10000 goes through 1, 4096, 8192 and 10001.
            result.content.resize(std::min(maxBytes + 1, std::max<std::size_t>(filled * 2, 4096)));
        }
        ssize_t n = ::read(fd.get(), result.content.data() + filled, result.content.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed("read");
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > maxBytes) {
        result.status = FileReadResult::Status::TooLarge;
        // The reported size was within the limit but more was read, so size is raised to what was
        // seen.
        result.size = std::max<std::uintmax_t>(result.size, filled);
        result.content.clear();
        return result;
    }
    result.content.resize(filled);
    result.status = FileReadResult::Status::Ok;
    return result;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, std::string* error,
                                         size_t limit) {
    FileReadResult read = ReadFileLimited(file, limit);
    std::string problem;
    switch (read.status) {
        case FileReadResult::Status::Ok:
            // A member of a local is not moved implicitly on return; without std::move the content
            // would be copied.
            return std::move(read.content);
        case FileReadResult::Status::Missing:
            problem = "cannot open: no such file";
            break;
        case FileReadResult::Status::TooLarge:
            problem = fmt::format("is more than the limit of {} bytes", limit);
            break;
        case FileReadResult::Status::Failed:
            problem = fmt::format("cannot read: {}", read.error);
            break;
    }
    if (error) *error = std::move(problem);
    return std::nullopt;
}

}  // namespace host
