// Owner of the one live profile: creates, loads and saves the profile file (Base64 of the
// profile's JSON) and unlocks maps as the profile's counters reach their targets. Relies on
// the scenes table, the host's data folder, preferences store and atomic file writes.
#pragma once

#include <string>

#include "game/match/BasePlayerInfo.h"
#include "game/match/UserData.h"

namespace Gulpan {

class HoleDataMgr {
  public:
    static inline Gulpan::UserData UserData;

    // Loads the profile file, or creates and saves a new profile (migrating an older one kept
    // in the preferences). A file that cannot be read as a profile is kept aside beside it as
    // "HoleData.txt.bad-<date>-<time>" and a new profile starts. Run after ConfigMgr::Init.
    static void Init();
    static std::string GetPath();
    // Replaces the file atomically: a crash leaves the old or the new profile, never a torn one.
    // False (one error line, old file kept) when it cannot be written.
    static bool Save();
    // Keeps the best swallow counts of a classic match.
    static void SetEateMaxCount(const BasePlayerInfo& info);
    // Unlocks every map whose statistic reached its threshold; true when any was unlocked.
    static bool UnLockMap();

  private:
    static void MigrateFromPreferences();
    static void KeepAsideAndStartNew(const std::string& reason);
};

}  // namespace Gulpan
