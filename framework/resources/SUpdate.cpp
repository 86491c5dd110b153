/*
 * Updates the device's files from a server in three steps that must run in order: Check, DownLoad,
 * UnPack. Check reads the version file and file lists of both sides and fills updateList from
 * their comparison. DownLoad fetches and verifies those GZIP files and notes them in _downloaded.
 * UnPack expands them, rewrites the device's lists and writes the version last. The steps pass
 * their data on through the static members of SUpdate. The first two run as routines on the
 * CommonSingleton object, and _busy keeps them from overlapping.
 */
#include "framework/resources/SUpdate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/core/SceneSingleton.h"
#include "framework/core/Timer.h"
#include "framework/core/Tools.h"
#include "framework/resources/ArchiveStreams.h"
#include "framework/resources/FolderFiles.h"
#include "framework/resources/SPathTools.h"
#include "framework/resources/SZipHelper.h"
#include "framework/resources/StagedFile.h"
#include "host/core/HostLog.h"
#include "host/core/Time.h"
#include "host/platform/Application.h"
#include "host/platform/AtomicFile.h"
#include "host/platform/FileRead.h"
#include "host/platform/WebRequest.h"

namespace NembraEngine {
namespace fs = std::filesystem;

namespace {

// Both names serve for the server's URLs and for the device's folders, so the two sides have the
// same layout.
constexpr const char* kListName = "config.txt";
constexpr const char* kVersionName = "version.txt";
// Requests started before their turn, at most: the files stay in order, small ones overlap.
constexpr size_t kRequestsAhead = 4;

int RoundToInt(double value) {
    // Infinity and NaN, which Report gets when it divides by a zero interval, become 0. Other
    // values are clamped before the cast, because converting a double outside the range of int is
    // undefined.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), double{INT_MIN}, double{INT_MAX}));
}

fs::path DeviceFolder(const std::string& root, const std::string& path) {
    // Joining an empty path would add a trailing separator, so the root is returned as it is. An
    // absolute path would replace the root altogether, so folder names must be checked before they
    // come here.
    return path.empty() ? fs::path(root) : fs::path(root) / path;
}

// The unpacked content of a downloaded file when it matches its record: the compressed size
// rounds to FileSize and the content's MD5 is Md5. Empty optional and why otherwise.
std::optional<std::string> VerifiedContent(const SFlieConfig& record, std::string_view bytes,
                                           std::string* why) {
    // The size comparison comes first because it needs no unpacking, so a wrong length is turned
    // down before any decoding work.
    if (SVersionFile::SizeInKiB(bytes.size()) != record.FileSize) {
        *why = fmt::format("{} bytes where the record says {} KiB", bytes.size(), record.FileSize);
        return std::nullopt;
    }
    std::string content;
    // GzipDecode hands over the output in chunks and reports bad data by throwing. The limit,
    // drawn from the compressed size and MaxOutputBytes, bounds how far content can grow in
    // memory.
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        ArchiveStreams::GzipDecode(
            ArchiveStreams::MemorySource({data, bytes.size()}),
            [&](const char* chunk, std::size_t size) { content.append(chunk, size); },
            ArchiveStreams::ExpansionLimit(bytes.size(), SZipHelper::MaxOutputBytes));
    } catch (const std::exception& e) {
        *why = std::string("not a GZIP stream: ") + e.what();
        return std::nullopt;
    }
    const std::string md5 = Tools::Md5Hex(content);
    // A plain string comparison, so the record's hash must be written in the same letter case as
    // Md5Hex produces.
    if (md5 != record.Md5) {
        *why = "MD5 " + md5 + " where the record says " + record.Md5;
        return std::nullopt;
    }
    return content;
}

bool WriteStaged(const fs::path& target, std::string_view bytes, std::string* why) {
    // Turns an exception from opening, writing or committing into false and a reason, so that the
    // calling routine can go on with its next file.
    try {
        StagedFile file(target);
        file.Write(bytes.data(), bytes.size());
        file.Commit();
        return true;
    } catch (const std::exception& e) {
        *why = e.what();
        return false;
    }
}

// Clears the busy flag when the routine ends, also when its owner goes first.
struct BusyGuard {
    bool* flag;
    explicit BusyGuard(bool* f) : flag(f) { *flag = true; }
    ~BusyGuard() { *flag = false; }
    // A copy would clear the flag when the first of the two is destroyed, while the routine is
    // still running.
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

}  // namespace

// The routines of one check or download, kept alive by their own frames.
struct SUpdateRun {
    // RunCheck calls this one once at its end.
    std::function<void(bool)> checkCallBack;
    // Called on every progress report and once more when the download is over.
    std::function<void()> downLoadCallBack;

    // Error keeps the last failure for the caller to read. Lines that go straight to Log::Error,
    // such as refused folders, leave it alone because the check continues after them.
    static void Fail(std::string line) {
        Log::Error(line);
        SUpdate::Error = std::move(line);
    }

    // The text at url, or nullopt after one error line naming what did not arrive.
    host::Routine Fetch(std::string url, size_t maxBytes, std::string what, std::optional<std::string>& out) {
        // The strings are taken by value because a routine's parameters are copied into its frame
        // and must survive the waits. The out parameter is a reference, so the caller has to await
        // this routine while its variable lives.
        auto request = host::WebRequest::Get(url, host::WebRequestOptions{maxBytes});
        while (!request->isDone()) co_await host::NextFrame{};
        if (!request->error().empty()) {
            Fail(fmt::format("SUpdate: {} {} did not arrive: {}", what, url, request->error()));
            out.reset();
        } else {
            out = request->text();
        }
    }

    host::Routine RunCheck(std::shared_ptr<SUpdateRun> keep) {
        bool ok = false;
        {
            // The inner block ends before the callback is called, so _busy is already false there
            // and the callback can start DownLoad directly.
            BusyGuard busy(&SUpdate::_busy);
            co_await CheckSteps(ok);
        }
        if (!ok) {
            SUpdate::updateList.clear();
            SUpdate::MaxDownSize = 0;
        }
        // The callback gets false both after a failed check and when there is nothing to fetch.
        // Error tells them apart: it is set in the first case and empty in the second.
        if (checkCallBack) checkCallBack(ok && !SUpdate::updateList.empty());
    }

    // Reads the device's side, then the server's; false when the server's did not come right.
    host::Routine CheckSteps(bool& ok) {
        const std::string out = SUpdate::_downOutPath;
        // Device version: the output folder's, else the one shipped with the game.
        std::optional<SVersionConfig> local = SVersionFile::ReadVersionByPath(fs::path(out) / kVersionName);
        if (!local)
            local = SVersionFile::ReadVersionByPath(host::Application::StreamingAssetsPath() / kVersionName);
        // With no version file at all, the fallback names no folders. The device map then stays
        // empty and the server's records are compared with nothing.
        if (!local) {
            host::HostLog::Warning("StreamingAssetsPath Version File Is Not Exist...");
            local = SVersionConfig{"0.0.0.0001", {}};
        }
        SUpdate::_localVer = *local;

        SFlieConfigMap device(true);
        const std::string streaming = SPathTools::GetPlatformStreamingAssetsPathDataPath();
        for (const std::string& folder : SUpdate::_localVer.Configs) {
            std::string why;
            if (!SVersionFile::IsSafeFolder(folder, &why)) {
                Log::Error("SUpdate: skipped the device folder \"", folder, "\": ", why);
                continue;
            }
            bool exists = false;
            std::optional<SFlieConfigMap> list =
                SVersionFile::ReadConfigByPath(DeviceFolder(out, folder) / kListName, &exists);
            // The shipped list stands in when the output folder has no list file, not when it has
            // one that cannot be read. In that case the folder adds no device records.
            if (!exists) list = SVersionFile::ReadConfigByPath(DeviceFolder(streaming, folder) / kListName);
            if (!list) continue;
            for (const SFlieConfig& record : list->Records()) device.Add(record);
        }

        std::optional<std::string> text;
        co_await Fetch(SUpdate::Url + "/" + kVersionName, SVersionFile::kMaxVersionBytes,
                       "the server's version file", text);
        if (!text) co_return;
        std::string why;
        std::optional<SVersionConfig> server = SVersionFile::ReadVersionByText(*text, &why);
        if (!server) {
            Fail(fmt::format("SUpdate: the server's version file {}/{} is malformed: {}", SUpdate::Url,
                             kVersionName, why));
            co_return;
        }
        Log::Debug(
            fmt::format("本地版号:{0} -- 服务端版号:{1}", SUpdate::_localVer.Version, server->Version));
        // Set as soon as the server's version is known, so it stays filled even if one of the file
        // lists fails afterwards.
        SUpdate::Version = server->Version;

        // Folders that would lead outside the output folder are refused, with their lists.
        SVersionConfig accepted{server->Version, {}};
        for (const std::string& folder : server->Configs) {
            if (SVersionFile::IsSafeFolder(folder, &why))
                accepted.Configs.push_back(folder);
            else
                Log::Error("SUpdate: refused the server folder \"", folder, "\": ", why);
        }
        SUpdate::_upVer = accepted;

        SFlieConfigMap serverMap(true);
        for (size_t i = 0; i < accepted.Configs.size(); ++i) {
            // This reference holds across the waits below because accepted lives in this routine's
            // own frame.
            const std::string& folder = accepted.Configs[i];
            const std::string url = SUpdate::Url + "/" + folder + "/" + kListName;
            co_await Fetch(url, SVersionFile::kMaxConfigBytes, "the server's file list", text);
            // A single list that is missing or malformed ends the whole check with ok still false,
            // so updateList is never built from part of the server's folders.
            if (!text) co_return;
            std::optional<SFlieConfigMap> list = SVersionFile::ReadConfigByText(*text, &why);
            if (!list) {
                Fail(fmt::format("SUpdate: the server's file list {} is malformed: {}", url, why));
                co_return;
            }
            // The index counts accepted folders, the same order _upVer.Configs has, and
            // CoverLocalVersionAndConfig uses it to find the folder again. If the second of three
            // folders is refused, the third gets index 1.
            const int index = static_cast<int>(i);
            SUpdate::serverVersionConfigHelper[index] = std::move(*text);
            // Taking the entry here creates it even if every record is refused, so the folder
            // still gets its list written, though an empty one.
            std::vector<SFlieConfig>& kept = SUpdate::_serverFolderRecords[index];
            for (const SFlieConfig& record : list->Records()) {
                if (!SVersionFile::IsSafeRecord(record, &why)) {
                    Log::Error("SUpdate: refused the record \"", record.Path, "\" \"", record.FileName,
                               "\": ", why);
                    continue;
                }
                kept.push_back(record);
                serverMap.Add(record);
            }
        }
        SUpdate::updateList = SVersionFile::GetDownLoadConfig(serverMap, device);
        SUpdate::MaxDownSize = SVersionFile::GetAllDownLoadSize(SUpdate::updateList);
        ok = true;
    }

    void Report(float requestProgress, int fileSize, int& reports) {
        const float p = std::isfinite(requestProgress) ? std::clamp(requestProgress, 0.0f, 1.0f) : 0.0f;
        const int b = RoundToInt(static_cast<double>(p) * fileSize);
        ++reports;
        // DownSpeed is the file's average so far, in KiB per second. With a FileSize of 100 and a
        // JiangeTime of 0.1, a first report at 50% gives 50 / 0.1 = 500, and a second one at 80%
        // gives 80 / 0.2 = 400.
        SUpdate::DownSpeed = RoundToInt(b / (reports * static_cast<double>(SUpdate::JiangeTime)));
        // Summed as long long because _curSumSize may already stand at INT_MAX, where adding b as
        // an int would overflow.
        const long long current = static_cast<long long>(SUpdate::_curSumSize) + b;
        SUpdate::CurDownSize = static_cast<int>(std::min<long long>(current, INT_MAX));
        // Later passes count on past the total: the bar stays full rather than overflowing.
        SUpdate::Progress = SUpdate::MaxDownSize > 0
                                ? std::min(1.0f, static_cast<float>(SUpdate::CurDownSize) /
                                                     static_cast<float>(SUpdate::MaxDownSize))
                                : 0.0f;
        if (downLoadCallBack) downLoadCallBack();
    }

    host::Routine RunDownLoad(std::shared_ptr<SUpdateRun> keep) {
        {
            BusyGuard busy(&SUpdate::_busy);
            // DownLoadOne holds references to these records across frames, so the routine works on
            // its own copy and not on the shared updateList.
            const std::vector<SFlieConfig> list = SUpdate::updateList;
            const int passes = std::max(1, SUpdate::MaxDownLoadPasses);
            float delay =
                std::isfinite(SUpdate::RetryDelay) ? std::clamp(SUpdate::RetryDelay, 0.0f, 60.0f) : 1.0f;
            // Collected over all passes, since a file written in an early pass must also go if the
            // update is given up. The same path can appear more than once, and removing it again
            // does no harm.
            std::vector<fs::path> written;
            for (int pass = 1; pass <= passes; ++pass) {
                // Every pass goes through the full list again, so both result lists start empty.
                // Otherwise a file that arrives in two passes would stand twice in _downloaded.
                SUpdate::_errorDownLoadList.clear();
                SUpdate::_downloaded.clear();
                // The files are taken one after the other, but a few requests run ahead so that
                // small files do not cost a frame each.
                std::deque<std::shared_ptr<host::WebRequest>> ahead;
                size_t started = 0;
                for (size_t i = 0; i < list.size(); ++i) {
                    // Keeps a window of requests running. With six files, i = 0 starts files 0 to
                    // 3, i = 1 starts file 4 and i = 2 starts file 5. Requests are queued in list
                    // order and one is taken per turn, so the front always belongs to list[i].
                    while (started < list.size() && started < i + kRequestsAhead)
                        ahead.push_back(Request(list[started++]));
                    std::shared_ptr<host::WebRequest> request = std::move(ahead.front());
                    ahead.pop_front();
                    co_await DownLoadOne(list[i], std::move(request), written);
                }
                if (SUpdate::_errorDownLoadList.empty()) {
                    SUpdate::IsDownLoadFinished = true;
                    SUpdate::Progress = 1;
                    break;
                }
                // Leaves before the wait, because no further pass would follow it.
                if (pass == passes) break;
                Log::Debug("重新加载出错误文件......");
                co_await host::WaitSeconds{delay};
                // The wait doubles after each failed pass: a RetryDelay of 1 gives waits of 1, 2
                // and 4 seconds over four passes. It is capped at 600.
                delay = std::min(delay * 2, 600.0f);
            }
            if (!SUpdate::IsDownLoadFinished) {
                // Leave the device as it was: what this update wrote goes again.
                std::error_code error;
                for (const fs::path& file : written) fs::remove(file, error);
                // The files are gone, so their records must go too, or UnPackNow would report each
                // of them as missing.
                SUpdate::_downloaded.clear();
                SUpdate::IsDownLoadFailed = true;
                std::string names;
                for (const std::string& name : SUpdate::_errorDownLoadList)
                    names += (names.empty() ? "" : ", ") + name;
                Fail(fmt::format("SUpdate: gave up after {} passes; still failing: {}", passes, names));
            }
        }
        // The closing call comes after _busy is cleared and with IsDownLoadFinished or
        // IsDownLoadFailed set, which is how the callback tells the end from a progress report.
        if (downLoadCallBack) downLoadCallBack();
    }

    static std::shared_ptr<host::WebRequest> Request(const SFlieConfig& record) {
        // A file may be at most what its record claims, and a little for the rounding.
        const size_t cap = (static_cast<size_t>(std::max(record.FileSize, 0)) + 1) * 1024;
        // A FileSize of 10 allows 11 * 1024 = 11264 bytes. The max above matters because a
        // negative size cast to size_t would become a huge limit.
        return host::WebRequest::Get(SUpdate::ServerUrl(record.Path, record.FileName),
                                     host::WebRequestOptions{cap});
    }

    host::Routine DownLoadOne(const SFlieConfig& record, std::shared_ptr<host::WebRequest> request,
                              std::vector<fs::path>& written) {
        int reports = 0;
        // Reports every JiangeTime, but the file is taken the frame it is done: waiting out the
        // interval would make every small file cost a tenth of a second.
        float sinceReport = SUpdate::JiangeTime;
        while (!request->isDone()) {
            // sinceReport starts at a full interval, so a running request is reported at once. The
            // small tolerance absorbs float error when frame times add up to just below the
            // interval. A progress of 1 is left to the report after the loop.
            if (sinceReport + 1e-4f >= SUpdate::JiangeTime && request->progress() < 1) {
                Report(request->progress(), record.FileSize, reports);
                sinceReport = 0;
            }
            co_await host::NextFrame{};
            sinceReport += host::Time::deltaTime();
        }
        // Gives every file at least one report, even one that finished while waiting in the queue.
        // It must come before _curSumSize grows, or the file would be counted twice.
        Report(request->progress(), record.FileSize, reports);

        Log::Debug("DownLoad File Name:", record.FileName, " --- size:", record.FileSize);
        // Grows for failed files as well, so the bar moves on with each file taken.
        SUpdate::_curSumSize = static_cast<int>(
            std::min<long long>(static_cast<long long>(SUpdate::_curSumSize) + record.FileSize, INT_MAX));
        const fs::path folder = DeviceFolder(SUpdate::_downOutPath, record.Path);
        std::error_code error;
        // The error is not looked at here; if the folder cannot be made, WriteStaged fails and
        // supplies the reason.
        fs::create_directories(folder, error);
        std::string why = request->error();
        if (why.empty()) {
            const std::string_view bytes(reinterpret_cast<const char*>(request->bytes().data()),
                                         request->bytes().size());
            // Verification runs first, so unverified bytes are not written. The unpacked content
            // is dropped again: what goes to disk is the compressed file, which UnPackNow expands
            // later. The view points into the request's buffer, so request has to stay alive until
            // the write is done.
            if (VerifiedContent(record, bytes, &why) && WriteStaged(folder / record.FileName, bytes, &why)) {
                written.push_back(folder / record.FileName);
                SUpdate::_downloaded.push_back(record);
                co_return;
            }
        }
        // Any name in this list makes RunDownLoad start another pass or, after the last one, give
        // up.
        SUpdate::_errorDownLoadList.push_back(record.FileName);
        Log::Error("Down Load File Is Error: ", record.FileName, " (", why, ")");
    }
};

bool SUpdate::IsBusy() {
    return _busy;
}

void SUpdate::Clear() {
    // Resets results, not settings: Url, Open, RetryDelay and _busy keep their values. DownLoad
    // and UnPack work on what is emptied here, so both need a new Check afterwards.
    MaxDownSize = CurDownSize = DownSpeed = 0;
    Progress = 0;
    Version.clear();
    IsDownLoadFinished = IsDownLoadFailed = IsUnPackFailed = false;
    Error.clear();
    _curSumSize = 0;
    _downOutPath.clear();
    serverVersionConfigHelper.clear();
    _serverFolderRecords.clear();
    _localVer = {};
    _upVer = {};
    _errorDownLoadList.clear();
    updateList.clear();
    _downloaded.clear();
}

std::string SUpdate::ServerUrl(const std::string& folder, const std::string& name) {
    auto encode = [](const std::string& part) {
        std::string out;
        for (char c : part) {
            // Bytes are encoded one by one, so a space becomes %20 and a two-byte UTF-8 letter
            // becomes two escapes. The "/" is kept because folder may have several levels. The
            // unsigned value is needed both for isalnum and for a two-digit hex number.
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
                out += c;
            else
                out += fmt::format("%{:02X}", u);
        }
        return out;
    };
    return folder.empty() ? Url + "/" + encode(name) : Url + "/" + encode(folder) + "/" + encode(name);
}

void SUpdate::Check(std::function<void(bool)> callBack) {
    // This return and the next two leave without calling callBack, so a caller must not wait for
    // an answer from them.
    if (!Open) return;
    if (Url.empty()) {
        Log::Error("SUpdate Url Is Null.....");
        return;
    }
    if (_busy) {
        Log::Warning("SUpdate: a check or download is already running");
        return;
    }
    const std::string url = Url;
    // Comes after the checks above, so a refused call leaves earlier results in place, and before
    // _downOutPath is set, since Clear empties it.
    Clear();
    _downOutPath = SPathTools::GetPlatformPersistentDataPath();
    std::error_code error;
    fs::create_directories(_downOutPath, error);
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) {
        SUpdateRun::Fail("SUpdate: no object to run the check on");
        if (callBack) callBack(false);
        return;
    }
    auto run = std::make_shared<SUpdateRun>();
    run->checkCallBack = std::move(callBack);
    // The run passes itself to its own routine, whose frame then holds it after this function's
    // pointer is gone.
    common->StartRoutine(run->RunCheck(run));
}

void SUpdate::DownLoad(std::function<void()> callBack) {
    if (_busy) {
        Log::Warning("SUpdate: a check or download is already running");
        return;
    }
    // Cleared before the check for an empty list so that no earlier outcome lingers. With nothing
    // to fetch, both flags stay false and callBack is not called.
    IsDownLoadFinished = IsDownLoadFailed = false;
    Error.clear();
    if (updateList.empty()) return;
    CommonSingleton* common = CommonSingleton::Instance();
    if (!common) {
        IsDownLoadFailed = true;
        SUpdateRun::Fail("SUpdate: no object to run the download on");
        if (callBack) callBack();
        return;
    }
    auto run = std::make_shared<SUpdateRun>();
    run->downLoadCallBack = std::move(callBack);
    common->StartRoutine(run->RunDownLoad(run));
}

void SUpdate::UnPack(std::function<void()> finishCallBack) {
    Log::Debug("正在解压资源文件......");
    // The callback runs whether or not the unpack worked; IsUnPackFailed and Error hold the
    // outcome.
    TimerManager::Invoke("UnPack", 0.5f, [finishCallBack = std::move(finishCallBack)] {
        UnPackNow();
        if (finishCallBack) finishCallBack();
    });
    // Has a longer delay than the unpack, which still needs the archives. It removes every .zip
    // under the output folder, including those that failed to unpack.
    TimerManager::Invoke("DeleZipPackage", 3.0f, [] {
        if (_downOutPath.empty()) return;
        std::error_code error;
        for (const fs::path& file : RegularFilesUnder(_downOutPath, "SUpdate"))
            if (NameEndsWith(file, ".zip")) fs::remove(file, error);
    });
}

void SUpdate::UnPackNow() {
    IsUnPackFailed = false;
    if (_downOutPath.empty()) return;
    // Serves as a checklist: each archive found on disk takes its record off, and whatever is left
    // after the loop has gone missing.
    std::vector<SFlieConfig> pending = _downloaded;
    std::vector<std::string> failed;
    // Folder -> the records of its files that came out right, listed once all are in place.
    std::map<std::string, std::vector<SFlieConfig>> unpacked;
    for (const fs::path& zip : RegularFilesUnder(_downOutPath, "SUpdate")) {
        if (!NameEndsWith(zip, ".zip")) continue;
        fs::path target = zip;
        target.replace_extension();
        // An archive directly in the output folder gives ".", while its record has an empty Path,
        // so the next line maps one to the other. One in the subfolder ui gives "ui".
        const std::string rel = zip.parent_path().lexically_relative(_downOutPath).generic_string();
        const std::string folder = rel == "." ? std::string() : rel;
        auto it = std::find_if(pending.begin(), pending.end(), [&](const SFlieConfig& r) {
            return r.Path == folder && r.FileName == zip.filename().string();
        });
        if (it == pending.end()) {
            // No record of this download names this archive, so there is no hash to compare it
            // with and it does not enter failed.
            SZipHelper::UnZipFile(zip, target, SZipHelper::ZipEnum::GZIP);
            continue;
        }
        // A file of this update is checked again as it comes out, and only then listed.
        const SFlieConfig record = *it;
        // Erasing invalidates the iterator, which is why the record was copied first.
        pending.erase(it);
        std::string why;
        const host::FileReadResult read =
            host::ReadFileLimited(zip, (static_cast<size_t>(record.FileSize) + 1) * 1024);
        if (read.status != host::FileReadResult::Status::Ok) {
            why = "cannot read it back";
        } else if (std::optional<std::string> content = VerifiedContent(record, read.content, &why)) {
            if (WriteStaged(target, *content, &why)) {
                // Grouped by folder so that WriteConfigFile writes each list once, however many
                // files were unpacked there.
                unpacked[zip.parent_path().string()].push_back(record);
                continue;
            }
        }
        // Reached when reading back, verifying or writing failed; why holds the reason of
        // whichever came first.
        Log::Error("SUpdate: cannot unpack ", zip.string(), ": ", why);
        failed.push_back(record.FileName);
    }
    for (const auto& [folder, records] : unpacked) WriteConfigFile(folder, records);
    for (const SFlieConfig& record : pending) {
        Log::Error("SUpdate: the downloaded ", record.FileName, " is gone before its unpack");
        failed.push_back(record.FileName);
    }
    // Emptied whatever the outcome, so a second call does not report these records as missing.
    _downloaded.clear();
    // With any file failed, CoverLocalVersionAndConfig is not run and the device keeps its old
    // version file.
    if (failed.empty() && CoverLocalVersionAndConfig()) return;
    IsUnPackFailed = true;
    std::string names;
    for (const std::string& name : failed) names += (names.empty() ? "" : ", ") + name;
    Error = failed.empty() ? "SUpdate: the device's lists could not be replaced"
                           : "SUpdate: the unpack failed for " + names;
    Log::Error(Error);
}

void SUpdate::WriteConfigFile(const std::string& path, const std::vector<SFlieConfig>& configs) {
    const fs::path list = fs::path(path) / kListName;
    bool exists = false;
    std::optional<std::string> text;
    // The parse is only a test here. The raw text is kept so that new records can be appended
    // without rewriting the existing lines.
    if (SVersionFile::ReadConfigByPath(list, &exists)) {
        text = host::ReadFileLimited(list, SVersionFile::kMaxConfigBytes).content;
    }
    // Each record as if written on its own, one write for the folder.
    for (const SFlieConfig& config : configs) {
        // Parsed anew for each record because the text changes with every turn, so a name that
        // occurs twice in configs replaces its own earlier entry.
        std::optional<SFlieConfigMap> records =
            text ? SVersionFile::ReadConfigByText(*text, nullptr) : std::optional<SFlieConfigMap>();
        // A known name is replaced in place and the list written out anew, while a new name is
        // appended as one more line. With a and b listed, a record for b replaces b, and one for c
        // adds a third line.
        if (records && records->Find(config.FileName)) {
            std::vector<SFlieConfig> all = records->Records();
            for (SFlieConfig& record : all)
                if (record.FileName == config.FileName) record = config;
            text = SVersionFile::ConfigText(all);
        } else if (records) {
            *text += "\n" + SVersionFile::ToJson(config);
        } else {
            // Missing, or unreadable and so of no use: the record alone.
            text = SVersionFile::ToJson(config);
        }
    }
    // Still unset when there was no readable list and no record to add.
    if (!text) return;
    std::string why;
    if (!host::AtomicFile::Write(list, *text, &why))
        Log::Error("SUpdate: cannot write ", list.string(), ": ", why);
}

bool SUpdate::CoverLocalVersionAndConfig() {
    bool ok = true;
    for (const auto& [index, records] : _serverFolderRecords) {
        // The index was given out in CheckSteps; one that has no folder in _upVer is passed over.
        if (index < 0 || static_cast<size_t>(index) >= _upVer.Configs.size()) continue;
        const fs::path folder = DeviceFolder(_downOutPath, _upVer.Configs[index]);
        std::error_code error;
        fs::create_directories(folder, error);
        std::string why;
        // The server's full accepted list replaces the one WriteConfigFile merged. After a failed
        // write the other folders still get theirs, but ok stays false and holds back the version
        // file.
        if (!host::AtomicFile::Write(folder / kListName, SVersionFile::ConfigText(records), &why)) {
            Log::Error("SUpdate: cannot write ", (folder / kListName).string(), ": ", why);
            ok = false;
        }
    }
    // The version goes last: until it is written, the next check reads the old lists.
    std::string why;
    if (ok &&
        !host::AtomicFile::Write(fs::path(_downOutPath) / kVersionName, SVersionFile::ToJson(_upVer), &why)) {
        Log::Error("SUpdate: cannot write the version file: ", why);
        ok = false;
    }
    return ok;
}

}  // namespace NembraEngine
