/*
 * Extracts a ZIP archive into a sink, from a path or from memory; both ExtractZip overloads open
 * the archive and hand it to Extract. That first lists the entries through ReadDirectory, so a
 * refusal of the whole archive comes before the sink is touched, then copies entry by entry in
 * chunks. For a file entry the sink sees MakeFolder, BeginFile, Write per chunk, then CommitFile
 * or AbandonFile. ResolveEntryName judges a place by the name alone, while FolderExtractSink
 * checks its folder against the links on disk.
 */
#include "framework/resources/ZipReader.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <zip.h>

#include "framework/core/Log.h"
#include "framework/resources/StagedFile.h"

namespace NembraEngine::ArchiveStreams {
namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Held by a local of the loop in Extract, so an entry is closed before the archive it belongs to
// is discarded.
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

// The text may belong to the error, so it is copied out before zip_error_fini releases it; the
// caller must not finish the error again.
std::string ErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string ErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    return ErrorText(error);
}

// "C:" and "C:x" both name a drive on the archive maker's side.
bool IsDriveName(std::string_view part) {
    return part.size() >= 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// The canonical form without a trailing empty element, for prefix comparison.
std::filesystem::path CanonicalFolder(const std::filesystem::path& path) {
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path);
    // "out/" ends in an empty element that would not match the "sub" of "out/sub", so it is
    // dropped. A bare root such as "/" has no relative path and stays as it is.
    if (!canonical.has_filename() && canonical.has_relative_path()) canonical = canonical.parent_path();
    return canonical;
}

// Compares whole path elements, so "/out2" is not inside "/out", while "/out" itself is. Both
// arguments must already be canonical, or a ".." or a link would spoil the comparison.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

std::string ArchiveLabel(const ZipExtractOptions& options) {
    return options.archiveName.empty() ? std::string("the archive") : options.archiveName;
}

// The path an entry lands on, with ASCII letters folded, to find two entries for one file.
std::string LandingKey(const ZipEntryPath& place) {
    // With the folder "UI" and the file "Btn.PNG" the key is "ui/btn.png". A folder entry's key is
    // just its folder, so it also clashes with a file of the same path.
    std::string key = place.folder.generic_string();
    if (!place.fileName.empty()) key += (key.empty() ? "" : "/") + place.fileName;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

std::string EntryName(const zip_stat_t& stat) {
    return (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "";
}

// Reads the directory and refuses the archive as a whole, before a byte is written, when it
// is a flood of entries or two of them would land on one file (the later would replace the
// earlier).
std::vector<zip_stat_t> ReadDirectory(zip_t* archive, const ZipExtractOptions& options) {
    zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        throw ArchiveError(fmt::format("cannot list {}: {}", ArchiveLabel(options), zip_strerror(archive)));
    // Checked before the vector is sized, so the archive's own count cannot drive a huge
    // allocation.
    if (static_cast<std::uint64_t>(count) > options.entryCap)
        throw ArchiveError(fmt::format("{} holds {} entries, more than the {} allowed", ArchiveLabel(options),
                                       count, options.entryCap));
    // A position here is also the entry's index in libzip, which Extract relies on to open it. The
    // names point into the archive, so the list must not outlive it.
    std::vector<zip_stat_t> entries(static_cast<std::size_t>(count));
    std::unordered_map<std::string, std::string> landed;  // landing key -> first entry name
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t& stat = entries[static_cast<std::size_t>(index)];
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            throw ArchiveError(fmt::format("cannot read entry {}: {}", index, zip_strerror(archive)));
        std::string name = EntryName(stat);
        std::optional<ZipEntryPath> place = ResolveEntryName(name);
        if (!place) continue;  // refused on its own when its turn comes
        auto [first, added] = landed.emplace(LandingKey(*place), name);
        if (!added)
            throw ArchiveError(fmt::format("{} holds two entries for one file: \"{}\" and \"{}\"",
                                           ArchiveLabel(options), first->second, name));
    }
    return entries;
}

void Extract(zip_t* archive, std::uint64_t archiveBytes, ZipExtractSink& sink,
             const ZipExtractOptions& options) {
    if (!options.password.empty() && zip_set_default_password(archive, options.password.c_str()) != 0)
        throw ArchiveError(fmt::format("cannot set the password: {}", zip_strerror(archive)));
    const std::string& archiveName = options.archiveName;
    const std::vector<zip_stat_t> entries = ReadDirectory(archive, options);
    const std::uint64_t cap = ExpansionLimit(archiveBytes, options.outputCap);
    std::uint64_t total = 0;
    std::vector<char> buffer(kZipCopyChunk);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const zip_stat_t& stat = entries[index];
        std::string name = EntryName(stat);

        std::optional<ZipEntryPath> place = ResolveEntryName(name);
        // The folder is made for file entries as well, since the archive may hold no entry for it
        // and a staged file needs it to exist.
        if (place && !sink.MakeFolder(place->folder)) place.reset();
        if (!place) {
            Log::Error(fmt::format(
                "UnZipFiles: refused entry \"{}\" of {}: it would be written outside the target folder", name,
                archiveName));
            continue;
        }
        if (place->fileName.empty()) continue;

        // total is at most cap here, because passing it throws below, so the subtraction cannot
        // wrap.
        std::uint64_t left = cap - total;
        // With a cap of 1000 and 700 bytes written, an entry declaring 400 is skipped, yet a later
        // one of 200 still fits.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > left) {
            Log::Error(fmt::format(
                "UnZipFiles: refused entry \"{}\" of {}: it declares {} bytes, over the limit of {}", name,
                archiveName, stat.size, cap));
            continue;
        }

        // Asking libzip to open an entry it cannot decode leaks memory inside it; say no first.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
            !zip_encryption_method_supported(stat.encryption_method, 0))
            throw ArchiveError(fmt::format("entry \"{}\" uses an unknown encryption method", name));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
            throw ArchiveError(fmt::format("entry \"{}\" uses an unknown compression method", name));

        ZipFileHandle file(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
        if (!file)
            throw ArchiveError(fmt::format("cannot open entry \"{}\": {}", name, zip_strerror(archive)));
        sink.BeginFile(place->folder / place->fileName);
        try {
            for (;;) {
                zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
                if (n < 0)
                    throw ArchiveError(fmt::format("cannot read entry \"{}\": {}", name,
                                                   zip_error_strerror(zip_file_get_error(file.get()))));
                if (n == 0) break;
                // Counts what really comes out, as the declared size may be absent or wrong, and
                // does so before Write, so the sink never receives more than cap bytes in all.
                total += static_cast<std::uint64_t>(n);
                if (total > cap)
                    throw ArchiveError(fmt::format("entry \"{}\" passes the limit of {} bytes", name, cap));
                sink.Write(buffer.data(), static_cast<std::size_t>(n));
            }
            // Inside the try, so a failed commit also abandons the file.
            sink.CommitFile();
        } catch (...) {
            sink.AbandonFile();
            throw;
        }
    }
}

}  // namespace

// Splits at the separators: "ui\v1.2\btn.png" gives the folder "ui/v1$2" and the file "btn.png",
// and "a/b/" gives the folder "a/b" with no file name.
std::optional<ZipEntryPath> ResolveEntryName(std::string_view name) {
    std::string normal(name);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (!normal.empty() && normal.front() == '/') return std::nullopt;

    std::vector<std::string> parts;
    std::size_t start = 0;
    // The <= lets a last pass run at the very end, so "a/b/" yields "a", "b" and "", and an empty
    // name yields one empty part. parts.back() below therefore has an element to return.
    while (start <= normal.size()) {
        std::size_t end = normal.find('/', start);
        if (end == std::string::npos) end = normal.size();
        parts.emplace_back(normal.substr(start, end - start));
        start = end + 1;
    }
    if (!parts.empty() && IsDriveName(parts.front())) return std::nullopt;
    // Only a whole ".." part climbs; "a..b" is a plain name. This must run before the dots become
    // "$", which would hide it.
    for (const std::string& part : parts)
        if (part == "..") return std::nullopt;

    ZipEntryPath place;
    place.fileName = parts.back();
    parts.pop_back();
    if (place.fileName == ".") place.fileName.clear();
    for (std::string& part : parts) {
        if (part.empty()) continue;
        // Update folders rely on dots in folder names coming out as "$".
        std::replace(part.begin(), part.end(), '.', '$');
        place.folder /= part;
    }
    return place;
}

FolderExtractSink::FolderExtractSink(std::filesystem::path root)
    : root_(root.empty() ? std::filesystem::path(".") : std::move(root)) {
    canonicalRoot_ = CanonicalFolder(root_);
}

// Defined here, where StagedFile is a complete type, as the unique_ptr member needs that to delete
// it.
FolderExtractSink::~FolderExtractSink() = default;

bool FolderExtractSink::MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::path target = root_ / folder;
    // Tested before creating, so no folder is made beyond a link that already leads outside.
    if (!IsInside(canonicalRoot_, CanonicalFolder(target))) return false;
    std::filesystem::create_directories(target);
    // A link swapped in while the folders were made must not lead outside either.
    return IsInside(canonicalRoot_, CanonicalFolder(target));
}

void FolderExtractSink::BeginFile(const std::filesystem::path& file) {
    file_ = std::make_unique<StagedFile>(root_ / file);
}

void FolderExtractSink::Write(const char* data, std::size_t size) {
    file_->Write(data, size);
}

void FolderExtractSink::CommitFile() {
    // If Commit throws, file_ is still set and AbandonFile then removes the temporary.
    file_->Commit();
    file_.reset();
}

void FolderExtractSink::AbandonFile() noexcept {
    file_.reset();
}

void ExtractZip(const std::filesystem::path& archive, ZipExtractSink& sink,
                const ZipExtractOptions& options) {
    int code = 0;
    ZipHandle handle(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!handle) throw ArchiveError(fmt::format("cannot open {}: {}", archive.string(), ErrorText(code)));
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(archive, error);
    if (error)
        throw ArchiveError(fmt::format("cannot read the size of {}: {}", archive.string(), error.message()));
    Extract(handle.get(), size, sink, options);
}

void ExtractZip(std::span<const std::uint8_t> archive, ZipExtractSink& sink,
                const ZipExtractOptions& options) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it stays the caller's and must live until the
    // call returns.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) throw ArchiveError(fmt::format("cannot read the archive: {}", ErrorText(error)));
    ZipHandle handle(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!handle) {
        // The archive takes over the source only when opening succeeds, so on failure it is freed
        // here.
        zip_source_free(source);
        throw ArchiveError(fmt::format("cannot open the archive: {}", ErrorText(error)));
    }
    zip_error_fini(&error);
    Extract(handle.get(), archive.size(), sink, options);
}

}  // namespace NembraEngine::ArchiveStreams
