// Owner of the one live profile: creates, loads and saves the profile file (Base64 of the
// profile's JSON) and unlocks maps as the profile's counters reach their targets. Relies on
// the scenes table, the host's data folder, preferences store and atomic file writes.
#pragma once

#include <cstddef>
#include <string>

#include "game/match/BasePlayerInfo.h"
#include "game/match/UserData.h"

namespace Gulpan {

class HoleDataMgr {
  public:
    static inline Gulpan::UserData UserData;

    // Loads the profile file, or creates and saves a new profile (migrating an older one kept
    // in the preferences, whose entry is cleared only once the file is saved). Run after
    // ConfigMgr::Init. Temporary files of a save that was killed are removed first.
    // A file that is not a profile (not Base64, not UTF-8, not a JSON object) or is larger than
    // kMaxFileBytes is kept aside beside it as "HoleData.txt.bad-<date>-<time>" and a new
    // profile starts. A field that does not fit keeps its default (one warning line for all).
    // A file that exists but cannot be read (permissions, I/O) stays where it is: the run plays
    // with a profile in memory and never writes the file (one error line says why).
    static void Init();
    // Far above any real profile (a few kilobytes), far below what would stall a start.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    static std::string GetPath();
    // Replaces the file atomically: a crash leaves the old or the new profile, never a torn one.
    // False (one error line, old file kept) when it cannot be written; false without a line
    // while this run must not write over a file it could not read.
    static bool Save();
    // Keeps the best swallow counts of a classic match.
    static void SetEateMaxCount(const BasePlayerInfo& info);
    // Unlocks every map whose statistic reached its threshold; true when any was unlocked.
    static bool UnLockMap();

  private:
    // True when an older profile replaced UserData; its entry stays until the file is saved.
    static bool MigrateFromPreferences();
    static void SaveAndClearPreferences(bool migrated);
    static void KeepAsideAndStartNew(const std::string& reason, bool mayCopy);

    // Why this run does not write the file; empty while it may.
    static inline std::string saveRefused_;
};

}  // namespace Gulpan
