// Reads ZIP archives entry by entry into a sink, refusing entry names that would leave the
// target folder and output over a size cap. Used by SZipHelper; tests and fuzzers drive it on
// memory buffers. Relies on libzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/resources/ArchiveStreams.h"

namespace NembraEngine {

class StagedFile;

namespace ArchiveStreams {

// Entries are copied out in chunks of at most this many bytes.
inline constexpr std::size_t kZipCopyChunk = 2048;

// An update archive holds a few hundred bundles and pictures; an archive of more entries than
// this (folder entries count too) is a flood of files, not content.
inline constexpr std::uint64_t kMaxZipEntries = 10000;

// Where an entry lands, relative to the target folder.
struct ZipEntryPath {
    std::filesystem::path folder;  // the entry's folder part, each "." written as "$"
    std::string fileName;          // empty for a folder entry
};

// Maps an entry name to its place; nothing for a name that is absolute, names a drive or climbs
// with "..". Backslashes count as separators, as some archivers write them.
std::optional<ZipEntryPath> ResolveEntryName(std::string_view name);

// Receives what an archive holds; paths are relative to the target folder.
class ZipExtractSink {
  public:
    virtual ~ZipExtractSink() = default;
    // False refuses the folder (it resolves outside the target); the entry is then skipped.
    virtual bool MakeFolder(const std::filesystem::path& folder) = 0;
    virtual void BeginFile(const std::filesystem::path& file) = 0;
    virtual void Write(const char* data, std::size_t size) = 0;
    virtual void CommitFile() = 0;
    virtual void AbandonFile() noexcept = 0;
};

// Writes below a folder on disk, each file through a temporary beside it; refuses folders that
// a link already present would lead outside the target.
class FolderExtractSink : public ZipExtractSink {
  public:
    explicit FolderExtractSink(std::filesystem::path root);
    ~FolderExtractSink() override;

    bool MakeFolder(const std::filesystem::path& folder) override;
    void BeginFile(const std::filesystem::path& file) override;
    void Write(const char* data, std::size_t size) override;
    void CommitFile() override;
    void AbandonFile() noexcept override;

  private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::unique_ptr<StagedFile> file_;
};

struct ZipExtractOptions {
    std::string password;                         // empty: entries must not be encrypted
    std::uint64_t outputCap = kDefaultOutputCap;  // over the whole archive, lowered by ExpansionLimit
    std::uint64_t entryCap = kMaxZipEntries;
    std::string archiveName;  // for log lines
};

// Extract every entry in archive order. The whole archive is refused before anything is
// written (ArchiveError) when it holds more than entryCap entries, or two entries that would
// land on the same path (names that differ only in letter case count as the same: phones and
// desktops often store them in one file). Output over the whole archive may not pass
// ExpansionLimit(archive size, outputCap). Refused entries (unsafe name, declared size over
// what is left of that limit) log one error line each and are skipped; anything else that goes
// wrong throws (ArchiveError, or the sink's own error) once the archive is closed again, and
// the entry being written is abandoned.
void ExtractZip(const std::filesystem::path& archive, ZipExtractSink& sink, const ZipExtractOptions& options);
void ExtractZip(std::span<const std::uint8_t> archive, ZipExtractSink& sink,
                const ZipExtractOptions& options);

}  // namespace ArchiveStreams
}  // namespace NembraEngine
