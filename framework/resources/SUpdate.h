// The content update: compares the device's version file and file lists with the server's,
// downloads what changed, checks each file against its record and unpacks it. The device's
// lists change only for files that are in place, so a failed or interrupted update leaves
// them true. Runs as routines on the CommonSingleton object; main thread only.
// Relies on SVersionFile, host::WebRequest, StagedFile, ArchiveStreams and TimerManager.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/resources/SVersionFile.h"

namespace NembraEngine {

class SUpdate {
  public:
    static inline bool Open = true;
    static inline std::string Url;

    // Progress for a screen: sizes in KiB, speed in KiB per second, Progress from 0 to 1.
    static inline int MaxDownSize = 0;
    static inline int CurDownSize = 0;
    static inline int DownSpeed = 0;
    static inline float Progress = 0;
    static inline std::string Version;  // the server's
    static inline bool IsDownLoadFinished = false;

    // Set when a step gave up: the check (no or a bad answer), the download (after the last
    // pass) or the unpack (a file that did not come out right). Error says why in one line.
    static inline bool IsDownLoadFailed = false;
    static inline bool IsUnPackFailed = false;
    static inline std::string Error;

    // A pass that leaves a file failed is followed by another after RetryDelay seconds, the
    // delay doubling each time, up to MaxDownLoadPasses passes in all.
    static inline int MaxDownLoadPasses = 3;
    static inline float RetryDelay = 1.0f;
    static constexpr float JiangeTime = 0.1f;

    // Calls back with true when there is something to download. It is not called when Open is
    // false or Url is empty; it gets false, with Error set, when the check failed.
    static void Check(std::function<void(bool)> callBack);
    // Calls back on every progress report and once at the end: IsDownLoadFinished or
    // IsDownLoadFailed then tells which.
    static void DownLoad(std::function<void()> callBack);
    // Unpacks the downloaded files after 0.5 s and then calls back (IsUnPackFailed tells how it
    // went); every ".zip" of the output folder is deleted after 3 s.
    static void UnPack(std::function<void()> finishCallBack);

    // Whether a check or download is running.
    static bool IsBusy();
    // Forgets every value above except Open, Url and the retry settings.
    static void Clear();

    // URL of a server file: Url + "/" + folder parts + "/" + name, each part percent-encoded.
    static std::string ServerUrl(const std::string& folder, const std::string& name);

    static inline int _curSumSize = 0;
    static inline std::string _downOutPath;
    static inline std::map<int, std::string> serverVersionConfigHelper;  // folder index -> raw text
    static inline SVersionConfig _localVer;
    static inline SVersionConfig _upVer;
    static inline std::vector<std::string> _errorDownLoadList;
    static inline std::vector<SFlieConfig> updateList;

  private:
    friend struct SUpdateRun;
    // Each folder's accepted server records, by folder index: what the device's lists become.
    static inline std::map<int, std::vector<SFlieConfig>> _serverFolderRecords;
    // Records whose file this update downloaded and checked, waiting to be unpacked.
    static inline std::vector<SFlieConfig> _downloaded;
    static inline bool _busy = false;

    // Puts each record into the folder's list: replacing the record of its name, else appended
    // on a new line, else the record alone in a new list.
    static void WriteConfigFile(const std::string& path, const std::vector<SFlieConfig>& configs);
    static bool CoverLocalVersionAndConfig();
    static void UnPackNow();
};

}  // namespace NembraEngine
