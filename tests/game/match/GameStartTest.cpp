/*
 * Checks the daily reset and the whole start-up sequence. The reset is called directly: a date is
 * fixed, the static in-memory profile is changed, and the same profile is read back. The sequence
 * runs through an engine: loading the scene "game" creates a GameStart, its numbered steps run,
 * and the last one requests the scene of the player's map. Tests then compare the start-up report,
 * the log, the list of loaded scenes and the saved file. Content, clock and stored profile must be
 * in place before the launch, because the steps read them while it runs.
 */
#include "game/match/GameStart.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/TimeTools.h"
#include "game/screens/tips/UiTipsPanel.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Scene.h"
#include "host/core/SceneManager.h"
#include "host/platform/Application.h"
#include "host/services/NativeSdk.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::CommonData;
using Gulpan::GameStart;
using Gulpan::HoleDataMgr;
using Gulpan::LocalDateTime;
using Gulpan::TimeTools;
using Gulpan::UserData;

// Runs the reset without an engine, so a failure here points at LoginCount itself and not at the
// order of the start-up steps.
class LoginCountTest : public matchtest::MatchTest {
  protected:
    // The clock has to be fixed before the call, since the reset takes today's day of the month
    // from it.
    static void StartOn(int year, int month, int day) {
        TimeTools::SetNowOverride(LocalDateTime{year, month, day, 10, 0, 0, 0});
        GameStart::LoginCount();
    }

    // A profile in the middle of a day: every daily counter used.
    static void UseEveryDailyCounter(UserData& d) {
        // The plain counters and flags get values that differ from what a reset writes, so one
        // that the reset skips makes a check fail. IsExistLinkReward goes the other way from the
        // flags around it: a new day turns it to true.
        d.GiftCoinCount = d.DoubleCoinAwardCount = 2;
        d.IsExistLinkReward = false;
        d.awardStep = d.TimerCount = d.awardCount = d.freeAwardCount = d.showResultAward = 3;
        d.challengeFreeCount = d.personalFreeCount = d.challengeAdsCount = d.personalAdsCount = 4;
        d.watchChallengeAds = d.watchPersonalAds = d.WuXianJiaSu = true;
        d.awardStep1 = d.awardStep2 = d.awardStep3 = d.awardStep4 = d.awardStep5 = true;
        d.showAdsForMode2 = d.showAdsForMode3 = d.Mode1Times = d.Mode2Times = d.Mode3Times = 1;
        d.CurrRwLevels = {2, 3, 2, 4, 2};
        d.CurrRwLevelsOver = {3, 2, 3, 2, 1};
        // The first entry is the login task's count and is carried over the day, while the other
        // four go back to 0. With one more login day {2, 5, 6, 7, 8} becomes {3, 0, 0, 0, 0}.
        d.CurrRwCompletion = {2, 5, 6, 7, 8};
        // Not daily: must survive the reset.
        d.CurCoin = 420;
        d.PlayGameCount = 17;
        d.niudanCount = 6;
    }
};

TEST_F(LoginCountTest, ANewDayClearsEveryDailyCounter) {
    UserData& d = HoleDataMgr::UserData;
    // The last play was on the 4th, so a start on the 5th is a new day and the total goes from 10
    // to 11.
    d.LoignTime = 4;
    d.LoignCount = 10;
    UseEveryDailyCounter(d);

    StartOn(2024, 6, 5);

    EXPECT_EQ(d.LoignTime, 5);
    EXPECT_EQ(d.LoignCount, 11);
    // A sum of 0 stands for each counter in it being 0, as long as none of them goes negative.
    EXPECT_EQ(d.GiftCoinCount + d.DoubleCoinAwardCount, 0);
    EXPECT_TRUE(d.IsExistLinkReward);
    EXPECT_EQ(d.awardStep + d.TimerCount + d.awardCount + d.freeAwardCount + d.showResultAward, 0);
    EXPECT_EQ(d.challengeFreeCount + d.personalFreeCount + d.challengeAdsCount + d.personalAdsCount, 0);
    EXPECT_FALSE(d.watchChallengeAds || d.watchPersonalAds || d.WuXianJiaSu);
    EXPECT_FALSE(d.awardStep1 || d.awardStep2 || d.awardStep3 || d.awardStep4 || d.awardStep5);
    EXPECT_EQ(d.showAdsForMode2 + d.showAdsForMode3 + d.Mode1Times + d.Mode2Times + d.Mode3Times, 0);
    EXPECT_EQ(d.CurrRwLevels, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(d.CurrRwLevelsOver, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(d.CurrRwCompletion, (std::array<int, 5>{3, 0, 0, 0, 0}));
    EXPECT_TRUE(CommonData::coinAward);
    EXPECT_EQ(d.CurCoin, 420);
    EXPECT_EQ(d.PlayGameCount, 17);
    EXPECT_EQ(d.niudanCount, 6);
}

// The profile remembers only the day number of the last play. A start on 5 July after one on 5
// June compares 5 with 5, so it counts as the same day and changes nothing.
TEST_F(LoginCountTest, TheSameDayOfTheMonthIsNotANewDay) {
    struct Case {
        const char* name;
        int month;  // last play was on the 5th of June
    };
    for (const Case& c : {Case{"same day", 6}, Case{"same day of a later month", 7}}) {
        SCOPED_TRACE(c.name);
        // The profile and coinAward are static and shared by both passes, so each pass starts them
        // afresh. coinAward begins as false because a reset would set it to true.
        HoleDataMgr::UserData = UserData::CreateNew();
        CommonData::coinAward = false;
        UserData& d = HoleDataMgr::UserData;
        d.LoignTime = 5;
        d.LoignCount = 10;
        UseEveryDailyCounter(d);
        // Comparing the whole JSON text also catches a change in a serialised field that this test
        // does not name.
        const std::string before = host::ToCompactJson(d.ToJson());

        StartOn(2024, c.month, 5);

        EXPECT_EQ(host::ToCompactJson(d.ToJson()), before);
        EXPECT_FALSE(CommonData::coinAward);
    }
}

TEST_F(LoginCountTest, AFirstStartCountsTheFirstDay) {
    // A new profile holds 0 as its last day. No day of the month equals 0, so the very first start
    // is a new day whatever the date.
    HoleDataMgr::Init();
    StartOn(2024, 1, 31);
    const UserData& d = HoleDataMgr::UserData;
    EXPECT_EQ(d.LoignCount, 1);
    EXPECT_EQ(d.LoignTime, 31);
    EXPECT_EQ(d.CurrRwCompletion[0], 1);
    EXPECT_TRUE(d.IsExistLinkReward);
}

TEST_F(LoginCountTest, TheLoginTaskStopsAtSevenDaysAndBecomesClaimable) {
    UserData& d = HoleDataMgr::UserData;
    std::vector<int> counts;
    std::vector<int> states;
    // A new day sets the task states to 1, and the login task ends at 2 only when its count has
    // reached 7. Days 8 and 9 still run the reset, but the count stays at 7 and the state at 2.
    for (int day = 1; day <= 9; ++day) {
        StartOn(2024, 3, day);
        counts.push_back(d.CurrRwCompletion[0]);
        states.push_back(d.CurrRwLevelsOver[0]);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 7, 7}));
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(d.CurrRwLevelsOver[1], 1);
}

TEST_F(LoginCountTest, AMapTriedForTheDayIsTakenBackOnTheNextDay) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    // A map on trial sits in the player's list like an owned one, and only tryMapId tells them
    // apart. The next day has to drop it from the list, clear tryMapId and move the player to map
    // 0.
    d.CityList = {{0}, {2}, {3}, {4}};
    d.tryMapId = 3;
    d.CurMapId = 3;

    StartOn(2024, 3, 2);

    std::vector<int> cities;
    for (const auto& c : d.CityList) cities.push_back(c.SkinId);
    EXPECT_EQ(cities, (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(d.tryMapId, 0);
    EXPECT_EQ(d.CurMapId, 0);
}

TEST_F(LoginCountTest, CountersAtTheIntLimitStayThereInsteadOfWrapping) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    // Adding 1 to the largest int is undefined behaviour in C++, so the limit must be checked
    // before the sum. The login task has a lower limit of its own, and a stored value above 7
    // comes down to 7.
    d.LoignCount = std::numeric_limits<int>::max();
    d.CurrRwCompletion[0] = std::numeric_limits<int>::max();

    StartOn(2024, 3, 2);

    EXPECT_EQ(d.LoignCount, std::numeric_limits<int>::max());
    EXPECT_EQ(d.CurrRwCompletion[0], 7);
    EXPECT_EQ(d.CurrRwLevelsOver[0], 2);
}

TEST_F(LoginCountTest, ANewDaySaysSoInTheLog) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    d.LoignCount = 41;
    StartOn(2024, 3, 2);
    EXPECT_EQ(log_.Count("daily reset: day 2, login day 42"), 1);
    // The first call has already stored day 2, so this one finds the same day and must not add a
    // second line.
    StartOn(2024, 3, 2);
    EXPECT_EQ(log_.Count("daily reset"), 1);
}

TEST_F(LoginCountTest, WithoutATriedMapThePlayerStaysOnTheirMap) {
    UserData& d = HoleDataMgr::UserData;
    d.LoignTime = 1;
    // Map 3 is the current map but not on trial. The reset must go by tryMapId and not by
    // CurMapId, or a player would lose an owned map overnight.
    d.CityList = {{0}, {3}};
    d.CurMapId = 3;

    StartOn(2024, 3, 2);

    EXPECT_EQ(d.CityList.size(), 2u);
    EXPECT_EQ(d.CurMapId, 3);
}

// ---- the start-up sequence as a whole, in an engine, from the start scene to the map's scene

// The start scene holds the bootstrap object; the map scenes are empty. Records each load.
class StartUpScenes : public host::SceneLoader {
  public:
    // The fixture owns the list and the loader keeps a plain pointer to it, so no scene may be
    // loaded once the list is gone.
    explicit StartUpScenes(std::vector<std::string>* loaded) : loaded_(loaded) {}
    bool Exists(const std::string& name) const override {
        // The scenes table is keyed by map id, so the name is turned back into an id first. It is
        // looked up on each call because the table is empty until the configuration step has
        // filled it.
        return name == "game" || Gulpan::ConfigMgr::ScenesConfig.ContainsKey(MapIdOf(name));
    }
    bool Populate(host::Scene&, const std::string& name) override {
        loaded_->push_back(name);
        // Only the start scene gets a GameStart, so loading a map scene cannot set off the
        // sequence again.
        if (name == "game") host::GameObject::Create("GameRoot")->AddComponent<GameStart>();
        return true;
    }

  private:
    static std::string MapIdOf(const std::string& scene) {
        // Column 0 holds the map id and column 1 the scene name: "City" gives "0". Short rows are
        // skipped, so column 1 is never read where it does not exist.
        for (const auto& row : Gulpan::ConfigMgr::ScenesConfig)
            if (row.size() > 1 && row[1] == scene) return row[0];
        // No map has this id, so Exists answers false for an unknown name.
        return "-";
    }
    std::vector<std::string>* loaded_;
};

// Launches the start scene in a real engine. The content_ folder is the test's own, so assets can
// be removed or added there without touching the shared fixture content.
class StartUpTest : public matchtest::MatchTest {
  protected:
    void SetUp() override {
        // The base set-up goes first so that the clearing below has the last word.
        MatchTest::SetUp();
        // What a fresh process has: no tables, no frame-rate target, the default language.
        for (Gulpan::CsvTable* table : {&Gulpan::ConfigMgr::ScoreConfig, &Gulpan::ConfigMgr::SkinConfig,
                                        &Gulpan::ConfigMgr::ScenesConfig, &Gulpan::ConfigMgr::AiConfig,
                                        &Gulpan::MultiLanguageMgr::_languageConfig})
            *table = Gulpan::CsvTable();
        Gulpan::ConfigMgr::Names.clear();
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        host::Application::SetTargetFrameRate(-1);
        host::Application::SetRunInBackground(false);
        engine_.SetSceneLoader(std::make_unique<StartUpScenes>(&loaded_));
    }
    void TearDown() override {
        // These settings belong to the process and not to the engine. A start-up leaves 60 frames
        // and background running behind, which the next test would inherit.
        host::Application::SetTargetFrameRate(-1);
        host::Application::SetRunInBackground(false);
        MatchTest::TearDown();
    }

    // Loads the start scene as the host does at launch, then runs one frame so that a
    // requested scene load happens.
    void Launch() {
        // A fatal assertion in a helper leaves only the helper and not the calling test, so the
        // tests check LastStartUp themselves.
        ASSERT_TRUE(engine_.LoadSceneNow("game"));
        engine_.Step(1.0f / 60.0f);
    }

    // Index of the first captured line holding the fragment, or -1.
    int LineOf(const std::string& fragment) const {
        const auto lines = log_.Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
        // As -1 is smaller than any real index, a test that compares positions must first assert
        // that the earlier line was found.
        return -1;
    }

    // A copy of the fixture content without one asset, as the resources root.
    void UseContentWithout(const std::string& asset) {
        // This copy throws on a file that already exists, so a test that calls the helper twice
        // has to empty the folder in between.
        std::filesystem::copy(matchtest::FixtureContent(), content_.Path(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(content_.Path() / "Resources" / asset);
        host::Resources::SetContentRoot(content_.Path());
    }

    // The profile file of a player who last played with this profile.
    void StoreProfile(const UserData& data) {
        // Save writes the in-memory profile, so the data has to be put there first. It also stays
        // there after the save.
        HoleDataMgr::UserData = data;
        ASSERT_TRUE(HoleDataMgr::Save());
    }

    host::Engine engine_;
    std::vector<std::string> loaded_;
    matchtest::TempFolder content_;
};

TEST_F(StartUpTest, AFirstStartRunsEveryStepInOrderAndEndsOnTheProfilesMap) {
    // The first step reads the language, so the override must precede the launch. SetUp left the
    // language at Chinese, and an English name at the front of the list shows that the step chose
    // anew.
    host::Application::SetSystemLanguageOverride(host::SystemLanguage::English);
    TimeTools::SetNowOverride(LocalDateTime{2024, 6, 5, 10, 0, 0, 0});

    Launch();

    const GameStart::StartUpReport& report = GameStart::LastStartUp();
    EXPECT_TRUE(report.ran);
    EXPECT_TRUE(report.completed) << report.stepName << ": " << report.error;
    // 1 before 2: the robot names follow the language the localisation step picked.
    ASSERT_FALSE(Gulpan::ConfigMgr::Names.empty());
    EXPECT_EQ(Gulpan::ConfigMgr::Names.front(), "Tom");
    // 2 before 3: the new profile has one best score per row of the scenes table.
    EXPECT_EQ(HoleDataMgr::UserData.MaxScoreScene.size(), 6u);
    // 3 before 11: the new profile was saved before the daily reset changed it in memory.
    std::optional<host::OrderedJson> file = matchtest::ReadProfileFile(DataFolder() / "HoleData.txt");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["LoignCount"], 0);
    EXPECT_EQ(HoleDataMgr::UserData.LoignCount, 1);
    EXPECT_EQ(HoleDataMgr::UserData.LoignTime, 5);
    // 4.
    EXPECT_EQ(host::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(host::Application::RunInBackground());
    // 10 before 11.
    ASSERT_GE(LineOf("GameStart Init"), 0);
    EXPECT_LT(LineOf("GameStart Init"), LineOf("daily reset"));
    // 14 last: the scene of map 0 replaced the start scene.
    EXPECT_EQ(CommonData::SceneName, "City");
    EXPECT_EQ(loaded_, (std::vector<std::string>{"game", "City"}));
    EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "City");
}

TEST_F(StartUpTest, StartUpAsksForTheAdsConfigurationAndThePlayerIdAndReportsTheLastScreen) {
    host::NativeSdk::Reset();
    // The answers are scripted after the reset and before the launch that asks for them. The value
    // 1 must come out as AdsType::Normal.
    host::NativeSdk::Scripted().adsConfig = 1;
    host::NativeSdk::Scripted().userId = "p-7";
    Gulpan::SDKManager::ResetForTests();
    Gulpan::AdsManager::ResetForTests();
    UserData stored = UserData::CreateNew();
    stored.lastOperate = "last_skin";
    StoreProfile(stored);

    Launch();
    EXPECT_TRUE(GameStart::LastStartUp().completed) << GameStart::LastStartUp().stepName;
    EXPECT_EQ(Gulpan::AdsManager::Instance()->adsType, Gulpan::AdsType::Normal);
    EXPECT_EQ(host::NativeSdk::Recorded().userIdRequests, 1);
    // The request is counted during the launch, but the answer travels to a receiver, so another
    // frame runs before the id is read.
    engine_.Step(1.0f / 60.0f);
    EXPECT_EQ(Gulpan::SDKManager::Instance()->UserId(), "p-7") << "the native answer reached the receiver";
    // The event is named after the stored lastOperate, so finding it on the first line shows that
    // the profile was loaded before the report was made.
    std::ifstream analytics(host::NativeSdk::AnalyticsPath());
    std::string line;
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_NE(line.find(R"("event":"last_skin")"), std::string::npos) << line;
    host::NativeSdk::Reset();
}

TEST_F(StartUpTest, ANewDayTakesBackTheTriedMapAndMapZerosSceneLoads) {
    struct Case {
        const char* name;
        int day;
        const char* scene;
    };
    // Tried map 3 since the 1st: the same day keeps it, the next day goes back to map 0.
    for (const Case& c : {Case{"same day", 1, "Changan"}, Case{"next day", 2, "City"}}) {
        SCOPED_TRACE(c.name);
        // SetUp emptied the tables, and a new profile takes the length of its score list from the
        // scenes table, so the table is loaded before CreateNew.
        Gulpan::ConfigMgr::Init();
        UserData tried = UserData::CreateNew();
        tried.LoignTime = 1;
        tried.tryMapId = 3;
        tried.CurMapId = 3;
        tried.CityList = {{0}, {3}};
        StoreProfile(tried);
        loaded_.clear();
        // With 1 as the stored day, day 1 keeps map 3 and its scene Changan loads. Day 2 drops the
        // map before the last step picks a scene, so City loads.
        TimeTools::SetNowOverride(LocalDateTime{2024, 6, c.day, 10, 0, 0, 0});

        Launch();

        EXPECT_TRUE(GameStart::LastStartUp().completed);
        EXPECT_EQ(loaded_, (std::vector<std::string>{"game", c.scene}));
        EXPECT_EQ(HoleDataMgr::UserData.IsBuyCity(3), c.day == 1);
    }
}

TEST_F(StartUpTest, AFailingStepStopsTheSequenceAndIsNamed) {
    struct Case {
        const char* missing;  // asset removed from the content
        int step;
        const char* stepName;
    };
    // Each case removes a file that its step needs. Without the second one, step 1 still passes
    // and step 2 is the one reported.
    const Case cases[] = {
        {"Excel/language.csv", 1, "MultiLanguageMgr.Init"},
        {"Excel/ai.csv", 2, "ConfigMgr.Init"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // The folder is emptied between the cases, or the copy would meet the files of the first.
        // remove_all deletes the folder itself too, so it is created again.
        std::filesystem::remove_all(content_.Path());
        std::filesystem::create_directories(content_.Path());
        UseContentWithout(c.missing);
        // Loads and log lines pile up over launches, and the exact counts below are meant for this
        // pass alone.
        loaded_.clear();
        log_.Clear();

        Launch();

        const GameStart::StartUpReport& report = GameStart::LastStartUp();
        EXPECT_TRUE(report.ran);
        EXPECT_FALSE(report.completed);
        EXPECT_EQ(report.step, c.step);
        EXPECT_EQ(report.stepName, c.stepName);
        EXPECT_EQ(log_.Count("stopped at step " + std::to_string(c.step) + " (" + c.stepName + ")"), 1);
        // Nothing after it ran: no profile, no frame rate, no daily reset, no map scene.
        EXPECT_FALSE(std::filesystem::exists(DataFolder() / "HoleData.txt"));
        // SetUp put -1 here and step 4 would have turned it into 60.
        EXPECT_EQ(host::Application::TargetFrameRate(), -1);
        EXPECT_EQ(log_.Count("GameStart Init"), 0);
        EXPECT_EQ(loaded_, (std::vector<std::string>{"game"}));
    }
}

TEST_F(StartUpTest, AMapWithoutASceneRowStopsAtTheLastStep) {
    Gulpan::ConfigMgr::Init();
    UserData lost = UserData::CreateNew();
    // Map 9 has no row in the scenes table. The stored day equals the date set below, so the daily
    // reset leaves the profile alone and the last step meets map 9 as stored.
    lost.CurMapId = 9;
    lost.LoignTime = 5;
    StoreProfile(lost);
    TimeTools::SetNowOverride(LocalDateTime{2024, 6, 5, 10, 0, 0, 0});

    Launch();

    const GameStart::StartUpReport& report = GameStart::LastStartUp();
    EXPECT_FALSE(report.completed);
    EXPECT_EQ(report.step, 14);
    EXPECT_NE(report.error.find("map 9"), std::string::npos) << report.error;
    EXPECT_EQ(loaded_, (std::vector<std::string>{"game"}));
}

// ---- steps 5, 12 and 13: the UI layers, the main menu and the tips layer

// The panel a layer caches under a name, or nullptr.
NembraEngine::UiPanel* Cached(NembraEngine::UiPanel* layer, const std::string& name) {
    // A missing layer gives the same answer as a missing panel, so a test that needs to tell them
    // apart asserts the layer first.
    if (!layer) return nullptr;
    for (const auto& [cachedName, panel] : layer->CachedPanels())
        if (cachedName == name) return panel;
    return nullptr;
}

TEST_F(StartUpTest, WithoutTheMenusPrefabTheStartUpSaysSoOnceAndStillReachesTheMap) {
    // The fixture content has no screens at all.
    Launch();

    // A missing menu prefab is logged and passed over, while a missing table stops the sequence.
    EXPECT_TRUE(GameStart::LastStartUp().completed) << GameStart::LastStartUp().stepName;
    EXPECT_EQ(log_.Count("no screen UI/UiMenu/UiMenuPanel"), 1);
    EXPECT_EQ(loaded_, (std::vector<std::string>{"game", "City"}));
    // The layers are there, at the portrait reference size; the menu is not, not even empty.
    EXPECT_EQ(NembraEngine::UiManager::Size(), host::Vector2(720, 1280));
    ASSERT_NE(NembraEngine::PanelRoot::WinPanel(), nullptr);
    EXPECT_EQ(Cached(NembraEngine::PanelRoot::WinPanel(), "UiMenuPanel"), nullptr);
    // The tips layer's manager needs no prefab.
    NembraEngine::UiPanel* tips = Cached(NembraEngine::PanelRoot::TipsPanel(), "UiTipsPanel");
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->gameObject()->activeSelf());
    EXPECT_NE(dynamic_cast<Gulpan::UiTipsPanel*>(tips), nullptr) << "the layer's manager class";
}

TEST_F(StartUpTest, TheMenuOpensShownOnTheWindowLayerAndARepeatedStartUpShowsTheSameOneAgain) {
    Gulpan::RegisterGameComponents();
    std::filesystem::copy(matchtest::FixtureContent(), content_.Path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(content_.Path() / "Resources/UI/UiMenu");
    // The stream is a temporary that closes at the end of this statement, so the whole prefab is
    // on disk before the launch reads it.
    std::ofstream(content_.Path() / "Resources/UI/UiMenu/UiMenuPanel.json")
        << R"({"rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": [{"type": "UiPanel"}],
               "children": [{"name": "Btn_Start", "components": [{"type": "Image"}, {"type": "Button"}]}]})";
    host::Resources::SetContentRoot(content_.Path());

    Launch();

    ASSERT_TRUE(GameStart::LastStartUp().completed) << GameStart::LastStartUp().error;
    EXPECT_EQ(log_.Count("no screen"), 0);
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::WinPanel();
    NembraEngine::UiPanel* menu = Cached(layer, "UiMenuPanel");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->gameObject()->activeInHierarchy());
    EXPECT_EQ(menu->ResPath(), "UI/UiMenu/UiMenuPanel");
    EXPECT_EQ(menu->transform()->parent(), layer->transform());
    EXPECT_NE(menu->gameObject()->transform()->Find("Btn_Start"), nullptr) << "the prefab's tree was loaded";
    // The menu and tips live past the map's scene.
    EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "City");

    // Back to the menu after a match: the start scene again finds the cached, hidden menu.
    menu->Hide();
    // Panels outlive a change of scene, so pointers taken after the first launch can be compared
    // after the second. Equal pointers mean that the cached panel was shown again and not built
    // anew.
    NembraEngine::UiPanel* tips = Cached(NembraEngine::PanelRoot::TipsPanel(), "UiTipsPanel");
    Launch();
    ASSERT_TRUE(GameStart::LastStartUp().completed);
    EXPECT_EQ(Cached(layer, "UiMenuPanel"), menu);
    EXPECT_TRUE(menu->gameObject()->activeInHierarchy());
    EXPECT_EQ(layer->CachedPanels().size(), 1u) << "no second menu";
    EXPECT_EQ(Cached(NembraEngine::PanelRoot::TipsPanel(), "UiTipsPanel"), tips);
    EXPECT_EQ(NembraEngine::UiManager::Size(), host::Vector2(720, 1280));
}

TEST_F(StartUpTest, AReturnToTheMenuKeepsWhatWasPaidSinceTheMenusLastSave) {
    TimeTools::SetNowOverride(LocalDateTime{2024, 6, 5, 10, 0, 0, 0});
    Launch();
    ASSERT_TRUE(GameStart::LastStartUp().completed);
    // The starting amounts are read from the launched profile, so the checks depend only on what
    // is added below and not on the amounts a new profile holds.
    const int coins = HoleDataMgr::UserData.CurCoin;
    const int played = HoleDataMgr::UserData.PlayGameCount;
    // A settlement pays into memory and the player leaves before the next save.
    HoleDataMgr::UserData.CurCoin += 77;
    HoleDataMgr::UserData.PlayGameCount += 1;

    // The second launch goes through the profile step again while the file still holds the older
    // amounts. It must not load them over the newer ones in memory; afterwards both memory and
    // file hold the 77 extra coins.
    Launch();

    ASSERT_TRUE(GameStart::LastStartUp().completed);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, coins + 77);
    EXPECT_EQ(HoleDataMgr::UserData.PlayGameCount, played + 1);
    std::optional<host::OrderedJson> file = matchtest::ReadProfileFile(DataFolder() / "HoleData.txt");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ((*file)["CurCoin"], coins + 77);
}

}  // namespace
