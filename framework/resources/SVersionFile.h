// The content update's files: the version file (content version and folders) and each folder's
// file list, read from and written to their text forms; the comparison that picks what to
// download; and the build-side pass that makes them from a folder of content.
// Relies on host JSON, Tools (MD5) and SZipHelper (GZIP).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace NembraEngine {

// One file of a folder's list.
struct SFlieConfig {
    int Id = 0;
    std::string Md5;       // of the uncompressed file, 32 lower-case hex digits
    int Count = 0;         // raised each time the file's MD5 changes
    int FileSize = 1;      // of the compressed file, in KiB
    std::string FileName;  // the compressed file: content name + ".zip"
    std::string Path;      // folder below the content root, "" for the root

    bool operator==(const SFlieConfig&) const = default;
};

// The version file.
struct SVersionConfig {
    std::string Version;
    std::vector<std::string> Configs;  // content folders, "" for the root

    bool operator==(const SVersionConfig&) const = default;
};

// Records keyed by FileName in the order they were first added; a second record of a name
// is not taken. A map that merges several folders' lists is keyed by Path and FileName
// together, since two folders may each hold a file of the same name.
class SFlieConfigMap {
  public:
    SFlieConfigMap() = default;
    explicit SFlieConfigMap(bool byPath) : byPath_(byPath) {}

    // False (and nothing changes) when the key is already there.
    bool Add(SFlieConfig record);
    // By FileName, in a map keyed by FileName only.
    const SFlieConfig* Find(const std::string& fileName) const;
    // The record of the same key as the given one.
    const SFlieConfig* Find(const SFlieConfig& like) const;
    const std::vector<SFlieConfig>& Records() const { return records_; }
    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }

  private:
    std::string Key(const SFlieConfig& record) const;

    bool byPath_ = false;
    std::vector<SFlieConfig> records_;
    std::unordered_map<std::string, size_t> index_;
};

// What one build-side pass did, for the tool to print.
struct SPackResult {
    bool ok = false;
    SVersionConfig version;
    std::vector<std::string> changed;  // Path/FileName of every record whose Count went up
    int files = 0;                     // records written in all
};

class SVersionFile {
  public:
    // Texts longer than these are refused where they are read (files and responses).
    static constexpr size_t kMaxVersionBytes = 64 * 1024;
    static constexpr size_t kMaxConfigBytes = 8 * 1024 * 1024;
    // The largest FileSize a record may claim (KiB): the archive helpers' output cap.
    static constexpr int kMaxFileSizeKiB = 512 * 1024;

    // A file list: one JSON object per line, empty lines skipped, the first record of a
    // name kept (a later one logs a warning). nullopt, with one error line, when a line is
    // not a record (bad JSON, a field of the wrong type, a negative or oversized FileSize).
    // With why given, the cause goes there instead of the log, for a caller that says more.
    static std::optional<SFlieConfigMap> ReadConfigByText(std::string_view content,
                                                          std::string* why = nullptr);
    // The list in a file. nullopt when the file is missing (*exists false), too large,
    // unreadable or malformed (*exists true, one error line).
    static std::optional<SFlieConfigMap> ReadConfigByPath(const std::filesystem::path& path,
                                                          bool* exists = nullptr);
    // nullopt, with one error line, unless the text is an object with a string Version and
    // an array of strings Configs.
    static std::optional<SVersionConfig> ReadVersionByText(std::string_view content,
                                                           std::string* why = nullptr);
    // nullopt when missing (*exists false) or bad (*exists true).
    static std::optional<SVersionConfig> ReadVersionByPath(const std::filesystem::path& path,
                                                           bool* exists = nullptr);

    // Compact JSON with the fields in file order.
    static std::string ToJson(const SFlieConfig& record);
    static std::string ToJson(const SVersionConfig& version);
    // One record per line joined by "\n", none after the last.
    static std::string ConfigText(const std::vector<SFlieConfig>& records);

    // Every server record, in the server's order, that the device lacks or holds with another
    // Count (higher or lower).
    static std::vector<SFlieConfig> GetDownLoadConfig(const SFlieConfigMap& upVer,
                                                      const SFlieConfigMap& downVer);
    // The sum of FileSize (KiB), at most INT32_MAX.
    static int GetAllDownLoadSize(const std::vector<SFlieConfig>& list);

    // Bytes to KiB, to the nearest integer with halves going to the even neighbour.
    static int SizeInKiB(std::uint64_t bytes);

    // A record of a list from outside is used only when these hold; else false and *why.
    // Path: relative, "/"-separated names, none of them "." or "..", no backslash, colon or
    // control character ("" for the root). FileName: one such name ending ".zip" that does not
    // unpack to a list, a version file or another archive. Md5: 32 lower-case hex digits.
    static bool IsSafeFolder(const std::string& folder, std::string* why = nullptr);
    static bool IsSafeRecord(const SFlieConfig& record, std::string* why = nullptr);

    // The content root of a platform under the streaming assets folder ("Android", "Ios" or
    // "Windows"), then CreateFileConfig over it; any other platform does nothing.
    static void CreateVersionFile(const std::string& platform);
    // For every direct sub-folder of resPath and then resPath itself: each file's record,
    // its Count raised and its ".zip" made when its MD5 changed, the folder's "config.txt",
    // and at last "version.txt", all inside resPath.
    static SPackResult CreateFileConfig(const std::filesystem::path& resPath);

    struct PackOptions {
        bool recursive = true;  // every folder at any depth, not only the direct ones
        std::string version = "1.0.0.0";
    };
    // The same pass writing into outPath (which may be resPath itself): the lists and the
    // ".zip" files go below outPath, and the previous lists there give the old records. A
    // ".zip" missing from outPath is made again without raising the Count.
    static SPackResult CreatePackage(const std::filesystem::path& resPath,
                                     const std::filesystem::path& outPath, const PackOptions& options);
};

}  // namespace NembraEngine
