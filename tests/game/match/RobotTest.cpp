/*
 * Checks how a robot picks its goals, walks to them and changes its attitude as scores shift. Most
 * tests set the fields a decision reads and then call SetAction, AiAction, GetNearestBuilding or
 * MoveToTarget directly; the others let the engine run and watch the outcome. Odds of 0 and 100
 * take chance out of a choice. Several tests let a few frames pass before they overwrite fields,
 * so that the robot's own start is behind it.
 */
#include "HoleWorld.h"

#include "game/match/LayerMgr.h"
#include "game/match/Player.h"
#include "game/match/SceneTools.h"
#include "host/content/Prefab.h"
#include "host/core/Time.h"

using namespace holetest;
using namespace Gulpan;

namespace {
class RobotTest : public HoleWorld {
  protected:
    // The number sets the name, the layer (LayerMgr::Robot + number) and the choice of rest point.
    // Type and number are written before a frame is stepped, because the first frame already
    // chooses a goal by them.
    Robot* MakeRobot(int number, host::Vector3 at, RobotType type = RobotType::Lower, int level = 1) {
        Robot* robot =
            MakeHole<Robot>("Robot:" + std::to_string(number), LayerMgr::Robot + number, at, level);
        robot->RType = type;
        robot->Number = number;
        return robot;
    }
    // A map root with two rest points, registered with a match manager.
    void MakeMap() {
        host::GameObject* mgr = host::GameObject::Create("SceneMgr");
        mgr->AddComponent<SceneMgr>();
        host::GameObject* root = host::GameObject::Create("SceneTools");
        res1 = host::GameObject::Create("Res1", root->transform())->transform();
        res2 = host::GameObject::Create("Res2", root->transform())->transform();
        res1->SetPosition({-60, 0, 40});
        res2->SetPosition({70, 0, -50});
        auto* tools = root->AddComponent<SceneTools>();
        tools->TrRes1 = res1;
        tools->TrRes2 = res2;
    }
    // Null until MakeMap has run.
    host::Transform* res1 = nullptr;
    host::Transform* res2 = nullptr;
};
}  // namespace

TEST_F(RobotTest, OnlyRobotsWhoseRowSaysSoWalkToTheRestPointsByTheirNumber) {
    MakeMap();
    CommonData::AiFlag = "1003";  // rest points: High yes, Middle and Lower no
    Robot* r0 = MakeRobot(0, {0, 0, 0}, RobotType::High);
    Robot* r1 = MakeRobot(1, {5, 0, 0}, RobotType::High);
    Robot* r2 = MakeRobot(2, {-5, 0, 0}, RobotType::Middle);
    engine.Step(kFrame);
    EXPECT_TRUE(r0->LookRes);
    EXPECT_EQ(r0->Target.Get(), res1);
    // Robot 0 takes the first rest point and robot 1 the second.
    EXPECT_EQ(r1->Target.Get(), res2);
    // The second term is zero, so the limit must be the full 20.
    EXPECT_FLOAT_EQ(r0->ActionLimitTime, 20 - kFrame * 0);
    EXPECT_FALSE(r2->LookRes);
    EXPECT_NE(r2->Target.Get(), res1);
    // Choosing a goal changes nothing while it walks there.
    r0->SetAction();
    EXPECT_EQ(r0->Target.Get(), res1);
    Run(5.0f);
    // The rest point lies about 72.1 from the origin (60 and 40 along the axes), so the robot must
    // be within 62.1 of it.
    EXPECT_LT(glm::length(r0->transform()->position() - res1->position()), glm::length(res1->position()) - 10)
        << "it heads for its rest point";
}

TEST_F(RobotTest, ARobotSureToChaseChasesASmallerHoleForThreeSecondsAndNeverTheSameOneTwiceInARow) {
    Robot* robot = MakeRobot(0, {0, 0, 0}, RobotType::Lower, 3);
    // The only valid prey: a lower level and 30 away. Far is just as small but 45 away, beyond the
    // reach of 40, and Bigger is nearest but has a higher level than the robot.
    BasePlayer* prey = MakeHole<BasePlayer>("Prey", 20, {30, 0, 0}, 1);
    BasePlayer* far = MakeHole<BasePlayer>("Far", 21, {0, 0, 45}, 1);
    BasePlayer* bigger = MakeHole<BasePlayer>("Bigger", 22, {10, 0, 0}, 5);
    (void)far;
    (void)bigger;
    // Certain to chase a hole, certain not to go for a building.
    robot->AttackPlayerOdds = 100;
    robot->AttackBuildingOdds = 0;
    robot->SetAction();
    EXPECT_EQ(robot->Target.Get(), prey->transform()) << "the nearest smaller hole within 40";
    EXPECT_FLOAT_EQ(robot->ActionLimitTime, 3);
    robot->SetAction();
    // The prey was the last target, and no other hole qualifies.
    EXPECT_NE(robot->Target.Get(), prey->transform());
    EXPECT_FLOAT_EQ(robot->ActionLimitTime, 3) << "it wanders instead";
}

TEST_F(RobotTest, ARobotTargetsOnlyObjectsClearlySmallerThanItsMouthNearestFirst) {
    // The limit lies between 3.9 and 4.0 for radius 6, and between 0.9 and 1.0 for radius 2, so it
    // is not one fixed share of the radius.
    struct Case {
        int level, radius;
        float fits, tooBig;
    } cases[] = {{3, 6, 3.9f, 4.0f}, {1, 2, 0.9f, 1.0f}};
    int n = 0;
    for (auto c : cases) {
        Robot* robot = MakeRobot(n, {0, 0, 100.0f * n}, RobotType::Lower);
        robot->HoleLevel = c.level;
        robot->HoleRadius = c.radius;
        // The object that is too big stands nearer, at 2 against 8, so picking by distance alone
        // would fail. Both have 9 as their last measure, above either limit, so that measure does
        // not rule an object out.
        BaseBuilding* near = MakeObject("1001_a" + std::to_string(n), {2, 0, 100.0f * n}, {c.tooBig, 1, 9});
        BaseBuilding* farther = MakeObject("1001_b" + std::to_string(n), {8, 0, 100.0f * n}, {c.fits, 1, 9});
        robot->ChaseBuildings = {near, farther};
        EXPECT_EQ(robot->GetNearestBuilding(), farther->transform()) << c.level;
        // Forgets what the first call may have locked, so that size alone decides the second.
        robot->LockBuildings.clear();
        robot->ChaseBuildings = {near};
        EXPECT_EQ(robot->GetNearestBuilding(), nullptr) << c.level;
        ++n;
    }
}

TEST_F(RobotTest, ARobotFarAheadOfThePlayerLosesInterestInBuildings) {
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {60, 0, 60});
    Robot* robot = MakeRobot(0, {0, 0, 0});
    Run(0.1f);
    robot->_player = player;
    robot->OddsScore = 20;
    robot->OddsIndex = 1.5f;
    robot->AttackBuildingOdds = 80;
    // A level out of reach keeps the ganging up out of this test.
    robot->SelfKillLevel = 99;
    robot->Score = 50;
    robot->AiAction(0);
    // The lead cuts the odds from 80 to 25.
    EXPECT_EQ(robot->AttackBuildingOdds, 25);
    robot->Score = 10;
    robot->AiAction(0);
    EXPECT_EQ(robot->AttackBuildingOdds, 25) << "kept once the lead shrinks";
}

TEST_F(RobotTest, RobotsGangUpOnTheLeadingRobotPastItsLevelWhileItsLeadIsSmall) {
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {60, 0, 60});
    Robot* leader = MakeRobot(0, {0, 0, 0}, RobotType::Lower, 9);
    Robot* other = MakeRobot(1, {20, 0, 0});
    Run(0.1f);
    leader->Score = 400;
    player->Score = 300;
    // Called for its effect: the ranking has to take in the scores just written before a leader
    // can be found.
    PlayerPool::GetPlayers();
    other->_player = player;
    other->SelfKillLevel = 8;
    // The leader is at level 9, past 8, and leads by 400 - 300 = 100, which is below 200, so this
    // robot joins in.
    other->SelfKillScore = 200;
    // A huge margin keeps the change of building odds out of the way.
    other->OddsScore = 100000;
    other->IsSelfKill = false;
    other->Target = nullptr;
    other->AiAction(0);
    EXPECT_TRUE(other->IsSelfKill);
    EXPECT_EQ(other->Target.Get(), leader->transform());
    EXPECT_FLOAT_EQ(other->ActionLimitTime, 10);

    Robot* third = MakeRobot(2, {-20, 0, 0});
    third->_player = player;
    third->SelfKillLevel = 8;
    third->SelfKillScore = 50;  // the lead of 100 is too big
    third->OddsScore = 100000;
    third->IsSelfKill = false;
    third->AiAction(0);
    EXPECT_FALSE(third->IsSelfKill);
}

TEST_F(RobotTest, NearItsGoalASmallRobotSlowsToAQuarterAndGivesUpAfterItsPatience) {
    Robot* robot = MakeRobot(0, {0, 0, 0});
    Run(0.1f);
    BaseBuilding* cone = MakeObject("1001_x", {0.5f, 0, 0}, {0.6f, 0.8f, 0.6f});
    robot->Target = cone->transform();
    // A long limit, so that only the robot's patience can end the walk.
    robot->ActionLimitTime = 100;
    robot->NextTime = 0;
    // MoveToTarget is called without stepping the engine, so each call covers this same time.
    const float dt = host::Time::deltaTime();
    const host::Vector3 before = robot->transform()->position();
    robot->MoveToTarget();
    EXPECT_NEAR(glm::length(robot->transform()->position() - before), robot->MoveSpeed * dt / 4, 1e-4f);
    // Patience at level 1: 2 x radius / speed + 0.2 = 0.6 s.
    int calls = 1;
    // NextTime grows while the robot is near its goal and is back at zero once it gives up, which
    // ends the loop. The cap of 100 stops a robot that never gives up.
    while (robot->NextTime > 0 && calls < 100) {
        // Restored on each round, so that every call walks to the same cone.
        robot->Target = cone->transform();
        robot->ActionLimitTime = 100;
        robot->MoveToTarget();
        ++calls;
    }
    // At sixty frames a second, 0.6 seconds are 36 calls, give or take two.
    EXPECT_NEAR(calls * dt, 0.6f, 2 * dt);
}

TEST_F(RobotTest, ARobotStandingStillGetsANewGoalWithinAFifthOfASecond) {
    Robot* robot = MakeRobot(0, {0, 0, 0});
    Run(3.1f);
    robot->MoveSpeed = 0;
    // The run so far may have logged resets already, so only the increase counts.
    const int before = log_.Count("Reset Action...");
    robot->TargetPosition = robot->transform()->position();
    Run(0.25f);
    EXPECT_GT(log_.Count("Reset Action..."), before);
}

TEST_F(RobotTest, AfterAboutTwoMinutesTheRobotStopsReconsideringItsAttitude) {
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {60, 0, 60});
    Robot* robot = MakeRobot(0, {0, 0, 0});
    Run(0.1f);
    robot->SelfKillLevel = 99;
    robot->OddsScore = 0;
    robot->OddsIndex = 1;
    robot->_player = player;
    robot->Score = 30;
    Run(0.2f);
    EXPECT_EQ(robot->AttackBuildingOdds, 70);
    // 1201 calls in about two minutes means one every tenth of a second, 120.1 seconds in all, so
    // 121 is past the last one.
    Run(121.0f);
    // The score doubles, yet the odds have to stay as they were.
    robot->Score = 60;
    Run(1.0f);
    EXPECT_EQ(robot->AttackBuildingOdds, 70) << "no more reconsidering after 1201 calls";
}
