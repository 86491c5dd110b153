// A file written under a temporary name beside its target and renamed over it only once
// it is complete, so a failed write never leaves a half file or clobbers the old one.
// Relies on the C stdio and std::filesystem.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace NembraEngine {

class StagedFile {
  public:
    // Creates the temporary in the target's folder (which must exist); throws std::runtime_error.
    explicit StagedFile(std::filesystem::path target);
    // Removes the temporary unless Commit succeeded.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void Write(const void* data, std::size_t size);
    // Flushes, closes and renames the temporary over the target.
    void Commit();

    const std::filesystem::path& Target() const { return target_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

}  // namespace NembraEngine
