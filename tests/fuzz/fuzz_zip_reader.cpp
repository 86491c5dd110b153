// Arbitrary bytes through the ZIP reader into a sink kept in memory. Every path it hands out
// must stay below the target (relative, no ".."), no file may be begun twice or more of them
// than the entry cap, entries must begin before they are written and end once, and the output
// must stay within the cap lowered by the archive's expansion limit. Failures must be ArchiveError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <span>

#include "framework/core/Log.h"
#include "framework/resources/ZipReader.h"

namespace {

using namespace NembraEngine::ArchiveStreams;

constexpr std::uint64_t kCap = 16u << 20;

void CheckInside(const std::filesystem::path& path) {
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) std::abort();
    for (const auto& part : path)
        if (part == "..") std::abort();
}

class CheckingSink : public ZipExtractSink {
  public:
    explicit CheckingSink(std::uint64_t limit) : limit_(limit) {}

    std::uint64_t total = 0;
    bool open = false;
    std::set<std::filesystem::path> begun;

    bool MakeFolder(const std::filesystem::path& folder) override {
        if (open) std::abort();
        CheckInside(folder);
        return true;
    }
    void BeginFile(const std::filesystem::path& file) override {
        if (open || file.filename().empty()) std::abort();
        CheckInside(file);
        if (!begun.insert(file).second || begun.size() > kMaxZipEntries) std::abort();
        open = true;
    }
    void Write(const char*, std::size_t size) override {
        if (!open || size > kZipCopyChunk) std::abort();
        total += size;
        if (total > limit_) std::abort();
    }
    void CommitFile() override {
        if (!open) std::abort();
        open = false;
    }
    void AbandonFile() noexcept override {
        if (!open) std::abort();
        open = false;
    }

  private:
    std::uint64_t limit_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refused entries log a line each; the fuzzer would spend its time printing them.
    NembraEngine::Log::IsError = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingSink sink(ExpansionLimit(size, kCap));
    ZipExtractOptions options;
    options.password = "pw";
    options.outputCap = kCap;
    try {
        ExtractZip(std::span<const std::uint8_t>(data, size), sink, options);
    } catch (const ArchiveError&) {
    }
    if (sink.open) std::abort();
    return 0;
}
