// The settlement screen from the shipped prefab, tables and texts, over holes with chosen
// scores on a stepped clock: what each mode pays into the profile, the multiplier video, the
// way back to the menu and the replay, checked on the profile, the analytics log and the
// screen's labels. A profile file is never written by it.
#include "game/ads/AdServicesReset.h"
#include "game/screens/settlement/UiSettlementPanel.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/HoleWorld.h"
#include "game/match/LayerMgr.h"
#include "game/match/Player.h"
#include "game/screens/ScreenComponents.h"
#include "game/screens/menu/ComingSoonPanels.h"
#include "game/screens/settlement/UiSettlementMediator.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "host/core/RectTransform.h"
#include "host/core/Scene.h"
#include "host/core/SceneLoader.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Screen.h"
#include "host/platform/TempFolder.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Graphic.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "support/AnalyticsLines.h"

using namespace Gulpan;
using NembraEngine::PanelRoot;

namespace {

using TempFolder = platformtest::TempFolder;

// Scenes load as empty ones; the names asked for are kept.
class RecordingLoader : public host::SceneLoader {
  public:
    // The list belongs to the fixture. The loader appends through the pointer, so a test can still
    // read the names after the engine has taken ownership of the loader.
    explicit RecordingLoader(std::vector<std::string>* loaded) : loaded_(loaded) {}
    bool Exists(const std::string&) const override { return true; }
    // Reports success without adding an object, so a scene change runs its course and leaves
    // nothing in the new scene.
    bool Populate(host::Scene&, const std::string& name) override {
        loaded_->push_back(name);
        return true;
    }

  private:
    std::vector<std::string>* loaded_;
};

// Global because the listener is a plain function with no fixture to write to. The fixture's
// constructor empties it, so starts from one test do not show up in the next.
std::vector<int> g_gameStarts;
void OnGameStart(int mode) {
    g_gameStarts.push_back(mode);
}

// The common flow is to put holes with chosen scores into the world, call Open(mode), which
// settles the match, and compare the profile, labels and analytics. Tap or Close then ends the
// screen. Much of the state touched is static (profile, CommonData, listeners, scripted videos),
// so values a test depends on are set before Open.
class SettlementTest : public holetest::HoleWorld {
  protected:
    // The data path is set before the prefs are reloaded, so they come from this test's own
    // folder. The component types are registered before a panel is built from a prefab. The
    // language is fixed to Chinese because the expected label texts are Chinese.
    SettlementTest() {
        host::Application::SetPersistentDataPath(data_.path());
        host::PlayerPrefs::Reload();
        host::Application::SetSystemLanguageOverride(host::SystemLanguage::Chinese);
        host::RegisterUiComponents();
        RegisterScreenComponents();
        adstest::ResetAdServices();
        engine.SetSceneLoader(std::make_unique<RecordingLoader>(&loadedScenes_));
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        // The classic rows show this name for the player's hole, and one test gives a robot the
        // same name on purpose.
        Profile().UserName = "小明";
        g_gameStarts.clear();
        NembraEngine::EventControl::AddListener(nullptr, "GameStart",
                                                NembraEngine::EventHandler::Function(&OnGameStart));
    }
    // Undoes what outlives the fixture object: the listener, the scene singletons, the fixed UI
    // size, the scripted videos and SDK answers, and the language override. A leftover would
    // change the results of tests that run later in the same process.
    ~SettlementTest() override {
        NembraEngine::EventControl::RemvoeListener(nullptr, "GameStart",
                                                   NembraEngine::EventHandler::Function(&OnGameStart));
        NembraEngine::SceneSingletonBuffer::Clear();
        NembraEngine::UiManager::FixedSize = {0, 0};
        RewardedVideo::Clear();
        host::PlatformServices::Reset();
        host::NativeSdk::Reset();
        host::Application::SetSystemLanguageOverride(std::nullopt);
    }

    // A reference to the static profile the screen pays into, so tests both prepare it and read
    // the payout through this.
    static UserData& Profile() { return HoleDataMgr::UserData; }

    Player* MakePlayer(int score, int skin = 0) {
        Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
        player->ChangeSkin(skin);
        player->Score = score;
        return player;
    }
    Robot* MakeRobot(const std::string& name, int score, int skin) {
        ++robots_;
        // The counter is raised first, so the first robot gets layer 12 and x = 10, the seventh
        // layer 18, the eighth layer 11, and the ninth layer 12 again. The growing x keeps the
        // holes apart from each other and from the player at 0.
        Robot* robot =
            MakeHole<Robot>("Robot:" + name, 11 + robots_ % 8, {10.0f * static_cast<float>(robots_), 0, 0});
        robot->PlayerName = name;
        robot->ChangeSkin(skin);
        robot->Score = score;
        return robot;
    }
    // The player at place `place` among `holes` holes: robots above score higher, below lower.
    Player* RankedField(int holes, int place, int playerScore) {
        // RankedField(7, 3, 850) gives 1050 and 950 above the player, then 810, 800, 790 and 780
        // below. The step down uses the place number itself, so place 4 is 40 points lower and not
        // 10.
        for (int i = 1; i < place; ++i)
            MakeRobot("高手" + std::to_string(i), playerScore + 100 * (place - i), i);
        Player* player = MakePlayer(playerScore);
        for (int i = place + 1; i <= holes; ++i)
            MakeRobot("新手" + std::to_string(i), playerScore - 10 * i, i % 20);
        return player;
    }

    // Created as the HUD creates it (by path, as a plain panel), then shown and started.
    UiSettlementPanel* Open(int mode, bool show = true) {
        // The mode is set before the panel exists, because the settlement pays according to the
        // current mode.
        CommonData::SetGameMode(mode);
        NembraEngine::UiPanel* panel = PanelRoot::WinPanel()->NewChildPanel<NembraEngine::UiPanel>(
            UiSettlementPanel::kResPath, NembraEngine::LoadType::Resources, {});
        // The panel is created as a plain UiPanel, so the cast also checks that the prefab carries
        // the settlement class. Null is returned if it does not.
        auto* settlement = dynamic_cast<UiSettlementPanel*>(panel);
        // With show = false the caller gets the hidden panel and can change its labels before
        // calling Show itself.
        if (settlement && show) {
            settlement->Show();
            Frames(1);
        }
        return settlement;
    }
    // The frame after the close lets the removal finish before a test opens the next settlement
    // under the same root.
    void Close(UiSettlementPanel* panel) {
        panel->CloseImmediate(false);
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(holetest::kFrame);
    }
    // Waits for the buttons' grow-in first: a button at scale 0 cannot be hit.
    void Tap(host::Component* target) {
        Frames(40);
        // A failed ASSERT leaves this helper only. The calling test goes on, so its later checks
        // can fail as a consequence.
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->gameObject()->activeInHierarchy()) << target->gameObject()->name();
        // The press is aimed at the centre of the button's screen rectangle and goes through the
        // input system, so a covered, hidden or zero-sized button is not pressed. Tests that want
        // the bare handler use Press or BtnClick instead.
        const host::Rect r = host::ui::ScreenRect(*host::RectTransform::Of(target->gameObject()));
        const host::Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
        engine.Get<host::InputSystem>()->Play(
            {{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }
    // A rewarded video that ends at once with this outcome when asked for.
    static void AnswerVideos(host::PlatformServices::Outcome outcome) {
        // The X2 offer asks for the first key and the X5 offer for the second, so scripting both
        // covers whichever one the match shows.
        for (const char* key : {"jianglifanbei", "sibeijiangli"})
            host::PlatformServices::ScriptAnswer(key, {outcome, 0.0f, {}});
    }

    static host::Text* Label(UiSettlementPanel* panel, const std::string& name) {
        host::Transform* tr = NembraEngine::ObjectExtend::GetChildByName(panel->transform(), name);
        return tr ? tr->gameObject()->GetComponent<host::Text>() : nullptr;
    }
    // A missing label yields a text that names it, so the comparison fails with a readable message
    // instead of a null access.
    static std::string LabelText(UiSettlementPanel* panel, const std::string& name) {
        host::Text* t = Label(panel, name);
        return t ? t->text : "(missing " + name + ")";
    }
    // Looks at the object's own flag and not at its parents. A label inside a hidden mode group
    // can therefore count as shown, which is why the groups are checked separately.
    static bool Shown(host::Component* c) { return c && c->gameObject()->activeSelf(); }
    static bool Shown(host::GameObject* o) { return o && o->activeSelf(); }

    // Analytics lines as "event" or "event(arg,arg)".
    static std::vector<std::string> Analytics() {
        std::vector<std::string> out;
        for (auto json : testsupport::AnalyticsLines()) {
            std::string entry = json["event"].get<std::string>();
            const auto& args = json["args"];
            // An event without arguments stays a bare name such as "show_2reward". With the
            // arguments 1 and 3, EventResult becomes "EventResult(1,3)".
            if (!args.empty()) {
                entry += "(";
                for (size_t i = 0; i < args.size(); ++i) {
                    if (i) entry += ",";
                    // Strings are taken as they are, because dump() would put quotation marks
                    // around them.
                    entry += args[i].is_string() ? args[i].get<std::string>() : args[i].dump();
                }
                entry += ")";
            }
            out.push_back(entry);
        }
        return out;
    }
    // Compares whole entries, so "RankResult(1)" does not also count "RankResult(10)".
    static int CountOf(const std::vector<std::string>& lines, const std::string& entry) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), entry));
    }

    // The profile would be saved inside the temporary data folder, so the file's absence shows
    // that settling changed the profile in memory only.
    bool ProfileFileWritten() const { return std::filesystem::exists(data_.path() / "HoleData.txt"); }

    TempFolder data_;
    std::vector<std::string> loadedScenes_;
    int robots_ = 0;
};

// --- classic -------------------------------------------------------------------------------

struct ClassicCase {
    const char* what;
    int place;
    int score;
    bool buff;
    // The skin whose bonus should count. With trySkin it goes into tryUsingSkinId and the
    // profile's own skin stays 0, so a payout taken from the profile's skin would miss the bonus.
    int skin;
    bool trySkin;
    int coins;  // paid in all
    int exp;
    const char* band;
};

class ClassicPayout : public SettlementTest, public ::testing::WithParamInterface<ClassicCase> {};

TEST_P(ClassicPayout, PaysTheRowOfThePlaceWithEveryMultiplierAndRecordsTheResult) {
    const ClassicCase& c = GetParam();
    Profile().CurSkin = c.trySkin ? 0 : c.skin;
    CommonData::IsTryUsingSkin = c.trySkin;
    CommonData::tryUsingSkinId = c.trySkin ? c.skin : 0;
    CommonData::awardAdd = c.buff;
    // Nonzero starting values show that the payout is added and not assigned. The win count of 2
    // separates the two outcomes: first place makes it 3, while another place resets it to 0.
    Profile().CurCoin = 100;
    Profile().CurExp = 5;
    Profile().WinCount = 2;
    RankedField(7, c.place, c.score);

    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);

    EXPECT_EQ(Profile().CurCoin, 100 + c.coins);
    EXPECT_EQ(Profile().CurExp, 5 + c.exp);
    EXPECT_EQ(Profile().LastRank, c.place);
    EXPECT_EQ(Profile().WinCount, c.place == 1 ? 3 : 0);
    EXPECT_EQ(Profile().FirstClaModel, c.place == 1 ? 1 : 0);
    EXPECT_EQ(Profile().PlayGameCount, 1);
    // The best score is kept per map, and these matches run on map 0.
    EXPECT_EQ(Profile().GetMaxScore(0), c.score);
    EXPECT_EQ(Profile().lastOperate, "last_gameover");
    EXPECT_EQ(CommonData::awardAddPlayCount, c.buff ? 1 : 0);
    // The titles of the places lie in a row in the text table, so third place reads text 50003.
    EXPECT_EQ(LabelText(panel, "Lab_Title"), MultiLanguageMgr::GetText(50000 + c.place));
    // The label shows the amount after the multipliers, the same number that reached the profile.
    EXPECT_EQ(LabelText(panel, "Lab_Glod"), "+" + std::to_string(c.coins) + "金币");
    EXPECT_EQ(LabelText(panel, "Lab_Xing"), "+" + std::to_string(c.exp) + "经验");
    EXPECT_EQ(Profile().GameModel, 1);

    const auto lines = Analytics();
    const std::string place = std::to_string(c.place);
    // The whole log is compared, so an extra event, a missing one or a changed order fails as
    // well.
    EXPECT_EQ(lines, (std::vector<std::string>{"show_classic", "play_map1", "EventResult(1," + place + ")",
                                               "RankResult(" + place + ")", c.band, "show_2reward"}));
    EXPECT_FALSE(ProfileFileWritten());
}

// Each factor is 1.5 and the fraction is dropped after it: 75 x 1.5 = 112.5 becomes 112, and 112 x
// 1.5 = 168. Skin 23 lifts the coins only, so the experience of the first case goes 40, 60, 90
// with one factor fewer.
INSTANTIATE_TEST_SUITE_P(
    Places, ClassicPayout,
    ::testing::Values(
        // Row 1 pays 40 exp and 50 coins: coins 50 -> 75 (skin 23) -> 112 (buff) -> 168.
        ClassicCase{"FirstWithBuffAndSkin23", 1, 1200, true, 23, false, 168, 90, "score_1000"},
        ClassicCase{"FirstPlain", 1, 1200, false, 0, false, 75, 60, "score_1000"},
        // Row 3: 26 exp, 32 coins.
        ClassicCase{"Third", 3, 850, false, 0, false, 48, 39, "score_800"},
        // Row 2: 32 exp, 40 coins; skin 24 lifts the experience only: 32 -> 48 -> 72 -> 108.
        ClassicCase{"SecondWithSkin24AndBuff", 2, 640, true, 24, false, 90, 108, "score_600"},
        // A skin being tried counts instead of the one in use.
        ClassicCase{"SeventhTryingSkin25", 7, 99, false, 25, true, 27, 15, "score_0"}),
    [](const ::testing::TestParamInfo<ClassicCase>& p) { return std::string(p.param.what); });

// A threshold belongs to the band it opens, so 1000 is already score_1000 while 999 is still
// score_900. Both sides of several thresholds are tried.
TEST_F(SettlementTest, ClassicScoreBandsFollowTheirThresholds) {
    const std::pair<int, const char*> bands[] = {{1000, "score_1000"}, {999, "score_900"}, {900, "score_900"},
                                                 {899, "score_800"},   {800, "score_800"}, {600, "score_600"},
                                                 {599, "score_300"},   {300, "score_300"}, {100, "score_100"},
                                                 {99, "score_0"},      {0, "score_0"}};
    Player* player = MakePlayer(0);
    for (auto [score, band] : bands) {
        // Starts a fresh log, so the counts below belong to this score alone.
        std::filesystem::remove(host::NativeSdk::AnalyticsPath());
        player->Score = score;
        // With ads off the multiplier button appears once two matches have been counted, and it
        // logs show_double. Going back to 0 keeps that line out and the total at six.
        Profile().PlayGameCount = 0;
        UiSettlementPanel* panel = Open(1);
        const auto lines = Analytics();
        EXPECT_EQ(CountOf(lines, band), 1) << score;
        EXPECT_EQ(lines.size(), 6u) << score;
        Close(panel);
    }
}

TEST_F(SettlementTest, ClassicRowsShowTheSevenBestHolesTintedWithTheirSkins) {
    // Eight holes for seven rows, so the last one has to be left out.
    RankedField(8, 2, 500);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    host::Transform* grid = NembraEngine::ObjectExtend::GetChildByName(panel->transform(), "Tr_ItemGrid");
    ASSERT_TRUE(grid);
    // The rows are compared with the pool's list by index, which relies on the pool holding the
    // holes in ranking order after the settlement has opened.
    const std::vector<BasePlayer*> holes = PlayerPool::GetPlayers();
    ASSERT_EQ(holes.size(), 8u);
    for (int i = 0; i < 7; ++i) {
        host::Transform* row = grid->Find(std::to_string(i));
        ASSERT_TRUE(row) << i;
        host::Text* name = NembraEngine::ObjectExtend::GetTextByName(row, "LabName");
        host::Text* score = NembraEngine::ObjectExtend::GetTextByName(row, "LabScore");
        ASSERT_TRUE(name && score);
        EXPECT_EQ(name->text, holes[static_cast<size_t>(i)]->PlayerName) << i;
        EXPECT_EQ(score->text, std::to_string(holes[static_cast<size_t>(i)]->Score) + "分") << i;
        EXPECT_EQ(name->color, holes[static_cast<size_t>(i)]->SkinColor) << i;
        EXPECT_EQ(score->color, holes[static_cast<size_t>(i)]->SkinColor) << i;
    }
    // Rows are named from 0, so the player at second place stands in row "1".
    EXPECT_EQ(NembraEngine::ObjectExtend::GetTextByName(grid->Find("1"), "LabName")->text, "小明");
    EXPECT_FALSE(grid->Find("7"));
    // Only the classic group is shown, on the large frame.
    EXPECT_TRUE(Shown(panel->Tr_Mode->Find("1")));
    EXPECT_FALSE(Shown(panel->Tr_Mode->Find("2")));
    EXPECT_FALSE(Shown(panel->Tr_Mode->Find("3")));
    // The frame height depends on the mode: classic uses 532 for its rows, while survival is
    // checked with 360.
    EXPECT_EQ(host::RectTransform::Of(panel->Img_Bg->gameObject())->sizeDelta(), host::Vector2(635, 532));
    EXPECT_FALSE(Shown(panel->Btn_Return.Get()));
    // Every bound name appears once in the prefab.
    EXPECT_EQ(log_.Count("UiComponent name is repeat"), 0);
    for (const char* name :
         {"Btn_LookAt", "Lab_beishu", "Btn_Continue", "Btn_Return", "Tr_Mode", "Img_Bg", "Obj_TipsCoinExp",
          "Lab_Coin", "Lab_Exp", "Lab_BtnDesc", "Lab_Title", "Lab_Rank", "Lab_Xing", "Lab_Glod",
          "Lab_IsKilled", "Lab_Progress", "Lab_Reward", "Slider_Progress", "Tr_ItemGrid"})
        EXPECT_TRUE(panel->HasControl(name)) << name;
}

TEST_F(SettlementTest, ARobotNamedLikeThePlayerIsNotTakenForThePlayer) {
    // The namesake leads with 900 points. Searching the ranking by name would stop at this robot
    // and pay the player for first place.
    MakeRobot("小明", 900, 3);
    MakePlayer(700);
    MakeRobot("别人", 100, 4);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(LabelText(panel, "Lab_Title"), MultiLanguageMgr::GetText(50002));
    EXPECT_EQ(Profile().LastRank, 2);
    EXPECT_EQ(Profile().WinCount, 0);
    EXPECT_EQ(Profile().FirstClaModel, 0);
    // Row 2 once: 40 coins x 1.5, 32 exp x 1.5.
    EXPECT_EQ(Profile().CurCoin, 60);
    EXPECT_EQ(Profile().CurExp, 48);
    EXPECT_EQ(Profile().GetMaxScore(0), 700);
    const auto lines = Analytics();
    EXPECT_EQ(CountOf(lines, "RankResult(2)"), 1);
    // The namesake's first place must leave no trace in the analytics either.
    EXPECT_EQ(CountOf(lines, "RankResult(1)"), 0);
}

TEST_F(SettlementTest, ABetterScoreOfTheMapStaysWhenThisOneIsLower) {
    // Map 0 already holds 2000. The 1500 of this match must not replace it, since the best score
    // moves upwards only.
    Profile().SetMaxScore(2000, 0);
    MakePlayer(1500);
    Open(1);
    EXPECT_EQ(Profile().GetMaxScore(0), 2000);
}

// --- missing rows and texts -----------------------------------------------------------------

TEST_F(SettlementTest, AMissingClassicRowLogsOneLineAndPaysNothing) {
    // The first two lines are the column names and their captions, and data starts after them.
    // This table holds row 2 only, while a player alone in the world comes first and needs row 1.
    ConfigMgr::ClassicReward = CSVHelper::Parse("ID,Exp,Coin\n名次,经验,金币\n2,32,40\n");
    MakePlayer(300);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(log_.Count("no row 1 in Excel/Reward_Classic"), 1);
    EXPECT_EQ(Profile().CurCoin, 0);
    EXPECT_EQ(Profile().CurExp, 0);
    // The place is recorded even though its reward could not be looked up.
    EXPECT_EQ(Profile().LastRank, 1);
    EXPECT_EQ(LabelText(panel, "Lab_Glod"), "+0金币");  // the design text
    // Runs on for half a second, so the screen's animations also pass without a payout.
    Frames(30);
}

TEST_F(SettlementTest, ASurvivalPlaceWithoutARowPaysNothingAndKeepsTheLabels) {
    // Only first place has a row here, and the player finishes second.
    ConfigMgr::SurvivalReward = CSVHelper::Parse("ID,Exp,Coin\n名次,经验,金币\n1,40,50\n");
    RankedField(3, 2, 300);
    UiSettlementPanel* panel = Open(2);
    ASSERT_TRUE(panel);
    EXPECT_EQ(log_.Count("no row 2 in Excel/Reward_Survival"), 1);
    EXPECT_EQ(Profile().CurCoin, 0);
    EXPECT_EQ(Profile().CurExp, 0);
    EXPECT_EQ(Profile().LastRank, 2);
    EXPECT_EQ(LabelText(panel, "Lab_Xing"), "+0经验");
    // The result event does not depend on the reward row and is still sent.
    EXPECT_EQ(CountOf(Analytics(), "RankResult(2)"), 1);
}

TEST_F(SettlementTest, AMalformedRowIsRefusedWithOneLine) {
    // 10 of 100 points is grade 1, so this row is the one read. Both cells are refused: the
    // experience is negative and the coins are not a number.
    ConfigMgr::PersonReward = CSVHelper::Parse("ID,Exp,Coin\n评级,经验,金币\n1,-8,abc\n");
    MakePlayer(10);
    BuildingPool::Sum = 100;
    UiSettlementPanel* panel = Open(3);
    ASSERT_TRUE(panel);
    EXPECT_EQ(log_.Count("row 1 of Excel/Reward_Person does not hold two whole numbers"), 1);
    EXPECT_EQ(Profile().CurCoin, 0);
    EXPECT_EQ(LabelText(panel, "Lab_Reward"), "+0");
}

TEST_F(SettlementTest, AMissingTextLogsOneLineAndTheScreenGoesOn) {
    // One text is left in the table. First place needs 50001 for its title and 51002 after the
    // coins, and both are missing, while 51001 still completes the experience label.
    MultiLanguageMgr::_languageConfig = CSVHelper::Parse(
        "ID,Chinese,English,ChineseTraditional\nx,x,x,x\n"
        "51001,经验, EXP,經驗\n");
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    EXPECT_EQ(log_.Count("no text 50001"), 1);
    EXPECT_EQ(log_.Count("no text 51002"), 1);
    EXPECT_EQ(LabelText(panel, "Lab_Title"), "");
    // The number stays and only the missing word after it is dropped, so the player still sees the
    // amount paid.
    EXPECT_EQ(LabelText(panel, "Lab_Glod"), "+75");
    EXPECT_EQ(LabelText(panel, "Lab_Xing"), "+60经验");
    EXPECT_EQ(Profile().CurCoin, 75);
    Tap(panel->Btn_Continue.Get());
    Frames(20);
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"game"});
}

TEST_F(SettlementTest, WithoutThePlayersHoleNobodyIsPaidAndTheScreenStillLeaves) {
    // Robots alone fill the pool. Both modes that rank by place must cope without a player, and
    // each logs one line, hence the count of 2 below.
    MakeRobot("甲", 500, 1);
    MakeRobot("乙", 300, 2);
    for (int mode : {1, 2}) {
        UiSettlementPanel* panel = Open(mode);
        ASSERT_TRUE(panel);
        EXPECT_EQ(Profile().CurCoin, 0) << mode;
        EXPECT_EQ(Profile().CurExp, 0) << mode;
        Close(panel);
    }
    EXPECT_EQ(log_.Count("the pool has no player hole"), 2);
    // The match still counts as played, although nobody was paid.
    EXPECT_EQ(Profile().PlayGameCount, 2);
    EXPECT_EQ(Profile().LastRank, 0);  // survival: no place
    UiSettlementPanel* panel = Open(1);
    Tap(panel->Btn_Continue.Get());
    Frames(20);
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"game"});
}

TEST_F(SettlementTest, TheSkinShortcutOpensTheCapsuleDrawInItsResultMode) {
    MakePlayer(100);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    // The shipped layout leaves the shortcut out; a layout with one sends its press here.
    host::GameObject* shortcut = host::GameObject::CreateWithRect("Btn_GetSkin", panel->transform());
    // The handler decides by the pressed object's name, so a bare object with the right name is
    // enough here.
    panel->BtnClick(shortcut);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // The draw screen joins the same root while the settlement is hidden, not closed.
    auto* draw = dynamic_cast<UiAwardPanel*>(PanelRoot::WinPanel()->GetChildPanel("UiAwardPanel"));
    ASSERT_TRUE(draw);
    EXPECT_TRUE(draw->InResultMode());
    EXPECT_TRUE(draw->gameObject()->activeSelf());
    Frames(2);
}

// --- survival --------------------------------------------------------------------------------

TEST_F(SettlementTest, SurvivalWinPaysTheRowTimesOneAndAHalfAndHidesTheKillerLine) {
    Profile().WinCount = 4;
    RankedField(20, 1, 800);
    UiSettlementPanel* panel = Open(2);
    ASSERT_TRUE(panel);
    // Survival has two titles: 51004 for first place and 51003 for the others.
    EXPECT_EQ(LabelText(panel, "Lab_Title"), MultiLanguageMgr::GetText(51004));
    EXPECT_EQ(LabelText(panel, "Lab_Rank"), "排名：1");
    EXPECT_FALSE(Shown(Label(panel, "Lab_IsKilled")));
    EXPECT_EQ(Profile().WinCount, 5);
    EXPECT_EQ(Profile().LastRank, 1);
    // Row 1: 40 exp, 50 coins; x 1.5 from the table, x 1.5 at the end.
    EXPECT_EQ(panel->_mediator->CurGlod, 112);
    EXPECT_EQ(Profile().CurCoin, 112);
    EXPECT_EQ(Profile().CurExp, 90);
    EXPECT_TRUE(Shown(panel->Tr_Mode->Find("2")));
    EXPECT_EQ(host::RectTransform::Of(panel->Img_Bg->gameObject())->sizeDelta(), host::Vector2(635, 360));
    // Unlike classic, survival logs neither EventResult nor a score band.
    EXPECT_EQ(Analytics(),
              (std::vector<std::string>{"show_classic", "play_map1", "RankResult(1)", "show_2reward"}));
}

TEST_F(SettlementTest, ASwallowedPlayerSeesTheKillerInItsColour) {
    Robot* killer = MakeRobot("追风少年", 900, 1);
    // The colour comes with stray spaces and without a hash sign. The label below has to show it
    // trimmed and with the sign added, or the rich text tag would not be a valid colour.
    killer->HoleColor = "  ff5a5f ";
    Player* player = MakePlayer(400);
    MakeRobot("路人", 100, 2);
    // A dead player keeps the place its score gives: 400 points stand between 900 and 100, so the
    // place is 2 and not last.
    player->SetDead(true);
    player->AttAckPlayer = killer;
    Profile().WinCount = 3;
    UiSettlementPanel* panel = Open(2);
    ASSERT_TRUE(panel);
    EXPECT_EQ(LabelText(panel, "Lab_Title"), MultiLanguageMgr::GetText(51003));
    EXPECT_TRUE(Shown(Label(panel, "Lab_IsKilled")));
    // The line is put together from text 20010, the killer's name in its colour and larger type,
    // and text 20011.
    EXPECT_EQ(LabelText(panel, "Lab_IsKilled"), MultiLanguageMgr::GetText(20010) +
                                                    "<color=#ff5a5f><size=36>追风少年</size></color>" +
                                                    MultiLanguageMgr::GetText(20011));
    EXPECT_EQ(Profile().WinCount, 0);
    EXPECT_EQ(Profile().LastRank, 2);
    // Row 2: 34 exp, 42 coins -> 51, 63 -> 76, 94.
    EXPECT_EQ(Profile().CurCoin, 94);
    EXPECT_EQ(Profile().CurExp, 76);
}

// The title is the losing one, but the killer line depends on the player being dead and not on the
// place. Fourth of five and alive therefore hides it.
TEST_F(SettlementTest, ALosingPlayerStillAliveSeesNoKillerLine) {
    RankedField(5, 4, 300);
    UiSettlementPanel* panel = Open(2);
    EXPECT_EQ(LabelText(panel, "Lab_Title"), MultiLanguageMgr::GetText(51003));
    EXPECT_FALSE(Shown(Label(panel, "Lab_IsKilled")));
    EXPECT_EQ(LabelText(panel, "Lab_Rank"), "排名：4");
}

// --- allowances ------------------------------------------------------------------------------

struct AllowanceCase {
    const char* what;
    int mode;
    // Whether the match was entered through a rewarded video, which decides if it uses up the free
    // allowance or the video one.
    bool withVideo;
    int freeBefore, adsBefore;
    int freeAfter, adsAfter;
    int modeAfter;
};

class Allowance : public SettlementTest, public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(Allowance, ExtraModesRunOutAfterOneFreeOrThreeVideoMatches) {
    const AllowanceCase& c = GetParam();
    UserData& data = Profile();
    // References to the counters of the mode under test: mode 2 uses the challenge fields and mode
    // 3 the personal ones. Writing through them prepares the profile and reading them later gives
    // the updated counts.
    int& freeCount = c.mode == 2 ? data.challengeFreeCount : data.personalFreeCount;
    int& adsCount = c.mode == 2 ? data.challengeAdsCount : data.personalAdsCount;
    (c.mode == 2 ? data.watchChallengeAds : data.watchPersonalAds) = c.withVideo;
    freeCount = c.freeBefore;
    adsCount = c.adsBefore;
    data.GameModel = c.mode;
    MakePlayer(500);
    // Only mode 3 needs this sum, for its share of 500 out of 1000.
    BuildingPool::Sum = 1000;
    ASSERT_TRUE(Open(c.mode));
    EXPECT_EQ(freeCount, c.freeAfter);
    EXPECT_EQ(adsCount, c.adsAfter);
    EXPECT_EQ(CommonData::GameMode(), c.modeAfter);
    // The profile's mode has to follow CommonData, or the two would disagree about the next match.
    EXPECT_EQ(data.GameModel, c.modeAfter);
    // The other mode's counters are left alone.
    EXPECT_EQ(c.mode == 2 ? data.personalFreeCount + data.personalAdsCount
                          : data.challengeFreeCount + data.challengeAdsCount,
              0);
}

// Without a video the match ends the allowance at once: the free counter goes from 0 to 1, or the
// video counter rises if the free one is spent, and the mode returns to 1. With a video the mode
// stays while the video counter is below 3, so 0 to 1 stays and 2 to 3 falls back.
INSTANTIATE_TEST_SUITE_P(
    Modes, Allowance,
    ::testing::Values(AllowanceCase{"FirstFreeSurvivalOfTheDayFallsBack", 2, false, 0, 0, 1, 0, 1},
                      AllowanceCase{"FirstVideoSurvivalStays", 2, true, 1, 0, 1, 1, 2},
                      AllowanceCase{"ThirdVideoSurvivalFallsBack", 2, true, 1, 2, 1, 3, 1},
                      AllowanceCase{"SurvivalWithoutVideoAfterTheFreeOneFallsBack", 2, false, 1, 0, 1, 1, 1},
                      AllowanceCase{"FirstFreePersonalOfTheDayFallsBack", 3, false, 0, 0, 1, 0, 1},
                      AllowanceCase{"SecondVideoPersonalStays", 3, true, 1, 1, 1, 2, 3},
                      AllowanceCase{"ThirdVideoPersonalFallsBack", 3, true, 1, 2, 1, 3, 1}),
    [](const ::testing::TestParamInfo<AllowanceCase>& p) { return std::string(p.param.what); });

// --- personal --------------------------------------------------------------------------------

struct PersonalCase {
    const char* what;
    // The player's points and the total the map holds. Their quotient is the share that is graded.
    int score, sum;
    int grade;
    const char* band;
    // The label as shown. The test also reads its number back to check the stored best progress.
    const char* progress;
    int finished;    // FinishSingleModel after
    // Already holds the first factor of 1.5, which the label shows. The paid coins have a second
    // one: grade 2 gives 14, the label 21, and the profile gets 31.
    int rewardLab;   // coins before the adjustments
    int coins, exp;  // paid
};

class PersonalPayout : public SettlementTest, public ::testing::WithParamInterface<PersonalCase> {};

TEST_P(PersonalPayout, PaysTheGradeOfTheShareOfTheMap) {
    const PersonalCase& c = GetParam();
    MakePlayer(c.score);
    BuildingPool::Sum = c.sum;
    UiSettlementPanel* panel = Open(3);
    ASSERT_TRUE(panel);
    // The grade is not shown on the screen, so it is read from the log line.
    EXPECT_EQ(log_.Count("personRank: " + std::to_string(c.grade)), 1);
    EXPECT_EQ(LabelText(panel, "Lab_Progress"), c.progress);
    EXPECT_EQ(LabelText(panel, "Lab_Reward"), "+" + std::to_string(c.rewardLab));
    EXPECT_EQ(Profile().FinishSingleModel, c.finished);
    EXPECT_EQ(Profile().CurCoin, c.coins);
    EXPECT_EQ(Profile().CurExp, c.exp);
    // Repeats the rule for the slider: the share is capped at 1, and a sum of 0 gives 0 before a
    // division can take place.
    const float share =
        c.sum > 0 ? std::min(1.0f, static_cast<float>(c.score) / static_cast<float>(c.sum)) : 0.0f;
    ASSERT_TRUE(panel->_mediator->ProgressSlider);
    EXPECT_FLOAT_EQ(panel->_mediator->ProgressSlider->value(), share);
    // The stored progress is a percentage and not a fraction. stof stops at the percent sign, so
    // "37.5%" compares as 37.5.
    EXPECT_FLOAT_EQ(Profile().GetMaxProgress(0), std::stof(c.progress));
    // A personal match has no place, so no result by rank is logged, only the band of its share.
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"show_classic", "play_map1", c.band, "show_2reward"}));
    EXPECT_TRUE(Shown(panel->Tr_Mode->Find("3")));
}

// Grade and analytics band are separate scales: 37.5% and 29% both get grade 1, but log single_30
// and single_0. NinetyFive is grade 6, with coins 42, 63, 94 and experience 36, 54, 81. It counts
// as finished, while 90% does not.
INSTANTIATE_TEST_SUITE_P(
    Grades, PersonalPayout,
    ::testing::Values(
        // Person rows: grade g pays (exp, coins) = (8,8) (14,14) (18,20) (24,26) (30,34) (36,42) (44,52).
        PersonalCase{"Half", 50, 100, 2, "single_50", "50%", 0, 21, 31, 31},
        PersonalCase{"NinetyFive", 95, 100, 6, "single_90", "95%", 1, 63, 94, 81},
        PersonalCase{"Whole", 100, 100, 7, "single_100", "100%", 1, 78, 117, 99},
        PersonalCase{"ThreeEighths", 375, 1000, 1, "single_30", "37.5%", 0, 12, 18, 18},
        PersonalCase{"JustBelowThird", 29, 100, 1, "single_0", "29%", 0, 12, 18, 18},
        PersonalCase{"FiveEighths", 625, 1000, 2, "single_50", "62.5%", 0, 21, 31, 31},
        PersonalCase{"Seventy", 70, 100, 3, "single_70", "70%", 0, 30, 45, 40},
        PersonalCase{"Ninety", 90, 100, 5, "single_90", "90%", 0, 51, 76, 67},
        // An empty map is no progress, never a division by zero.
        PersonalCase{"EmptyMap", 40, 0, 1, "single_0", "0%", 0, 12, 18, 18},
        // More than the map holds counts as the whole map.
        PersonalCase{"BeyondTheMap", 130, 100, 7, "single_100", "100%", 1, 78, 117, 99}),
    [](const ::testing::TestParamInfo<PersonalCase>& p) { return std::string(p.param.what); });

// --- the multiplier ---------------------------------------------------------------------------

TEST_F(SettlementTest, TheMultiplierButtonIsOfferedWithAdsOnOrAfterTheSecondMatch) {
    struct Case {
        int adsConfig;
        int playedBefore;
        bool shown;
    };
    // With ads off, two matches must already have been counted before this one. With 1 or 3 in the
    // configuration the button is there from the first match.
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {0, 2, true}, {1, 0, true}, {3, 5, true}};
    MakePlayer(200);
    for (const Case& c : cases) {
        host::NativeSdk::Scripted().adsConfig = c.adsConfig;
        // Set before opening, because the settlement itself adds the current match to this count.
        Profile().PlayGameCount = c.playedBefore;
        std::filesystem::remove(host::NativeSdk::AnalyticsPath());
        UiSettlementPanel* panel = Open(1);
        ASSERT_TRUE(panel);
        EXPECT_EQ(Shown(panel->Btn_LookAt.Get()), c.shown) << c.adsConfig << " " << c.playedBefore;
        EXPECT_EQ(CountOf(Analytics(), "show_double"), c.shown ? 1 : 0);
        if (c.shown) {
            // About half a second, when the button's pulse stands at its largest scale.
            Frames(31);
            EXPECT_NEAR(panel->Btn_LookAt->transform()->localScale().x, 1.2f, 0.001f);
        }
        Close(panel);
    }
}

TEST_F(SettlementTest, FiveTimesComesOnEvenMatchesUntilTwoHaveBeenTaken) {
    // Ads on, so the button is offered from the first match and all seven can be multiplied.
    host::NativeSdk::Scripted().adsConfig = 1;
    AnswerVideos(host::PlatformServices::Outcome::Success);
    MakePlayer(1200);
    // Every match pays row 1: 75 coins, 60 exp.
    const struct {
        const char* label;
        const char* key;
        // How many X5 rewards have been taken after this match. Once it is 2, the sixth match
        // shows X2 although its number is even.
        int fourCountAfter;
    } matches[] = {{"X2", "jianglifanbei", 0}, {"X5", "sibeijiangli", 1},  {"X2", "jianglifanbei", 1},
                   {"X5", "sibeijiangli", 2},  {"X2", "jianglifanbei", 2}, {"X2", "jianglifanbei", 2},
                   {"X2", "jianglifanbei", 2}};
    int coins = 0, exp = 0, twosAsked = 0, fivesAsked = 0;
    for (size_t i = 0; i < std::size(matches); ++i) {
        std::filesystem::remove(host::NativeSdk::AnalyticsPath());
        UiSettlementPanel* panel = Open(1);
        ASSERT_TRUE(panel);
        coins += 75;
        exp += 60;
        // The even and odd matches follow this counter in CommonData, which is separate from the
        // profile's own match count.
        EXPECT_EQ(CommonData::PlayGameCount, static_cast<int>(i) + 1);
        EXPECT_EQ(panel->Lab_beishu->text, matches[i].label) << i;
        EXPECT_EQ(panel->_adsType, matches[i].key) << i;
        const bool five = std::string(matches[i].label) == "X5";
        Tap(panel->Btn_LookAt.Get());
        // The plain payout was already made on opening, so the video adds only the rest: 4 x 75 =
        // 300 more coins for X5 and 75 more for X2.
        const int extra = five ? 4 : 1;
        coins += 75 * extra;
        exp += 60 * extra;
        EXPECT_EQ(Profile().CurCoin, coins) << i;
        EXPECT_EQ(Profile().CurExp, exp) << i;
        EXPECT_EQ(CommonData::FourAwardCount, matches[i].fourCountAfter) << i;
        EXPECT_EQ(Profile().DoubleCoinAwardCount, static_cast<int>(i) + 1);
        EXPECT_FALSE(Shown(panel->Btn_LookAt.Get()));
        EXPECT_TRUE(Shown(panel->Obj_TipsCoinExp.Get()));
        EXPECT_EQ(panel->Lab_Coin->text, "+" + std::to_string(75 * extra));
        EXPECT_EQ(panel->Lab_Exp->text, "+" + std::to_string(60 * extra));
        // The analytics name the X5 offer by the four extra shares, so its events end in 4reward.
        const std::string n = five ? "4" : "2";
        const auto lines = Analytics();
        EXPECT_EQ(CountOf(lines, "show_" + n + "reward"), 1) << i;
        EXPECT_EQ(CountOf(lines, "tap_" + n + "reward"), 1) << i;
        EXPECT_EQ(CountOf(lines, "reward_" + n + "reward"), 1) << i;
        (five ? fivesAsked : twosAsked) += 1;
        // The videos are counted over the whole test and not per match, so the expected number is
        // a running total for the key.
        EXPECT_EQ(host::PlatformServices::ShownVideos().at(matches[i].key), five ? fivesAsked : twosAsked)
            << i;
        // The pop-up shows for its second and a half, then goes.
        Frames(90);
        EXPECT_FALSE(Shown(panel->Obj_TipsCoinExp.Get()));
        // Closed before the next round, so an earlier settlement does not answer the next video.
        Close(panel);
    }
    EXPECT_FALSE(ProfileFileWritten());
}

TEST_F(SettlementTest, TwoVideoSuccessesGrantTheMultiplierOnce) {
    host::NativeSdk::Scripted().adsConfig = 1;
    AnswerVideos(host::PlatformServices::Outcome::Success);
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    ASSERT_EQ(Profile().CurCoin, 75);
    // The first success grants the doubling: 75 becomes 150 coins and 60 becomes 120 experience.
    // The amounts below must still be these after two further successes.
    Tap(panel->Btn_LookAt.Get());
    // The same video reported again, and another one asked for from elsewhere.
    host::PlatformServices::ShowRewardedVideo("jianglifanbei");
    Frames(2);
    // The key of the other offer. It must not add four more shares on top of the doubling.
    host::PlatformServices::ShowRewardedVideo("sibeijiangli");
    Frames(2);
    EXPECT_EQ(Profile().CurCoin, 150);
    EXPECT_EQ(Profile().CurExp, 120);
    EXPECT_EQ(Profile().DoubleCoinAwardCount, 1);
    EXPECT_EQ(CountOf(Analytics(), "reward_2reward"), 1);
    EXPECT_EQ(CountOf(Analytics(), "reward_4reward"), 0);
}

TEST_F(SettlementTest, AFailedVideoLeavesThePayoutAndTheButton) {
    host::NativeSdk::Scripted().adsConfig = 1;
    AnswerVideos(host::PlatformServices::Outcome::Failure);
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    Tap(panel->Btn_LookAt.Get());
    EXPECT_EQ(host::PlatformServices::ShownVideos().at("jianglifanbei"), 1);
    EXPECT_EQ(Profile().CurCoin, 75);
    EXPECT_EQ(Profile().DoubleCoinAwardCount, 0);
    EXPECT_TRUE(Shown(panel->Btn_LookAt.Get()));
    // The flag that marks the reward as taken stays false, so a second press can ask for another
    // video.
    EXPECT_FALSE(panel->adsDoneState);
    // A later success still grants.
    AnswerVideos(host::PlatformServices::Outcome::Success);
    Tap(panel->Btn_LookAt.Get());
    EXPECT_EQ(Profile().CurCoin, 150);
    // Every press sounds.
    EXPECT_EQ(engine.Get<host::AudioSystem>()->Count(host::AudioEvent::Kind::OneShot, "tap_button"), 2);
}

TEST_F(SettlementTest, AVideoThatEndsAfterTheScreenWentGrantsNothing) {
    host::NativeSdk::Scripted().adsConfig = 1;
    // The video lasts half a second. Tap steps just three frames after the press, so the panel
    // closes while it is still playing.
    host::PlatformServices::ScriptAnswer("jianglifanbei",
                                         {host::PlatformServices::Outcome::Success, 0.5f, {}});
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    Tap(panel->Btn_LookAt.Get());
    Close(panel);
    Frames(60);
    // Shows that the video really ended, otherwise the unchanged coins would prove nothing.
    EXPECT_FALSE(host::PlatformServices::IsVideoPlaying());
    EXPECT_EQ(Profile().CurCoin, 75);
    EXPECT_EQ(Profile().DoubleCoinAwardCount, 0);
}

TEST_F(SettlementTest, TheFiveTimesLabelWobblesUntilThePanelGoes) {
    // Opening raises this to 2, an even match, and that brings the X5 label.
    CommonData::PlayGameCount = 1;
    MakePlayer(100);
    UiSettlementPanel* panel = Open(1);
    ASSERT_EQ(panel->Lab_beishu->text, "X5");
    host::Transform* label = panel->Lab_beishu->transform();
    Frames(35);  // 0.6 s since the start
    EXPECT_NEAR(label->localScale().x, 1.4f, 0.02f);
    EXPECT_NEAR(label->localScale().z, 1.0f, 0.001f);
    EXPECT_NEAR(label->localEulerAngles().z, 16.0f, 0.5f);
    Frames(18);  // 0.9 s
    // Euler angles are reported from 0 to 360, so a turn of -16 reads as 344. The remainder brings
    // it back to -16 for the comparison.
    EXPECT_NEAR(std::remainder(label->localEulerAngles().z, 360.0f), -16.0f, 0.5f);
    Frames(18);  // 1.2 s: back at rest for a second
    EXPECT_NEAR(label->localScale().x, 1.0f, 0.02f);
    EXPECT_NEAR(std::remainder(label->localEulerAngles().z, 360.0f), 0.0f, 0.5f);
    Frames(50);
    EXPECT_NEAR(label->localScale().x, 1.0f, 0.02f);
    Frames(40);  // 2.2 s + 0.3 s: the next round is under way
    EXPECT_GT(label->localScale().x, 1.05f);
    Close(panel);
    // Two seconds without the panel, longer than a full round of the wobble. A tween left running
    // would now reach for a label that is gone.
    Frames(120);
}

// --- leaving ------------------------------------------------------------------------------------

TEST_F(SettlementTest, TheContinueButtonReturnsInTheLanguageAndGrowsInAfterFourSeconds) {
    struct Case {
        host::SystemLanguage language;
        const char* caption;
    };
    // Chinese and English replace the caption on showing. The other two keep what the layout
    // holds, for which "designed" stands in.
    const Case cases[] = {{host::SystemLanguage::Chinese, "返回主界面"},
                          {host::SystemLanguage::English, "Return"},
                          {host::SystemLanguage::ChineseTraditional, "designed"},
                          {host::SystemLanguage::Japanese, "designed"}};
    MakePlayer(100);
    for (const Case& c : cases) {
        host::Application::SetSystemLanguageOverride(c.language);
        // Opened hidden, so the caption can be written before Show decides whether to replace it.
        UiSettlementPanel* panel = Open(1, false);
        ASSERT_TRUE(panel);
        EXPECT_FALSE(Shown(panel->Btn_Continue.Get()));
        panel->Lab_BtnDesc->text = "designed";
        panel->Show();
        EXPECT_EQ(panel->Lab_BtnDesc->text, c.caption);
        EXPECT_TRUE(Shown(panel->Btn_Continue.Get()));
        host::Transform* button = panel->Btn_Continue->transform();
        // 238 frames are just under four seconds, so the button still has its full size. Four more
        // frames cross the mark, where it drops to a small scale and grows, and 35 frames later it
        // is full again.
        Frames(238);
        EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
        Frames(4);
        EXPECT_LT(button->localScale().x, 0.9f);
        Frames(35);
        EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
        Close(panel);
    }
}

TEST_F(SettlementTest, LeavingGoesBackToTheMenuBehindTheLoadingScreen) {
    Profile().CurMapId = 2;
    CommonData::IsTryUsingSkin = true;
    CommonData::tryUsingSkinId = 23;
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    ASSERT_TRUE(panel);
    // The tried skin 23 still counts for this match: 50 -> 75 -> 112.
    const int coins = Profile().CurCoin;
    ASSERT_EQ(coins, 112);
    // A tracked reference that turns false once the panel is destroyed, unlike the raw pointer.
    host::Ref<UiSettlementPanel> alive(panel);
    Tap(panel->Btn_Continue.Get());

    EXPECT_TRUE(CommonData::ResultBackToMain);
    // The trial ends on leaving and not on settling, so the payout above could still use the skin.
    // An id of -1 then means that none is being tried.
    EXPECT_FALSE(CommonData::IsTryUsingSkin);
    EXPECT_EQ(CommonData::tryUsingSkinId, -1);
    EXPECT_EQ(CountOf(Analytics(), "EventID(30000)"), 1);
    // The menu lives in the scene "game", which is loaded whatever map was played.
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"game"});
    auto* loading = dynamic_cast<UiLoadingPanel*>(PanelRoot::PopPanel()->GetChildPanel("UiLoadingPanel"));
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->GameMode, 1);
    EXPECT_FLOAT_EQ(loading->speed, 0.1f);
    // The settlement stays behind the loading bar until it is full (15 frames at time 10).
    EXPECT_TRUE(alive);
    Frames(15);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(PanelRoot::WinPanel()->GetChildPanel("UiSettlementPanel"));
    EXPECT_EQ(Profile().CurCoin, coins);
    // Going back to the menu must not start a match, unlike the replay.
    EXPECT_TRUE(g_gameStarts.empty());
    EXPECT_FALSE(ProfileFileWritten());
}

TEST_F(SettlementTest, TheBonusBuffEndsWhenTheThirdBuffedMatchIsLeft) {
    MakePlayer(1200);
    // Set once before the loop. The matches share the buff until the third one is left.
    CommonData::awardAdd = true;
    for (int match = 1; match <= 3; ++match) {
        UiSettlementPanel* panel = Open(1);
        ASSERT_TRUE(panel);
        // Opening the settlement raises the count, while the buff itself is cleared on leaving.
        // That is why the third match is still paid with it.
        EXPECT_EQ(CommonData::awardAddPlayCount, match);
        // Row 1 with the buff: 50 -> 75 -> 112 coins.
        EXPECT_EQ(panel->_mediator->CurGlod, 112) << match;
        Tap(panel->Btn_Continue.Get());
        EXPECT_EQ(CommonData::awardAdd, match < 3) << match;
        EXPECT_EQ(CommonData::awardAddPlayCount, match < 3 ? match : 0) << match;
        Frames(20);
        if (match < 3) MakePlayer(1200);  // the scene load took the hole
    }
    MakePlayer(1200);
    UiSettlementPanel* panel = Open(1);
    // The fourth match gets the table's factor alone: 50 x 1.5 = 75. The count stays at 0 because
    // no buff is active.
    EXPECT_EQ(panel->_mediator->CurGlod, 75);
    EXPECT_EQ(CommonData::awardAddPlayCount, 0);
}

TEST_F(SettlementTest, TheContinueVideoReplaysTheMapAndStartsTheHud) {
    SceneMgr* mgr = SceneMgr::Instance();
    ASSERT_TRUE(mgr);
    // The replay loads this scene again instead of "game".
    CommonData::SceneName = "Haidao";
    // Left over from the finished match. The replay has to clear it before the next one begins.
    CommonData::GameOver = true;
    MakeRobot("对手", 300, 2);
    MakePlayer(100);
    BuildingPool::Sum = 1000;
    UiSettlementPanel* panel = Open(3);
    ASSERT_TRUE(panel);
    host::Ref<UiSettlementPanel> alive(panel);
    ASSERT_EQ(PlayerPool::_playerBuffer.size(), 2u);

    // Sent as the event itself, without playing a video, to test the settlement's listener
    // directly.
    NembraEngine::EventControl::Dispatch(nullptr, "Ads_ContinueGame", std::string("8"), true);
    EXPECT_EQ(log_.Count(" ---------------- "), 1);
    EXPECT_FALSE(CommonData::GameOver);
    EXPECT_FALSE(CommonData::ResultBackToMain);
    // The old holes leave the pool at once, before a frame has passed, so they cannot mix with the
    // ones of the replayed match.
    EXPECT_TRUE(PlayerPool::_playerBuffer.empty());
    Frames(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"Haidao"});
    auto* loading = dynamic_cast<UiLoadingPanel*>(PanelRoot::PopPanel()->GetChildPanel("UiLoadingPanel"));
    ASSERT_TRUE(loading);
    // A fifth of the speed used for leaving. There the bar needs 15 frames, so about 75 are needed
    // here, and the 80 below cover them.
    EXPECT_FLOAT_EQ(loading->speed, 0.02f);
    // Compared with the current mode and not with 3, since opening a personal settlement can
    // already have dropped the mode back to 1.
    EXPECT_EQ(loading->GameMode, CommonData::GameMode());
    EXPECT_TRUE(g_gameStarts.empty());
    Frames(80);
    // The start comes once, after the bar is full. Its argument is 2 here and also in the replay
    // from a classic match.
    EXPECT_EQ(g_gameStarts, std::vector<int>{2});
    NembraEngine::UiPanel* hud = PanelRoot::WinPanel()->GetChildPanel("UiPlayPanel");
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->gameObject()->activeSelf());
    EXPECT_EQ(CountOf(Analytics(), "EventID(30000)"), 0);
    // The settlement no longer listens.
    NembraEngine::EventControl::Dispatch(nullptr, "Ads_ContinueGame", std::string("8"), true);
    Frames(1);
    EXPECT_EQ(loadedScenes_.size(), 1u);
}

TEST_F(SettlementTest, TheReplayCaptionReplaysInsteadOfLeaving) {
    // Japanese leaves the caption alone on showing. In Chinese or English the text set below would
    // be replaced and the button would leave for the menu.
    host::Application::SetSystemLanguageOverride(host::SystemLanguage::Japanese);
    CommonData::SceneName = "City";
    MakePlayer(100);
    UiSettlementPanel* panel = Open(1, false);
    ASSERT_TRUE(panel);
    // The caption on the button decides what the press does: this text means replay, and other
    // texts mean leaving.
    panel->Lab_BtnDesc->text = UiSettlementPanel::kReplayCaption;
    panel->Show();
    Frames(1);
    Tap(panel->Btn_Continue.Get());
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"City"});
    EXPECT_FALSE(CommonData::ResultBackToMain);
    EXPECT_EQ(CountOf(Analytics(), "EventID(30000)"), 0);
    Frames(80);
    EXPECT_EQ(g_gameStarts, std::vector<int>{2});
}

TEST_F(SettlementTest, ATapAfterLeavingDoesNothingMore) {
    MakePlayer(100);
    UiSettlementPanel* panel = Open(1);
    host::Button* button = panel->Btn_Continue.Get();
    // Pressed directly and twice within the same frame, before the scene change or the closing can
    // get in the way of the second press.
    button->Press();
    button->Press();
    // A continue event that arrives after leaving must not add a replay, so the scene list and the
    // start list below stay as the first press made them.
    NembraEngine::EventControl::Dispatch(nullptr, "Ads_ContinueGame", std::string("8"), true);
    Frames(20);
    EXPECT_EQ(loadedScenes_, std::vector<std::string>{"game"});
    EXPECT_EQ(CountOf(Analytics(), "EventID(30000)"), 1);
    EXPECT_TRUE(g_gameStarts.empty());
}

}  // namespace
