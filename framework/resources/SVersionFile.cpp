/*
 * Reads and writes the JSON file lists and the version file, judges their records, compares two
 * lists, and builds a package of zipped content files. Text passes through a size-limited read and
 * a parser that accepts it whole or not at all; list records land in a map that keeps their order.
 * CreatePackage walks the content folders and uses the list already in the output as its memory:
 * when a file's MD5 differs, it raises that record's Count and zips the file again. It writes the
 * folder lists first and the version file last. GetDownLoadConfig depends on those Counts to
 * choose what to fetch.
 */
#include "framework/resources/SVersionFile.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/core/Tools.h"
#include "framework/resources/FolderFiles.h"
#include "framework/resources/SZipHelper.h"
#include "host/platform/Application.h"
#include "host/platform/AtomicFile.h"
#include "host/platform/Json.h"

namespace NembraEngine {
namespace fs = std::filesystem;

namespace {

// Both names end in ".txt", which CountedFiles skips, so packing a folder into itself does not
// pack its own lists.
constexpr std::string_view kListName = "config.txt";
constexpr std::string_view kVersionName = "version.txt";

// A shortened copy of outside text for a log line: bad input can be long or binary.
std::string Excerpt(std::string_view text) {
    // Works on bytes: the first 80 are kept, with control bytes turned into '?' so that the text
    // cannot break the log line. An input of 81 bytes gives 80 plus "...".
    std::string out;
    for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (text.size() > 80) out += "...";
    return out;
}

// Reads one optional field; false when it is there with the wrong type or out of range.
template <class T>
bool ReadField(const host::OrderedJson& object, std::string_view key, T& out) {
    // An absent field is no error: out keeps the value the caller's record started with.
    if (!object.contains(key)) return true;
    std::optional<T> value = host::JsonGet<T>(object, key);
    if (!value) return false;
    out = *value;
    return true;
}

// The size test must come first; with a text shorter than the suffix the subtraction would wrap
// around.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// One path name: not empty, not "." or "..", no separator, drive colon or control character.
bool IsSafeName(std::string_view name, std::string* why) {
    auto refuse = [&](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (name.empty()) return refuse("an empty name");
    if (name == "." || name == "..") return refuse("a '.' or '..' name");
    for (char c : name) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, pass
        // the "below 0x20" test and get the name refused.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\') return refuse("a path separator in a name");
        if (c == ':') return refuse("a drive or stream colon");
        if (u < 0x20 || u == 0x7f) return refuse("a control character");
    }
    return true;
}

// Upper-case digits are refused because digests are compared as plain text, where "AB" and "ab"
// would count as a change.
bool IsMd5(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A missing file returns nullopt without a log line, as on a first run. A file that is too large
// or unreadable returns nullopt too, but is logged and leaves exists true, so a caller can tell
// the cases apart.
std::optional<std::string> ReadLimited(const fs::path& path, size_t limit, bool* exists) {
    const host::FileReadResult read = host::ReadFileLimited(path, limit);
    if (exists) *exists = read.status != host::FileReadResult::Status::Missing;
    switch (read.status) {
        case host::FileReadResult::Status::Ok:
            return read.content;
        case host::FileReadResult::Status::Missing:
            return std::nullopt;
        case host::FileReadResult::Status::TooLarge:
            Log::Error(fmt::format("SVersionFile: {} is larger than {} bytes", path.string(), limit));
            return std::nullopt;
        case host::FileReadResult::Status::Failed:
            break;
    }
    Log::Error(fmt::format("SVersionFile: cannot read {}: {}", path.string(), read.error));
    return std::nullopt;
}

// Clears ok on failure and never sets it to true, so one flag can gather the outcome of several
// writes.
bool WriteText(const fs::path& target, std::string_view text, bool& ok) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    std::string why;
    if (!host::AtomicFile::Write(target, text, &why)) {
        Log::Error(fmt::format("SVersionFile: cannot write {}: {}", target.string(), why));
        ok = false;
        return false;
    }
    return true;
}

// Whether inner is below outer (not equal).
bool IsStrictlyInside(const fs::path& inner, const fs::path& outer) {
    // weakly_canonical resolves links and ".." in the part of the path that exists, so two
    // spellings of one folder compare equal and a folder not yet made can still be tested.
    std::error_code error;
    const fs::path a = fs::weakly_canonical(inner, error);
    const fs::path b = fs::weakly_canonical(outer, error);
    if (a == b) return false;
    const fs::path rel = a.lexically_relative(b);
    // For /r/x/y and /r the relative path is "x/y", so inside. For /q and /r it is "../q", so
    // outside. It is empty when no relative path exists, as between two Windows drives.
    return !rel.empty() && *rel.begin() != "..";
}

// The folders of one pass in a stable order, the root last.
std::vector<fs::path> PackFolders(const fs::path& root, const fs::path& out, bool recursive) {
    std::vector<fs::path> folders;
    std::error_code error;
    // Kept apart from error: a failed type query on one entry skips that entry, while walkError
    // ends the walk.
    std::error_code walkError;
    if (recursive) {
        fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, walkError);
        for (; !walkError && it != fs::recursive_directory_iterator(); it.increment(walkError))
            if (it->is_directory(error)) folders.push_back(it->path());
    } else {
        fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, walkError);
        for (; !walkError && it != fs::directory_iterator(); it.increment(walkError))
            if (it->is_directory(error)) folders.push_back(it->path());
    }
    if (walkError)
        Log::Error(fmt::format("SVersionFile: cannot list {}: {}", root.string(), walkError.message()));
    // The output's own folders are not content when it lies inside the content root.
    if (IsStrictlyInside(out, root))
        folders.erase(std::remove_if(folders.begin(), folders.end(),
                                     [&](const fs::path& f) {
                                         // With root /c and output /c/out, this drops /c/out and
                                         // /c/out/ui but keeps /c/ui. When output and root are the
                                         // same folder nothing is dropped, since the archives then
                                         // lie beside their content.
                                         return fs::equivalent(f, out, error) || IsStrictlyInside(f, out);
                                     }),
                      folders.end());
    // Directory iteration has no defined order. Sorting by relative path with '/' separators gives
    // the same order on each run, and CreatePackage copies it into the version file's Configs.
    std::sort(folders.begin(), folders.end(), [&](const fs::path& a, const fs::path& b) {
        return a.lexically_relative(root).generic_string() < b.lexically_relative(root).generic_string();
    });
    folders.push_back(root);
    return folders;
}

// The content files directly in a folder, by name.
std::vector<fs::path> CountedFiles(const fs::path& folder) {
    // Skipping ".zip" and ".txt" is what allows packing in place: otherwise a second run would
    // turn a.png.zip into a.png.zip.zip and pack config.txt as content.
    std::vector<fs::path> files;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const fs::path& p = it->path();
        if (NameEndsWith(p, ".zip") || NameEndsWith(p, ".meta") || NameEndsWith(p, ".txt")) continue;
        files.push_back(p);
    }
    // CreatePackage gives new records their position in this list as Id, so the order must not
    // depend on the file system.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string SFlieConfigMap::Key(const SFlieConfig& record) const {
    // A line break cannot stand in a safe Path or FileName, so the key is never ambiguous.
    return byPath_ ? record.Path + "\n" + record.FileName : record.FileName;
}

// The first record of a key wins; a later one is dropped and reported with false. The index holds
// positions rather than pointers, so it stays right when records_ grows and moves its elements.
bool SFlieConfigMap::Add(SFlieConfig record) {
    std::string key = Key(record);
    if (index_.count(key)) return false;
    index_.emplace(std::move(key), records_.size());
    records_.push_back(std::move(record));
    return true;
}

// A map keyed by path gives null here, because a name alone does not identify a record in it. The
// pointer leads into records_, so do not keep it across an Add or beyond the map's life.
const SFlieConfig* SFlieConfigMap::Find(const std::string& fileName) const {
    auto it = index_.find(fileName);
    return it == index_.end() || byPath_ ? nullptr : &records_[it->second];
}

// Looks at the key fields of like and ignores the rest, so a record from another list finds its
// counterpart here even when Count or Md5 differ.
const SFlieConfig* SFlieConfigMap::Find(const SFlieConfig& like) const {
    auto it = index_.find(Key(like));
    return it == index_.end() ? nullptr : &records_[it->second];
}

// One bad line rejects the whole list, so a caller never works with half of it. Empty text is
// valid and gives an empty map. The reason goes to why when given, else to the log, so it is not
// reported twice.
std::optional<SFlieConfigMap> SVersionFile::ReadConfigByText(std::string_view content, std::string* why) {
    auto fail = [&](std::string text) -> std::optional<SFlieConfigMap> {
        if (why)
            *why = std::move(text);
        else
            Log::Error("SVersionFile: file list ", text);
        return std::nullopt;
    };
    if (content.size() > kMaxConfigBytes)
        return fail(fmt::format("of {} bytes is more than {}", content.size(), kMaxConfigBytes));
    SFlieConfigMap map;
    size_t lineNumber = 0;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // The last line may lack a line break: end is then npos, the line takes all that is left,
        // and the emptied content ends the loop.
        content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
        // Counted before blank lines are skipped, so the number in an error message matches the
        // line in the file.
        ++lineNumber;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty()) continue;

        auto bad = [&](std::string_view what) {
            return fail(fmt::format("line {} {}: {}", lineNumber, what, Excerpt(line)));
        };
        std::optional<host::OrderedJson> json = host::ParseJson(line);
        if (!json || !json->is_object()) return bad("is not a JSON object");
        SFlieConfig record;
        if (!ReadField(*json, "Id", record.Id) || !ReadField(*json, "Md5", record.Md5) ||
            !ReadField(*json, "Count", record.Count) || !ReadField(*json, "FileSize", record.FileSize) ||
            !ReadField(*json, "FileName", record.FileName) || !ReadField(*json, "Path", record.Path))
            return bad("has a field of the wrong type");
        // The size is range-checked here, but Path, FileName and Md5 pass as read. Code that
        // builds a path from them needs IsSafeRecord first.
        if (record.FileSize < 0 || record.FileSize > kMaxFileSizeKiB)
            return bad("has a FileSize out of range");
        // Copied because the record is moved away in the next statement and the warning still
        // needs its name.
        const std::string name = record.FileName;
        if (!map.Add(std::move(record))) Log::Warning("Read Version By Text Config Is Exists: ", name);
    }
    return map;
}

// Null stands for a missing file as well as for a bad one; pass exists to tell them apart.
std::optional<SFlieConfigMap> SVersionFile::ReadConfigByPath(const fs::path& path, bool* exists) {
    std::optional<std::string> text = ReadLimited(path, kMaxConfigBytes, exists);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<SFlieConfigMap> map = ReadConfigByText(*text, &why);
    if (!map) Log::Error("SVersionFile: the file list ", path.string(), " ", why);
    return map;
}

// Version and Configs must both be present, though Configs may be an empty array. Folder names are
// not checked here; IsSafeFolder does that.
std::optional<SVersionConfig> SVersionFile::ReadVersionByText(std::string_view content, std::string* why) {
    auto bad = [&](std::string_view what) -> std::optional<SVersionConfig> {
        std::string text = fmt::format("{}: {}", what, Excerpt(content));
        if (why)
            *why = std::move(text);
        else
            Log::Error("SVersionFile: version file ", text);
        return std::nullopt;
    };
    if (content.size() > kMaxVersionBytes) return bad("is too large");
    std::optional<host::OrderedJson> json = host::ParseJson(content);
    if (!json || !json->is_object()) return bad("is not a JSON object");
    SVersionConfig version;
    std::optional<std::string> v = host::JsonGet<std::string>(*json, "Version");
    if (!v) return bad("has no Version text");
    version.Version = std::move(*v);
    auto configs = json->find("Configs");
    if (configs == json->end() || !configs->is_array()) return bad("has no Configs array");
    for (const host::OrderedJson& folder : *configs) {
        if (!folder.is_string()) return bad("has a folder that is not text");
        version.Configs.push_back(folder.get<std::string>());
    }
    return version;
}

std::optional<SVersionConfig> SVersionFile::ReadVersionByPath(const fs::path& path, bool* exists) {
    std::optional<std::string> text = ReadLimited(path, kMaxVersionBytes, exists);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<SVersionConfig> version = ReadVersionByText(*text, &why);
    if (!version) Log::Error("SVersionFile: the version file ", path.string(), " ", why);
    return version;
}

// ReadConfigByText splits on line breaks, so a record has to stay on a single line; hence the
// compact form.
std::string SVersionFile::ToJson(const SFlieConfig& record) {
    host::OrderedJson json;
    json["Id"] = record.Id;
    json["Md5"] = record.Md5;
    json["Count"] = record.Count;
    json["FileSize"] = record.FileSize;
    json["FileName"] = record.FileName;
    json["Path"] = record.Path;
    return host::ToCompactJson(json);
}

std::string SVersionFile::ToJson(const SVersionConfig& version) {
    host::OrderedJson json;
    json["Version"] = version.Version;
    json["Configs"] = host::OrderedJson::array();
    for (const std::string& folder : version.Configs) json["Configs"].push_back(folder);
    return host::ToCompactJson(json);
}

// Line breaks stand between records, with none at the end. CreatePackage ends each record with one
// instead, and the reader takes both forms.
std::string SVersionFile::ConfigText(const std::vector<SFlieConfig>& records) {
    std::string text;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) text += '\n';
        text += ToJson(records[i]);
    }
    return text;
}

// Returns the upVer records that downVer lacks or holds with another Count, in upVer's order. Md5
// is not compared, so changed content is noticed through Count alone. Records found only in
// downVer are ignored; nothing here asks for a deletion.
std::vector<SFlieConfig> SVersionFile::GetDownLoadConfig(const SFlieConfigMap& upVer,
                                                         const SFlieConfigMap& downVer) {
    std::vector<SFlieConfig> list;
    for (const SFlieConfig& record : upVer.Records()) {
        const SFlieConfig* local = downVer.Find(record);
        // Unequal rather than greater: if the server goes back from Count 5 to 3, a device at 5
        // fetches the file again.
        if (!local || local->Count != record.Count) list.push_back(record);
    }
    return list;
}

int SVersionFile::GetAllDownLoadSize(const std::vector<SFlieConfig>& list) {
    // Summed in 64 bits and capped at the end, as the total of many valid sizes can exceed an int.
    long long sum = 0;
    for (const SFlieConfig& record : list) sum += std::max(record.FileSize, 0);
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

int SVersionFile::SizeInKiB(std::uint64_t bytes) {
    std::uint64_t kib = bytes / 1024;
    const std::uint64_t rest = bytes % 1024;
    // Rounds to the nearest KiB, with exact halves going to the even number: 1536 bytes give 2,
    // 2560 bytes also give 2, and 512 bytes give 0.
    if (rest > 512 || (rest == 512 && (kib & 1))) ++kib;
    return static_cast<int>(std::min<std::uint64_t>(kib, INT_MAX));
}

// An empty folder is the root and is accepted. Each part between slashes must pass IsSafeName, so
// "a//b" and "a/" are refused for their empty part.
bool SVersionFile::IsSafeFolder(const std::string& folder, std::string* why) {
    if (folder.empty()) return true;
    if (folder.front() == '/') {
        if (why) *why = "an absolute path";
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t end = folder.find('/', start);
        // For "ui/icons" this yields "ui" (start 0, end 2) and then "icons" (start 3, end npos).
        // With npos the count is huge and substr cuts it to the rest of the text.
        const std::string_view name = std::string_view(folder).substr(start, end - start);
        if (!IsSafeName(name, why)) return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

bool SVersionFile::IsSafeRecord(const SFlieConfig& record, std::string* why) {
    std::string reason;
    if (!IsSafeFolder(record.Path, &reason)) {
        if (why) *why = "Path has " + reason;
        return false;
    }
    if (!IsSafeName(record.FileName, &reason)) {
        if (why) *why = "FileName has " + reason;
        return false;
    }
    const std::string_view name = record.FileName;
    auto refuse = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    // A length of 4 means the name is just ".zip", which would leave no name for the unpacked
    // file.
    if (!EndsWith(name, ".zip") || name.size() == 4)
        return refuse("FileName is not a content name + \".zip\"");
    // The name the content has once unpacked. "config.txt.zip" would come out as "config.txt",
    // over the folder's own list, and "a.zip.zip" as "a.zip", which looks like another archive.
    const std::string_view unpacked = name.substr(0, name.size() - 4);
    if (EndsWith(unpacked, ".txt") || EndsWith(unpacked, ".zip") || EndsWith(unpacked, ".meta"))
        return refuse("FileName unpacks to a list, version or archive file");
    if (!IsMd5(record.Md5)) return refuse("Md5 is not 32 lower-case hex digits");
    if (record.FileSize < 0 || record.FileSize > kMaxFileSizeKiB) return refuse("FileSize is out of range");
    return true;
}

// Packs the platform's folder in place. The match is exact, and any other text returns without
// doing anything or logging.
void SVersionFile::CreateVersionFile(const std::string& platform) {
    std::string folder;
    if (platform == "Android")
        folder = "Android/";
    else if (platform == "Ios")
        folder = "Ios/";
    else if (platform == "Windows")
        folder = "Windows/";
    else
        return;
    CreateFileConfig(host::Application::StreamingAssetsPath().string() + "/" + folder);
}

// Content and output are the same folder, so each archive lies beside its file. The walk is not
// recursive: it covers the root and its direct subfolders, and deeper content is not packed.
SPackResult SVersionFile::CreateFileConfig(const fs::path& resPath) {
    return CreatePackage(resPath, resPath, PackOptions{false, "1.0.0.0"});
}

SPackResult SVersionFile::CreatePackage(const fs::path& resPath, const fs::path& outPath,
                                        const PackOptions& options) {
    SPackResult result;
    result.version.Version = options.version;
    std::error_code error;
    if (!fs::is_directory(resPath, error)) {
        Log::Error("Directory Is Not Exists: ", resPath.string());
        return result;
    }
    fs::create_directories(outPath, error);
    if (!fs::is_directory(outPath, error)) {
        Log::Error("SVersionFile: cannot make the output folder ", outPath.string());
        return result;
    }
    // A content folder inside the output would be packed into itself on the next run.
    if (IsStrictlyInside(resPath, outPath)) {
        Log::Error("SVersionFile: the content folder ", resPath.string(), " lies inside the output ",
                   outPath.string());
        return result;
    }
    const fs::path root = resPath.lexically_normal();
    // Set once the paths have passed and from here on only cleared. A file that fails is logged
    // and left out of the list while the run goes on, so callers must look at ok even though the
    // lists and version file are written.
    result.ok = true;
    for (const fs::path& folder : PackFolders(root, outPath, options.recursive)) {
        Log::Debug("childDir: ", folder.string());
        const std::string rel =
            folder == root ? std::string() : folder.lexically_relative(root).generic_string();
        const fs::path outFolder = rel.empty() ? outPath : outPath / rel;
        // The previous list is the sole memory of Id, Md5 and Count, so keep it between runs.
        // Without it the counts start over, and a device whose Count happens to match would not
        // fetch changed content.
        SFlieConfigMap old = ReadConfigByPath(outFolder / kListName).value_or(SFlieConfigMap{});
        std::vector<SFlieConfig> records;
        int position = 0;
        for (const fs::path& file : CountedFiles(folder)) {
            // Advanced before a file can fail, so one that drops out does not shift the Id of
            // those after it.
            ++position;
            const std::string name = file.filename().string() + ".zip";
            SFlieConfig record;
            if (const SFlieConfig* existing = old.Find(name)) {
                record = *existing;
            } else {
                record.Id = position;
            }
            // Overwritten for known records too, so a stale Path in the old list does not survive.
            record.Path = rel;
            record.FileName = name;
            std::string md5;
            try {
                // Taken from the content file, not the archive, so zipping the same content again
                // does not look like a change.
                md5 = Tools::Md5File(file);
            } catch (const std::exception& e) {
                Log::Error("SVersionFile: ", e.what(), " ", file.string());
                result.ok = false;
                continue;
            }
            const fs::path zip = outFolder / name;
            const bool changed = md5 != record.Md5;
            if (changed) {
                Log::Info(name, " -- old md5: ", record.Md5, " -- new md5: ", md5);
                record.Md5 = md5;
                // Devices at Count 3 fetch the file once it reads 4. It stops at INT_MAX, since
                // going further would overflow a signed int.
                if (record.Count < INT_MAX) ++record.Count;
            }
            // An unchanged file whose archive is gone is zipped again and its FileSize renewed,
            // but Count stays, so devices that have it do not download it again.
            if (changed || !fs::is_regular_file(zip, error)) {
                fs::create_directories(outFolder, error);
                if (!SZipHelper::ZipFile(file, zip, SZipHelper::ZipEnum::GZIP)) {
                    result.ok = false;
                    continue;
                }
                // If the size cannot be read, file_size returns the largest value, SizeInKiB caps
                // it at INT_MAX, and the range check in IsSafeRecord decides.
                record.FileSize = SizeInKiB(fs::file_size(zip, error));
            }
            std::string why;
            // The packer applies IsSafeRecord to its own records, so a name such as "a:b", legal
            // on Linux, is refused here rather than listed.
            if (!IsSafeRecord(record, &why)) {
                Log::Error("SVersionFile: ", file.string(), " cannot be served: ", why);
                result.ok = false;
                continue;
            }
            // Noted only after zipping and checking succeeded. It has to precede the next
            // statement, which moves the record away.
            if (changed) result.changed.push_back(rel.empty() ? name : rel + "/" + name);
            records.push_back(std::move(record));
        }
        std::string text;
        for (const SFlieConfig& record : records) text += ToJson(record) + "\n";
        WriteText(outFolder / kListName, text, result.ok);
        // A folder without content files still gets an empty list and its entry here, so each
        // entry has a list file unless writing failed, which clears ok.
        result.version.Configs.push_back(rel);
        result.files += static_cast<int>(records.size());
    }
    // Written after the folder lists, so a run that stops midway leaves the earlier version file
    // as it was.
    WriteText(outPath / kVersionName, ToJson(result.version), result.ok);
    return result;
}

}  // namespace NembraEngine
