/*
 * Checks the match manager on the City scene: how the map turns into swallowable objects, which
 * holes a mode creates, and what the end and the reset of a match do. The fixture loads "game"
 * first; LoadCityAndStart then sets the mode, loads the map and raises "GameStart", which makes
 * the holes. They are read from the static PlayerPool, so a test that plays several matches resets
 * the scene in between. The sorting test at the end needs no scene and brings its own engine.
 */
#include "HoleWorld.h"

#include "game/match/FollowCamera.h"
#include "game/match/LayerMgr.h"
#include "game/match/Player.h"
#include "game/match/SceneTools.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/Prefab.h"
#include "host/core/SceneManager.h"
#include "host/render/MeshRenderer.h"

#include <set>

using namespace holetest;
using namespace Gulpan;

namespace {
class MatchManagerTest : public HoleWorld {
  protected:
    void SetUp() override {
        engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        ASSERT_TRUE(engine.LoadSceneNow("game"));
    }
    // Mode and scene name are set before the map loads and the match starts. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value, so after a failed load the
    // test carries on and the result may be null.
    SceneMgr* LoadCityAndStart(int mode) {
        CommonData::SetGameMode(mode);
        CommonData::SceneName = "City";
        EXPECT_TRUE(engine.LoadSceneNow("City"));
        SceneMgr* mgr = SceneMgr::Existing();
        EXPECT_TRUE(mgr);
        NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 2);
        return mgr;
    }
};
}  // namespace

TEST_F(MatchManagerTest, TheCitySceneIsPreparedIntoSwallowableObjects) {
    ASSERT_TRUE(engine.LoadSceneNow("City"));
    SceneMgr* mgr = SceneMgr::Existing();
    ASSERT_TRUE(mgr && mgr->SceneTools);
    SceneTools* tools = mgr->SceneTools.Get();
    // Lower bounds, so the map may gain objects without breaking the test.
    EXPECT_GE(tools->_buildBuffer.size(), 1500u);
    EXPECT_GE(tools->_createPositions.size(), 20u);
    EXPECT_TRUE(tools->TrRes1 && tools->TrRes2);
    EXPECT_EQ(BuildingPool::BuildingBuffer.size(), tools->_buildBuffer.size());
    // Added up afresh from the objects, to be compared with the pool's total and with the logged
    // number.
    int sum = 0;
    for (auto& ref : tools->_buildBuffer) {
        BaseBuilding* b = ref.Get();
        ASSERT_TRUE(b);
        sum += b->Score;
        auto* body = b->gameObject()->GetComponent<host::Rigidbody>();
        ASSERT_TRUE(body);
        // A kinematic body is not moved by gravity or collisions, so the map stays in place.
        EXPECT_TRUE(body->isKinematic());
        EXPECT_FLOAT_EQ(body->mass(), b->EatedSize);
        EXPECT_EQ(b->gameObject()->layer(), LayerMgr::Building);
        EXPECT_TRUE(b->gameObject()->CompareTag("building"));
        EXPECT_GT(b->Score, 0) << b->name();
    }
    EXPECT_EQ(BuildingPool::Sum, sum);
    engine.Step(kFrame);
    EXPECT_TRUE(log_.Contains("SceneTools: " + std::to_string(sum)));
}

TEST_F(MatchManagerTest, ASurvivalMatchMakesTwentyHolesOnTheirOwnLayersWithRobotTypesNamesAndSkins) {
    SceneMgr* mgr = LoadCityAndStart(2);
    auto& holes = PlayerPool::GetPlayers();
    ASSERT_EQ(holes.size(), 20u);
    ASSERT_TRUE(mgr->Player());
    EXPECT_EQ(mgr->Player()->gameObject()->name(), "Player");
    EXPECT_EQ(mgr->Player()->gameObject()->layer(), LayerMgr::Player);
    std::set<std::string> names;
    std::set<int> layers;
    // Nineteen robots and the player make the twenty holes.
    for (int a = 0; a < 19; ++a) {
        host::GameObject* o = host::GameObject::Find("Robot:" + std::to_string(a));
        ASSERT_TRUE(o) << a;
        auto* robot = o->GetComponent<Robot>();
        ASSERT_TRUE(robot);
        // One layer per robot, from 11 to 29.
        EXPECT_EQ(o->layer(), 11 + a);
        // Two High, two Middle and the remaining fifteen Lower.
        EXPECT_EQ(robot->RType, a < 2 ? RobotType::High : a < 4 ? RobotType::Middle : RobotType::Lower);
        EXPECT_EQ(robot->Number, a);
        EXPECT_GE(robot->PlayerLevel, 1);
        EXPECT_LE(robot->PlayerLevel, 4);
        names.insert(robot->PlayerName);
        layers.insert(o->layer());
        EXPECT_FALSE(robot->PlayerName.empty());
    }
    // A set drops duplicates, so 19 entries mean 19 different names.
    EXPECT_EQ(names.size(), 19u) << "no name twice";
    std::set<std::string> colours;
    for (BasePlayer* hole : holes) {
        // The player's colour is left out, so the count covers the robots alone.
        if (hole != mgr->Player()) colours.insert(hole->HoleColor);
        const host::Vector3 p = hole->transform()->position();
        EXPECT_LT(std::abs(p.x), 124.5f);
        EXPECT_LT(std::abs(p.z), 124.5f);
    }
    EXPECT_EQ(colours.size(), 19u) << "no skin twice";
    for (BasePlayer* hole : holes) {
        EXPECT_NE(hole->HoleColor, "") << hole->name();
    }
}

TEST_F(MatchManagerTest, AClassicMatchWithTheBonusStartsThePlayerAtLevelTwoWithEightPoints) {
    // Set before the start, since the bonus is applied when the player's hole is made.
    CommonData::awardAdd = true;
    SceneMgr* mgr = LoadCityAndStart(1);
    EXPECT_EQ(PlayerPool::GetPlayers().size(), 7u);
    EXPECT_EQ(mgr->Player()->HoleLevel, 2);
    EXPECT_EQ(mgr->Player()->Score, 8);
    // Skin rows are keyed by their number as text, counted from 0, so ten rows would end at "9".
    // Column 2 holds the colour.
    const int lastSkin = ConfigMgr::SkinConfig.Count() - 1;
    const std::string lastColour = (*ConfigMgr::SkinConfig.Find(std::to_string(lastSkin)))[2];
    for (BasePlayer* hole : PlayerPool::GetPlayers()) {
        if (hole == mgr->Player()) continue;
        EXPECT_NE(hole->HoleColor, lastColour) << "robots never wear the last skin";
    }
}

TEST_F(MatchManagerTest, APersonalMatchHasOnlyThePlayersHoleRankedFirstAndClearEmptiesThePool) {
    SceneMgr* mgr = LoadCityAndStart(3);
    EXPECT_EQ(PlayerPool::GetPlayers().size(), 1u);
    EXPECT_EQ(PlayerPool::GetPlayerRank(), 1);
    mgr->ResetScene();
    EXPECT_TRUE(PlayerPool::_playerBuffer.empty());
    // Ranks start at one, so 0 means that the pool holds no player.
    EXPECT_EQ(PlayerPool::GetPlayerRank(), 0);
    EXPECT_FALSE(mgr->Player());
}

TEST_F(MatchManagerTest, TheOddsOfTheNextMatchRiseOnlyForAPlayerRankedEighthOrLower) {
    struct Case {
        // The odds start at 60 and rise by 10 at rank 8. Classic has seven holes, so its last
        // place is rank 7 and leaves them alone.
        int mode, rank, oddsAfter;
    } cases[] = {{1, 7, 60}, {2, 8, 70}, {2, 3, 60}};
    for (auto c : cases) {
        // The profile lasts through the loop: without this the third case would start from 70.
        HoleDataMgr::UserData.StartOdds = 60;
        SceneMgr* mgr = LoadCityAndStart(c.mode);
        auto& holes = PlayerPool::GetPlayers();
        for (size_t i = 0; i < holes.size(); ++i) holes[i]->Score = holes[i] == mgr->Player() ? 500 : 0;
        // For rank 8, seven other holes get 600 against the player's 500 and the rest keep 0.
        int above = c.rank - 1;
        for (BasePlayer* hole : holes)
            if (hole != mgr->Player() && above-- > 0) hole->Score = 600;
        // Ranks the pool again by the new scores, before the rank is read and the match ends.
        PlayerPool::GetPlayers();
        ASSERT_EQ(PlayerPool::GetPlayerRank(), c.rank);
        NembraEngine::EventControl::Dispatch(nullptr, "GameOver");
        EXPECT_EQ(HoleDataMgr::UserData.StartOdds, c.oddsAfter) << c.mode << " " << c.rank;
        EXPECT_TRUE(CommonData::AiFlag.size() == 4 &&
                    (CommonData::AiFlag[0] == '1' || CommonData::AiFlag[0] == '2'));
        mgr->ResetScene();
        // Gives the reset a frame to finish before the next map is loaded.
        engine.Step(kFrame);
    }
}

TEST(PlayerSortTest, SortsByScoreDescending) {
    // This test has no fixture, and the objects it creates need an engine.
    host::Engine engine;
    std::vector<BasePlayer*> list;
    // The two nines check that equal scores are both kept.
    for (int s : {5, 9, 9, 1}) {
        auto* hole = host::GameObject::Create("h")->AddComponent<BasePlayer>();
        hole->Score = s;
        list.push_back(hole);
    }
    PlayerPool::PlayerSort(list);
    std::vector<int> scores;
    for (auto* h : list) scores.push_back(h->Score);
    EXPECT_EQ(scores, (std::vector<int>{9, 9, 5, 1}));
    // The pool is static and outlives this engine, so it must not keep pointers to holes that are
    // destroyed with it.
    PlayerPool::_playerBuffer.clear();
}
