/*
 * Checks how the device's language selects the texts and robot names, and what GetText gives when
 * a text is absent. LType is static and serves Init as both input and output: a device language
 * without texts of its own leaves the earlier value standing. The set-up of MatchTest puts it back
 * to Chinese and reads the tables again before each test.
 */
#include "game/match/MultiLanguageMgr.h"

#include <gtest/gtest.h>

#include <string>

#include "game/match/ConfigMgr.h"
#include "host/platform/Application.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::LanguageType;
using Gulpan::MultiLanguageMgr;
using host::SystemLanguage;

class MultiLanguageMgrTest : public matchtest::MatchTest {};

// One run of Init: LType is set to before, the device reports device, and Init has to leave LType
// at after. The two strings come from the fixture tables.
struct LanguageCase {
    const char* name;
    LanguageType before;
    SystemLanguage device;
    LanguageType after;
    const char* text;       // text 10001
    const char* robotName;  // first robot name
};

// WithParamInterface adds only the parameter, so the cases keep the set-up inherited from
// MatchTest.
class LanguageFallback : public MultiLanguageMgrTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageFallback, PicksTheTextsAndRobotNamesOfTheDevicesLanguage) {
    const LanguageCase& c = GetParam();
    MultiLanguageMgr::LType = c.before;
    host::Application::SetSystemLanguageOverride(c.device);

    MultiLanguageMgr::Init("Excel/language");
    // The set-up has already read the names for Chinese, so they are read again once Init has
    // settled the language.
    Gulpan::ConfigMgr::Init();

    EXPECT_EQ(MultiLanguageMgr::LType, c.after);
    EXPECT_EQ(MultiLanguageMgr::GetText(10001), c.text);
    EXPECT_EQ(Gulpan::ConfigMgr::Names.front(), c.robotName);
}

// The first three cases switch the language, the other four fall back. Unknown after English stays
// English, which shows that the fallback keeps the earlier language and does not return to
// Chinese.
INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageFallback,
    ::testing::Values(LanguageCase{"Chinese", LanguageType::English, SystemLanguage::Chinese,
                                   LanguageType::Chinese, "开始游戏", "小明"},
                      LanguageCase{"English", LanguageType::Chinese, SystemLanguage::English,
                                   LanguageType::English, "Start", "Tom"},
                      LanguageCase{"Traditional", LanguageType::Chinese, SystemLanguage::ChineseTraditional,
                                   LanguageType::ChineseTraditional, "開始遊戲", "張偉"},
                      LanguageCase{"JapaneseKeepsChinese", LanguageType::Chinese, SystemLanguage::Japanese,
                                   LanguageType::Chinese, "开始游戏", "小明"},
                      LanguageCase{"SimplifiedAsSuchKeepsChinese", LanguageType::Chinese,
                                   SystemLanguage::ChineseSimplified, LanguageType::Chinese, "开始游戏",
                                   "小明"},
                      LanguageCase{"UnknownKeepsAnEarlierEnglish", LanguageType::English,
                                   SystemLanguage::Unknown, LanguageType::English, "Start", "Tom"},
                      LanguageCase{"OtherKeepsAnEarlierTraditional", LanguageType::ChineseTraditional,
                                   SystemLanguage::Other, LanguageType::ChineseTraditional, "開始遊戲",
                                   "張偉"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(MultiLanguageMgrTest, AMissingTextIdIsTheEmptyText) {
    EXPECT_EQ(MultiLanguageMgr::GetText(99999), "");
    EXPECT_EQ(MultiLanguageMgr::GetText(-1), "");
}

TEST_F(MultiLanguageMgrTest, TextsComeFromTheColumnOfTheLanguage) {
    // There is no second Init here: GetText picks the column by LType at the time of the call.
    MultiLanguageMgr::LType = LanguageType::ChineseTraditional;
    EXPECT_EQ(MultiLanguageMgr::GetText(10002), "皮膚");
    MultiLanguageMgr::LType = LanguageType::English;
    EXPECT_EQ(MultiLanguageMgr::GetText(11101), "Log in 3 days");
}

TEST_F(MultiLanguageMgrTest, ARowWithoutTheLanguagesColumnGivesTheEmptyTextAndOneError) {
    // Row 12 holds its id and a single text, so it ends before the English column.
    MultiLanguageMgr::_languageConfig = Gulpan::CSVHelper::Parse("h\nh\n12,只有中文\n");
    MultiLanguageMgr::LType = LanguageType::English;
    EXPECT_EQ(MultiLanguageMgr::GetText(12), "");
    EXPECT_EQ(log_.Count("text 12"), 1);
}

}  // namespace
