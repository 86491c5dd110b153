/*
 * Loads the tables and text lists together and looks up the target of a task stage. Init gathers
 * everything in local containers and then moves it into the static members. The robot names follow
 * MultiLanguageMgr::LType, so the language must be chosen before Init or LoadRobotName.
 * GetRwInfoCompleteByType joins the profile's stage with RwConfig and needs both filled.
 */
#include "game/match/ConfigMgr.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "framework/core/Log.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/content/Resources.h"

namespace Gulpan {

void ConfigMgr::Init() {
    struct Source {
        CsvTable* table;
        const char* path;
    };
    const Source tables[] = {
        {&ScoreConfig, "Excel/score"},
        {&HoleLevelConfig, "Excel/holeLevel"},
        {&UserLevelConfig, "Excel/exp"},
        {&CameraConfig, "Excel/camera"},
        {&ClassicRobotConfig, "Excel/classicRobot"},
        {&SkinConfig, "Excel/skin"},
        {&ClassicReward, "Excel/Reward_Classic"},
        {&SurvivalReward, "Excel/Reward_Survival"},
        {&PersonReward, "Excel/Reward_Person"},
        {&LoadingTips, "Excel/loadingTips"},
        {&ScenesConfig, "Excel/scenes"},
        {&EventConfig, "Excel/event"},
        {&AiConfig, "Excel/ai"},
        {&RwConfig, "Excel/TableRW"},
    };
    // Everything is read before anything changes: a failed re-read on the way back to the
    // menu keeps the tables the run works with.
    std::vector<CsvTable> read;
    read.reserve(std::size(tables));
    for (const Source& source : tables) read.push_back(CSVHelper::Read(source.path));
    std::vector<std::string> names = RobotNameList();
    std::vector<std::string> titles = ReadList("Config/title");
    std::vector<std::string> areas = ReadList("Config/buildingArea");

    // No asset is read from here on, so a missing one cannot leave old and new tables mixed.
    // read[i] came from tables[i], which is why one index serves both. Row pointers taken from the
    // old tables are invalid afterward.
    for (size_t i = 0; i < std::size(tables); ++i) *tables[i].table = std::move(read[i]);
    Names = std::move(names);
    Titles = std::move(titles);
    BuildingAreas = std::move(areas);
}

void ConfigMgr::LoadRobotName() {
    Names = RobotNameList();
}

std::vector<std::string> ConfigMgr::RobotNameList() {
    switch (MultiLanguageMgr::LType) {
        case LanguageType::English:
            return ReadList("Config/EnglishName");
        case LanguageType::ChineseTraditional:
            return ReadList("Config/playerNemeFT");
        case LanguageType::Chinese:
            // Leaves the switch to share the final return with any value outside the listed cases.
            break;
    }
    return ReadList("Config/playerNeme");
}

std::optional<std::string> ConfigMgr::GetRwInfoCompleteByType(int type) {
    const auto& levels = HoleDataMgr::UserData.CurrRwLevels;
    // The type doubles as the index into the profile's stage list, so one out of range has no
    // stage to look up.
    if (type < 0 || type >= static_cast<int>(levels.size())) return std::nullopt;
    const std::string typeText = std::to_string(type);
    const std::string stageText = std::to_string(levels[static_cast<size_t>(type)]);
    for (const CsvTable::Row& row : RwConfig) {
        // Type and stage are compared as text, so "07" in the table would not match 7. The length
        // test stands first to keep short rows from being indexed past their end.
        if (row.size() < 4 || row[2] != typeText || row[3] != stageText) continue;
        // Index 8 needs nine fields. A matching row that is shorter ends the search with a logged
        // error, and later rows are not tried.
        if (row.size() < 9) {
            NembraEngine::Log::Error("[config] Excel/TableRW row " + row[0] +
                                     " has no target count (column 8)");
            return std::nullopt;
        }
        return row[8];
    }
    return std::nullopt;
}

std::vector<std::string> ConfigMgr::ReadList(const std::string& path) {
    std::optional<std::string> text = host::Resources::LoadText(path);
    if (!text) throw std::runtime_error("ConfigMgr: text list not found: " + path);
    return CSVHelper::Split(*text, '\n');
}

}  // namespace Gulpan
