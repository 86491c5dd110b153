/*
 * Writes a file under a temporary name in the target's folder and renames it over the target on
 * Commit. The constructor opens the temporary, Write adds to it, and Commit closes and renames it
 * once. Without a successful Commit the destructor deletes the temporary, and the old target
 * stays.
 */
#include "framework/resources/StagedFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace NembraEngine {
namespace {

// One random token per process plus a counter keeps temporaries of parallel runs apart.
std::uint64_t ProcessToken() {
    static const std::uint64_t token = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    return token;
}

std::atomic<std::uint64_t> stagedCounter{0};

std::string Cause() {
    return std::strerror(errno);
}

}  // namespace

StagedFile::StagedFile(std::filesystem::path target) : target_(std::move(target)) {
    if (!target_.has_filename()) throw std::runtime_error("no file name in " + target_.string());
    std::filesystem::path folder = target_.parent_path();
    // "x" opens exclusively: an existing file or link under the temporary name is never followed.
    for (int attempt = 0; attempt < 8 && !file_; ++attempt) {
        // Each attempt takes a new counter value; only a name already in use is worth another try.
        temp_ = folder / fmt::format(".staging-{:016x}-{}.tmp", ProcessToken(), stagedCounter++);
        file_ = std::fopen(temp_.c_str(), "wbx");
        if (!file_ && errno != EEXIST) break;
    }
    if (!file_) throw std::runtime_error(fmt::format("cannot create {}: {}", temp_.string(), Cause()));
}

StagedFile::~StagedFile() {
    if (file_) std::fclose(file_);
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

void StagedFile::Write(const void* data, std::size_t size) {
    if (!file_) throw std::runtime_error("write after close of " + target_.string());
    if (size != 0 && std::fwrite(data, 1, size, file_) != size)
        throw std::runtime_error(fmt::format("cannot write {}: {}", target_.string(), Cause()));
}

void StagedFile::Commit() {
    if (!file_) throw std::runtime_error("commit after close of " + target_.string());
    // Cleared before closing, so the destructor cannot close the file a second time if this
    // throws.
    std::FILE* file = file_;
    file_ = nullptr;
    bool flushed = std::fflush(file) == 0;
    bool closed = std::fclose(file) == 0;
    if (!flushed || !closed)
        throw std::runtime_error(fmt::format("cannot write {}: {}", target_.string(), Cause()));
    // Renamed only after a clean flush and close; if the rename throws, committed_ stays false and
    // the temporary is removed.
    std::filesystem::rename(temp_, target_);
    committed_ = true;
}

}  // namespace NembraEngine
