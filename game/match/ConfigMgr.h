// Every configuration table and text list of the game, read from the built-in resources at
// start-up and held for the rest of the run. Relies on CSVHelper, on MultiLanguageMgr for the
// language of the robot names and on the profile for the daily task stages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/match/CSVHelper.h"

namespace Gulpan {

class ConfigMgr {
  public:
    static inline CsvTable ScoreConfig;
    static inline CsvTable HoleLevelConfig;
    static inline CsvTable UserLevelConfig;
    static inline CsvTable CameraConfig;
    static inline CsvTable ClassicRobotConfig;
    static inline CsvTable SkinConfig;
    static inline CsvTable ClassicReward;
    static inline CsvTable SurvivalReward;
    static inline CsvTable PersonReward;
    static inline CsvTable LoadingTips;
    static inline CsvTable ScenesConfig;
    static inline CsvTable EventConfig;  // analytics event names; nothing reads them
    static inline CsvTable AiConfig;
    static inline CsvTable RwConfig;
    static inline std::vector<std::string> Names;
    static inline std::vector<std::string> Titles;
    static inline std::vector<std::string> BuildingAreas;

    // Reads everything again (it runs on every return to the menu). A missing asset throws
    // std::runtime_error naming it, and every table and list keeps what it held before.
    static void Init();
    // Names in the chosen language; run after MultiLanguageMgr::Init.
    static void LoadRobotName();
    // Target count (column 8) of the first task row of this type at the profile's current stage
    // for it; nullopt when no row matches.
    static std::optional<std::string> GetRwInfoCompleteByType(int type);

    // A plain text list split at every '\n', the piece after the last one included.
    static std::vector<std::string> ReadList(const std::string& path);

  private:
    static std::vector<std::string> RobotNameList();
};

}  // namespace Gulpan
