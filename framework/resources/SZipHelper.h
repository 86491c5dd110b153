// Single-file GZIP and BZIP2 compression (the output named like the source plus ".zip"),
// folder-wide passes over them, and password-protected ZIP archives of pictures. Used by the
// content update and build-side tools. Relies on ArchiveStreams, ZipReader and libzip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/resources/ArchiveStreams.h"

namespace NembraEngine {

class SZipHelper {
  public:
    enum class ZipEnum : int { BZIP2 = 0, GZIP = 1 };

    // Guard against decompression bombs: the most one stream or archive may expand to. Below
    // it, ArchiveStreams::ExpansionLimit caps the output by its ratio to the file's size, and a
    // ZIP archive may hold at most ArchiveStreams::kMaxZipEntries entries.
    static inline std::uint64_t MaxOutputBytes = ArchiveStreams::kDefaultOutputCap;

    // Both return false on any failure, after one error line naming the file and the cause.
    // The output is written beside its target first and only then renamed over it, so a
    // failure leaves an existing file untouched.
    static bool ZipFile(const std::filesystem::path& srcFileName, const std::filesystem::path& zipFileName,
                        ZipEnum zipEnum);
    static bool UnZipFile(const std::filesystem::path& zipFileName,
                          const std::filesystem::path& unzipFileName, ZipEnum zipEnum);

    // Every file below inputPath except *.meta, *.zip and *.txt becomes file + ".zip"; the
    // GZIP pass keeps the sources, the BZIP2 pass deletes each one once its ".zip" is written.
    static void GZIPCompress(const std::filesystem::path& inputPath);
    static void BZIP2Compress(const std::filesystem::path& inputPath);
    // Every *.zip below inputPath is restored beside itself without ".zip", then deleted; a
    // file that fails to decompress stays.
    static void UnGZIPCompress(const std::filesystem::path& inputPath);
    static void UnBZIP2Compress(const std::filesystem::path& inputPath);

    // Archives every *.jpg below topDirectoryName, each entry named by its file name alone.
    // compresssionLevel 1 to 9 sets the deflate level (0 keeps the default); a password
    // encrypts the entries with the traditional ZIP scheme. Throws on failure; the archive
    // file is replaced only when it was written completely.
    static void ZipFiles(const std::filesystem::path& topDirectoryName,
                         const std::filesystem::path& zipedFileName, int compresssionLevel,
                         const std::string& password, const std::string& comment);
    // Extracts into the folder part of unZipDirectory, each entry below its own folder part
    // with "." written as "$". Entries that would land outside that folder, or that declare
    // more than the output limit in all, are refused with one error line each; an archive of
    // too many entries or with two entries for one file throws before anything is written; any
    // other failure throws once the archive is closed.
    static void UnZipFiles(const std::filesystem::path& zipedFileName,
                           const std::filesystem::path& unZipDirectory, const std::string& password);
};

}  // namespace NembraEngine
