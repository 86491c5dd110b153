/*
 * Compresses and restores single files, runs both over whole folders, and builds or extracts ZIP
 * archives. ZipFile and UnZipFile pass bytes from a source through an ArchiveStreams codec into a
 * StagedFile, and turn exceptions into a log line and false. The folder passes rely on that result
 * to go on with the next file and to delete only what was converted. ZipFiles and UnZipFiles let
 * their exceptions reach the caller instead. The single-file output uses the ".zip" suffix but is
 * a plain GZIP or BZIP2 stream, which UnZipFiles does not read.
 */
#include "framework/resources/SZipHelper.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <zip.h>

#include "framework/core/Log.h"
#include "framework/resources/FolderFiles.h"
#include "framework/resources/StagedFile.h"
#include "framework/resources/ZipReader.h"

namespace NembraEngine {
namespace fs = std::filesystem;
using ArchiveStreams::ArchiveError;

namespace {

// A value cast from outside the two kinds must not quietly fall through to BZIP2.
void CheckKind(SZipHelper::ZipEnum kind) {
    if (kind != SZipHelper::ZipEnum::GZIP && kind != SZipHelper::ZipEnum::BZIP2)
        throw ArchiveError(fmt::format("unknown compression kind {}", static_cast<int>(kind)));
}

std::ifstream OpenSource(const fs::path& file) {
    if (!fs::is_regular_file(file)) throw ArchiveError("no such file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ArchiveError("cannot open it");
    return in;
}

ArchiveStreams::ByteSource StreamSource(std::ifstream& in) {
    // The stream is held by reference and must outlive the returned source. A short read at the
    // end sets eof and fail but not bad, so it still returns its bytes, and the next call returns
    // 0 to mark the end.
    return [&in](char* buffer, std::size_t capacity) {
        in.read(buffer, static_cast<std::streamsize>(capacity));
        if (in.bad()) throw ArchiveError("cannot read it");
        return static_cast<std::size_t>(in.gcount());
    };
}

// Holds the complete file in memory, because the GZIP encoder is given all its input at once;
// BZIP2 is fed in pieces instead.
std::vector<std::uint8_t> ReadWhole(const fs::path& file) {
    std::ifstream in = OpenSource(file);
    std::vector<std::uint8_t> data;
    char buffer[16 * 1024];
    auto source = StreamSource(in);
    while (std::size_t n = source(buffer, sizeof buffer)) data.insert(data.end(), buffer, buffer + n);
    return data;
}

ArchiveStreams::ByteSink FileSink(StagedFile& out) {
    // out is held by reference and must outlive the sink. A failed write throws through the codec
    // to its caller.
    return [&out](const char* data, std::size_t size) { out.Write(data, size); };
}

bool IsCompressible(const fs::path& file) {
    // Leaving out ".zip" keeps a repeated pass from making "a.png.zip.zip".
    return !NameEndsWith(file, ".meta") && !NameEndsWith(file, ".zip") && !NameEndsWith(file, ".txt");
}

void CompressPass(const fs::path& inputPath, SZipHelper::ZipEnum kind, bool deleteSources,
                  std::string_view operation) {
    for (const fs::path& file :
         RegularFilesUnder(inputPath, std::string("SZipHelper.") + std::string(operation))) {
        if (!IsCompressible(file)) continue;
        // ZipFile has already logged its failure, so the source is just kept and the pass goes on.
        if (!SZipHelper::ZipFile(file, file.string() + ".zip", kind) || !deleteSources) continue;
        std::error_code error;
        // remove also returns false, without an error, when the file is already gone; only a real
        // error is logged.
        if (!fs::remove(file, error) && error)
            Log::Error(fmt::format("SZipHelper.{}: cannot delete {}: {}", operation, file.string(),
                                   error.message()));
    }
}

void UncompressPass(const fs::path& inputPath, SZipHelper::ZipEnum kind, std::string_view operation) {
    constexpr std::string_view kSuffix = ".zip";
    for (const fs::path& file :
         RegularFilesUnder(inputPath, std::string("SZipHelper.") + std::string(operation))) {
        if (!NameEndsWith(file, kSuffix)) continue;
        std::string name = file.filename().string();
        // "ui.png.zip" is restored as "ui.png" in the same folder.
        name.resize(name.size() - kSuffix.size());
        if (!SZipHelper::UnZipFile(file, file.parent_path() / name, kind)) continue;
        std::error_code error;
        if (!fs::remove(file, error) && error)
            Log::Error(fmt::format("SZipHelper.{}: cannot delete {}: {}", operation, file.string(),
                                   error.message()));
    }
}

// zip_discard frees the archive without writing it, so an exception in ZipFiles leaves the target
// file as it was.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// libzip writes nothing for an archive without entries, but an empty archive still carries
// its comment: the end record alone.
void WriteEmptyArchive(const fs::path& file, const std::string& comment) {
    std::string record = {'P', 'K', 5, 6};
    // These 16 zero bytes cover the disk numbers, entry counts, directory size and directory
    // offset. With the 4-byte signature and the 2-byte comment length the record takes 22 bytes
    // before the comment.
    record.append(16, '\0');
    // The length is stored low byte first: 300 becomes 0x2c, 0x01. Two bytes are enough because
    // ZipFiles refuses comments above 65535 bytes.
    record.push_back(static_cast<char>(comment.size() & 0xff));
    record.push_back(static_cast<char>(comment.size() >> 8));
    record += comment;
    StagedFile out(file);
    out.Write(record.data(), record.size());
    out.Commit();
}

}  // namespace

bool SZipHelper::ZipFile(const fs::path& srcFileName, const fs::path& zipFileName, ZipEnum zipEnum) {
    try {
        CheckKind(zipEnum);
        if (zipEnum == ZipEnum::GZIP) {
            // The source is read before the staged file is made, so a missing source fails without
            // creating a temporary.
            std::vector<std::uint8_t> data = ReadWhole(srcFileName);
            StagedFile out(zipFileName);
            ArchiveStreams::GzipEncode(data, FileSink(out));
            // Commit must follow the encoder: if anything throws earlier, the StagedFile
            // destructor removes the partial output.
            out.Commit();
        } else {
            std::ifstream in = OpenSource(srcFileName);
            StagedFile out(zipFileName);
            ArchiveStreams::Bzip2Encode(StreamSource(in), FileSink(out));
            out.Commit();
        }
        return true;
    } catch (const std::exception& error) {
        Log::Error(fmt::format("SZipHelper.ZipFile: cannot compress {} to {}: {}", srcFileName.string(),
                               zipFileName.string(), error.what()));
    }
    return false;
}

bool SZipHelper::UnZipFile(const fs::path& zipFileName, const fs::path& unzipFileName, ZipEnum zipEnum) {
    try {
        CheckKind(zipEnum);
        std::ifstream in = OpenSource(zipFileName);
        // The limit depends on the compressed size and is handed to the decoder, so an oversized
        // stream is cut off by an exception before Commit.
        std::uint64_t limit = ArchiveStreams::ExpansionLimit(fs::file_size(zipFileName), MaxOutputBytes);
        StagedFile out(unzipFileName);
        if (zipEnum == ZipEnum::GZIP)
            ArchiveStreams::GzipDecode(StreamSource(in), FileSink(out), limit);
        else
            ArchiveStreams::Bzip2Decode(StreamSource(in), FileSink(out), limit);
        out.Commit();
        return true;
    } catch (const std::exception& error) {
        Log::Error(fmt::format("SZipHelper.UnZipFile: cannot decompress {} to {}: {}", zipFileName.string(),
                               unzipFileName.string(), error.what()));
    }
    return false;
}

void SZipHelper::GZIPCompress(const fs::path& inputPath) {
    // The sources stay, so each run compresses them again and replaces the earlier ".zip" files.
    CompressPass(inputPath, ZipEnum::GZIP, false, "GZIPCompress");
}

void SZipHelper::BZIP2Compress(const fs::path& inputPath) {
    CompressPass(inputPath, ZipEnum::BZIP2, true, "BZIP2Compress");
}

void SZipHelper::UnGZIPCompress(const fs::path& inputPath) {
    UncompressPass(inputPath, ZipEnum::GZIP, "UnGZIPCompress");
}

void SZipHelper::UnBZIP2Compress(const fs::path& inputPath) {
    UncompressPass(inputPath, ZipEnum::BZIP2, "UnBZIP2Compress");
}

void SZipHelper::ZipFiles(const fs::path& topDirectoryName, const fs::path& zipedFileName,
                          int compresssionLevel, const std::string& password, const std::string& comment) {
    // The arguments are checked before the target is touched, so a refused call leaves an existing
    // archive alone.
    if (compresssionLevel < 0 || compresssionLevel > 9)
        throw std::invalid_argument(
            fmt::format("ZipFiles: compression level {} is not between 0 and 9", compresssionLevel));
    if (comment.size() > 0xffff)
        throw std::invalid_argument("ZipFiles: the comment is longer than 65535 bytes");
    if (!fs::is_directory(topDirectoryName))
        throw ArchiveError(fmt::format("ZipFiles: folder {} does not exist", topDirectoryName.string()));

    std::vector<fs::path> pictures;
    for (const fs::path& file : RegularFilesUnder(topDirectoryName, "SZipHelper.ZipFiles"))
        if (NameEndsWith(file, ".jpg")) pictures.push_back(file);
    // Without this branch libzip would write no file at all for a folder without pictures.
    if (pictures.empty()) {
        WriteEmptyArchive(zipedFileName, comment);
        return;
    }

    // libzip builds the archive in a temporary beside the target and renames it on close.
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(
        zip_open(zipedFileName.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string cause = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(fmt::format("ZipFiles: cannot create {}: {}", zipedFileName.string(), cause));
    }
    zip_t* za = archive.get();
    // Throws in each case, so the code after a call to it does not run. It reads the error text
    // from za and must be used while the archive is open.
    auto fail = [&](const std::string& what) {
        throw ArchiveError(
            fmt::format("ZipFiles: {} in {}: {}", what, zipedFileName.string(), zip_strerror(za)));
    };
    for (const fs::path& file : pictures) {
        // The folder is dropped, so "a/1.jpg" and "b/1.jpg" both ask for the entry "1.jpg".
        // zip_file_add without the overwrite flag refuses the second, and the whole call throws.
        std::string entryName = file.filename().string();
        zip_source_t* source = zip_source_file(za, file.c_str(), 0, 0);
        if (!source) fail("cannot read " + file.string());
        zip_int64_t index = zip_file_add(za, entryName.c_str(), source, 0);
        if (index < 0) {
            // libzip takes over the source only when the add succeeds; after a failure it is still
            // ours to free.
            zip_source_free(source);
            fail(fmt::format("cannot add {} as \"{}\"", file.string(), entryName));
        }
        auto entry = static_cast<zip_uint64_t>(index);
        if (compresssionLevel != 0 &&
            zip_set_file_compression(za, entry, ZIP_CM_DEFLATE,
                                     static_cast<zip_uint32_t>(compresssionLevel)) != 0)
            fail("cannot set the compression of \"" + entryName + "\"");
        if (!password.empty() &&
            zip_file_set_encryption(za, entry, ZIP_EM_TRAD_PKWARE, password.c_str()) != 0)
            fail("cannot encrypt \"" + entryName + "\"");
    }
    if (!comment.empty() &&
        zip_set_archive_comment(za, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0)
        fail("cannot set the comment");
    // The pictures are read and compressed here, so one that vanished since it was added fails
    // now. A failed close leaves the archive open, and ZipDiscard then frees it; release comes
    // only after success, to avoid freeing it twice.
    if (zip_close(za) != 0) fail("cannot write the archive");
    archive.release();  // closed and freed by zip_close
}

void SZipHelper::UnZipFiles(const fs::path& zipedFileName, const fs::path& unZipDirectory,
                            const std::string& password) {
    // Only the folder part counts: "out/pics" extracts into "out", while "out/pics/" extracts into
    // "out/pics".
    ArchiveStreams::FolderExtractSink sink(unZipDirectory.parent_path());
    ArchiveStreams::ZipExtractOptions options;
    options.password = password;
    options.outputCap = MaxOutputBytes;
    options.archiveName = zipedFileName.string();
    ArchiveStreams::ExtractZip(zipedFileName, sink, options);
}

}  // namespace NembraEngine
