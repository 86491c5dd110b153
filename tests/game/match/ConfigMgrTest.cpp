/*
 * Loads the fixture content into the static tables and lists and checks row counts, reloading,
 * failed reloading and lookups that depend on language or profile. The fixture class has the
 * tables filled before a test body runs, so bodies call Init only to load again. Tables and lists
 * are shared by the whole process, which makes replacing them as a whole the main rule under test.
 */
#include "game/match/ConfigMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/content/Resources.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::ConfigMgr;
using Gulpan::HoleDataMgr;

// The first test reads the tables without calling Init, so it relies on the base class for the
// load.
class ConfigMgrTest : public matchtest::MatchTest {};

TEST_F(ConfigMgrTest, InitReadsEveryTableAndList) {
    struct Expected {
        const char* name;
        // A reference to the live table, so the count is taken from what the manager holds and not
        // from a copy.
        const Gulpan::CsvTable& table;
        int rows;
    };
    const Expected tables[] = {
        {"score", ConfigMgr::ScoreConfig, 3},
        {"holeLevel", ConfigMgr::HoleLevelConfig, 20},
        {"exp", ConfigMgr::UserLevelConfig, 21},
        {"camera", ConfigMgr::CameraConfig, 2},
        {"classicRobot", ConfigMgr::ClassicRobotConfig, 1},
        {"skin", ConfigMgr::SkinConfig, 28},
        {"Reward_Classic", ConfigMgr::ClassicReward, 7},
        {"Reward_Survival", ConfigMgr::SurvivalReward, 7},
        {"Reward_Person", ConfigMgr::PersonReward, 7},
        {"loadingTips", ConfigMgr::LoadingTips, 2},
        {"scenes", ConfigMgr::ScenesConfig, 6},
        {"event", ConfigMgr::EventConfig, 2},
        {"ai", ConfigMgr::AiConfig, 8},
        {"TableRW", ConfigMgr::RwConfig, 7},
    };
    for (const Expected& e : tables) EXPECT_EQ(e.table.Count(), e.rows) << e.name;

    EXPECT_EQ(ConfigMgr::ScenesConfig.At("1")[1], "Haidao");
    EXPECT_EQ(ConfigMgr::ScoreConfig.At("Car1")[3], "5");
    // Lists keep the piece after the last line break.
    EXPECT_EQ(ConfigMgr::Names, (std::vector<std::string>{"小明", "小红", "阿强", ""}));
    EXPECT_EQ(ConfigMgr::Titles, (std::vector<std::string>{"新手", "高手", ""}));
    EXPECT_EQ(ConfigMgr::BuildingAreas, (std::vector<std::string>{"1|2|3", "4|5|6", ""}));
}

TEST_F(ConfigMgrTest, ASecondInitReplacesInsteadOfAppending) {
    // Loads again over filled tables. Appending would show as 8 names instead of 4.
    ConfigMgr::Init();
    EXPECT_EQ(ConfigMgr::SkinConfig.Count(), 28);
    EXPECT_EQ(ConfigMgr::Names.size(), 4u);
}

TEST_F(ConfigMgrTest, AFailedReReadKeepsEveryTableOfTheLastGoodRead) {
    // A copy of the content without one asset: Init stops at it and the tables read before stay.
    for (const char* missing : {"Excel/ai.csv", "Excel/scenes.csv", "Config/title.txt"}) {
        SCOPED_TRACE(missing);
        // Each round gets its own copy of the content, so the asset removed in one round is
        // present again in the next.
        matchtest::TempFolder content;
        std::filesystem::copy(matchtest::FixtureContent(), content.Path(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(content.Path() / "Resources" / missing);
        // Changed tables too, so that a half-done read would show.
        std::filesystem::copy_file(content.Path() / "Resources/Excel/camera.csv",
                                   content.Path() / "Resources/Excel/skin.csv",
                                   std::filesystem::copy_options::overwrite_existing);
        // From here Init reads the damaged copy, while the tables still hold the good read made
        // before the test.
        host::Resources::SetContentRoot(content.Path());

        // Errors name an asset without its extension, so "Excel/ai.csv" is looked for as
        // "Excel/ai".
        std::string name = std::filesystem::path(missing).replace_extension().string();
        try {
            ConfigMgr::Init();
            FAIL() << "Init must not go past a missing asset";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        // The copy's skin table was overwritten with the camera table, which has 2 rows. A count
        // of 28 therefore proves that nothing read before the failure was taken over.
        EXPECT_EQ(ConfigMgr::SkinConfig.Count(), 28);
        EXPECT_EQ(ConfigMgr::ScenesConfig.Count(), 6);
        EXPECT_EQ(ConfigMgr::EventConfig.Count(), 2);
        EXPECT_EQ(ConfigMgr::AiConfig.Count(), 8);
        EXPECT_EQ(ConfigMgr::RwConfig.Count(), 7);
        EXPECT_EQ(ConfigMgr::Names.size(), 4u);
        EXPECT_EQ(ConfigMgr::Titles.size(), 3u);
        EXPECT_EQ(ConfigMgr::BuildingAreas.size(), 3u);
        // Points back to the full content before the temporary folder goes away at the end of the
        // round.
        host::Resources::SetContentRoot(matchtest::FixtureContent());
    }
}

TEST_F(ConfigMgrTest, RobotNamesFollowTheLanguage) {
    struct Case {
        Gulpan::LanguageType language;
        const char* first;
    };
    const Case cases[] = {
        {Gulpan::LanguageType::Chinese, "小明"},
        {Gulpan::LanguageType::English, "Tom"},
        {Gulpan::LanguageType::ChineseTraditional, "張偉"},
    };
    for (const Case& c : cases) {
        // The language is set first because the load picks its list by it. The first name is
        // enough to tell the three lists apart.
        Gulpan::MultiLanguageMgr::LType = c.language;
        ConfigMgr::LoadRobotName();
        // Calling front() on an empty vector is undefined, so an empty list must stop the test
        // here.
        ASSERT_FALSE(ConfigMgr::Names.empty());
        EXPECT_EQ(ConfigMgr::Names.front(), c.first);
    }
}

TEST_F(ConfigMgrTest, TaskTargetFollowsTheCurrentStageOfItsType) {
    struct Case {
        int type;
        int stage;
        std::optional<std::string> target;
    };
    // The fixture holds two type-1 stage-2 rows: the first in file order counts.
    const Case cases[] = {
        {1, 2, "6"}, {1, 1, "3"}, {0, 1, "7"}, {4, 1, "1"}, {1, 3, std::nullopt}, {2, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        // All five types go back to stage 1 first, so a stage left by the previous case cannot be
        // what the lookup finds.
        HoleDataMgr::UserData.CurrRwLevels = {1, 1, 1, 1, 1};
        HoleDataMgr::UserData.CurrRwLevels[static_cast<size_t>(c.type)] = c.stage;
        // A stage without a row, such as type 1 at stage 3, gives no target rather than that of a
        // neighbouring stage.
        EXPECT_EQ(ConfigMgr::GetRwInfoCompleteByType(c.type), c.target)
            << "type " << c.type << " stage " << c.stage;
    }
}

// The profile holds stages for types 0 to 4. The values just outside on both sides must be turned
// away before they are used as an index.
TEST_F(ConfigMgrTest, TaskTargetOfATypeOutsideTheProfileIsNone) {
    EXPECT_EQ(ConfigMgr::GetRwInfoCompleteByType(-1), std::nullopt);
    EXPECT_EQ(ConfigMgr::GetRwInfoCompleteByType(5), std::nullopt);
}

}  // namespace
