/*
 * Steps the physics to follow objects from the building layer into a hole, below the ground and,
 * in one mode, back again. A captured object carries the layer of a hole, and that layer decides
 * who is paid when it switches off; if it slips out or the hole dies first, it returns to the
 * building layer. Payment also depends on the start delay and on the global game-over flag, so
 * tests that expect points run past the delay first. The last two tests cover idle objects and
 * BuildingPool.
 */
#include "HoleWorld.h"

#include "game/match/ColliderTrigger.h"
#include "game/match/LayerMgr.h"
#include "game/match/Player.h"

using namespace holetest;
using namespace Gulpan;

namespace {
class SwallowTest : public HoleWorld {
  protected:
    // Gives up after 10 frames, so returning does not prove a capture; callers assert the layer
    // themselves. Stopping at the first change leaves the object still high in the mouth, where it
    // can yet get out.
    void StepUntilCaptured(BaseBuilding* building) {
        for (int i = 0; i < 10 && building->gameObject()->layer() == LayerMgr::Building; ++i)
            engine.Step(kFrame);
    }
};
}  // namespace

TEST_F(SwallowTest, AnObjectThatFitsFallsThroughTheMouthSwitchesOffBelowTheGroundAndPaysItsHoleOnce) {
    CommonData::SetGameMode(1);
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    BaseBuilding* cone = MakeObject("1001_1", {0.2f, 0, 0.1f}, {0.6f, 0.8f, 0.6f});
    float lowest = 0;
    for (int i = 0; i < 120 && cone->gameObject()->activeSelf(); ++i) {
        engine.Step(kFrame);
        // Sampled after each step, so it includes the frame in which the object switches off, and
        // the check on the depth below sees the final position.
        lowest = std::min(lowest, cone->transform()->position().y);
    }
    EXPECT_EQ(cone->CurLayer, LayerMgr::Player);
    EXPECT_FALSE(cone->gameObject()->activeSelf());
    EXPECT_LT(lowest, -5.0f - cone->High);
    EXPECT_TRUE(cone->IsEated);
    EXPECT_EQ(hole->Score, 0) << "swallowed before the start delay: nothing paid";
}

TEST_F(SwallowTest, AfterTheStartDelayTheHoleOnTheObjectsLayerIsPaidOnceAndCountsTheKind) {
    CommonData::SetGameMode(1);
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    // Just past the start delay; the object is made afterwards so that it cannot be swallowed
    // while nothing is paid.
    Run(3.1f);
    ASSERT_TRUE(hole->IsGameStart());
    BaseBuilding* walker = MakeObject("1005_1", {0.1f, 0, -0.1f}, {0.6f, 1.8f, 0.6f});
    Run(3.0f);
    EXPECT_FALSE(walker->gameObject()->activeSelf());
    EXPECT_EQ(hole->Score, walker->Score);
    EXPECT_GT(walker->Score, 0);
    EXPECT_EQ(hole->BaseInfo->PeopleCount, 1);
    Run(2.0f);
    EXPECT_EQ(hole->Score, walker->Score) << "paid once";
}

TEST_F(SwallowTest, AnObjectTooBigIsPushedDownAndMadePhysicsDrivenButStays) {
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    // 3 deep and 5 wide: EatedSize 3, too big for radius 2.
    BaseBuilding* shop = MakeObject("3011_1", {0, 0, 0}, {5, 3.5f, 3});
    EXPECT_FLOAT_EQ(shop->EatedSize, 3);
    Run(2.0f);
    auto* body = shop->gameObject()->GetComponent<host::Rigidbody>();
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    // Physics now drives the shop, but it keeps the building layer and so still rests on the
    // ground; the change of layer is what lets an object fall.
    EXPECT_EQ(shop->gameObject()->layer(), LayerMgr::Building);
    EXPECT_NEAR(shop->transform()->position().y, 0, 0.1f);
    EXPECT_EQ(hole->Score, 0);

    // At radius 3 the same building fits.
    hole->SetHole(2);
    // EatedSize is 3 as well, so the limit is inclusive: an object exactly as large as HoleRadius
    // is taken.
    EXPECT_EQ(hole->HoleRadius, 3);
    Run(0.5f);
    EXPECT_EQ(shop->gameObject()->layer(), LayerMgr::Player);
}

TEST_F(SwallowTest, AnObjectLeavingTheVolumeSidewaysGoesBackToTheBuildingLayer) {
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    BaseBuilding* cone = MakeObject("1001_1", {0.5f, 0, 0}, {0.6f, 0.8f, 0.6f});
    StepUntilCaptured(cone);
    ASSERT_EQ(cone->gameObject()->layer(), LayerMgr::Player);
    // Makes sure the cone is still near ground level, so that moving the hole away counts as
    // leaving sideways and not as falling through.
    ASSERT_GT(cone->transform()->position().y, -0.5f);
    hole->transform()->SetPosition({30, 0, 0});
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(cone->gameObject()->layer(), LayerMgr::Building);
    EXPECT_TRUE(cone->gameObject()->activeSelf());
}

TEST_F(SwallowTest, AHoleThatDiesWithAnObjectInsideGivesItBackToTheBuildingLayer) {
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    BaseBuilding* cone = MakeObject("1001_1", {0.3f, 0, 0}, {0.6f, 0.8f, 0.6f});
    StepUntilCaptured(cone);
    ASSERT_EQ(cone->gameObject()->layer(), LayerMgr::Player);
    // The hole stays where it is, so its death alone has to release the cone.
    hole->SetDead(true);
    engine.Step(kFrame);
    EXPECT_EQ(cone->gameObject()->layer(), LayerMgr::Building);
}

TEST_F(SwallowTest, TwoHolesOverOneObjectPayTheHoleWhoseLayerItCarriesWhenItSwitchesOff) {
    CommonData::SetGameMode(1);
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    BasePlayer* robot = MakeHole<BasePlayer>("Robot:0", LayerMgr::Robot, {0.4f, 0, 0});  // stays put
    Run(3.1f);
    // The walker stands midway between holes 0.4 apart, so both can claim it and the test accepts
    // either as the winner.
    BaseBuilding* walker = MakeObject("1006_1", {0.2f, 0, 0}, {0.6f, 1.7f, 0.6f});
    int lastLayer = 0;
    while (walker->gameObject()->activeSelf() && engine.fixedTime() < 10) {
        // Read before the step, because the step that switches the walker off also pays; this
        // keeps the layer it carried going into that step. The time limit in the loop ends the
        // wait if it is never swallowed.
        lastLayer = walker->CurLayer;
        engine.Step(kFrame);
    }
    ASSERT_FALSE(walker->gameObject()->activeSelf());
    ASSERT_TRUE(lastLayer == LayerMgr::Player || lastLayer == LayerMgr::Robot);
    BasePlayer* paid = lastLayer == LayerMgr::Player ? static_cast<BasePlayer*>(player) : robot;
    BasePlayer* unpaid = lastLayer == LayerMgr::Player ? static_cast<BasePlayer*>(robot) : player;
    EXPECT_EQ(paid->Score, walker->Score) << "last layer " << lastLayer;
    EXPECT_EQ(unpaid->Score, 0);
}

TEST_F(SwallowTest, InSurvivalABuildingComesBackAfterThirtySecondsAtItsStartPlaceAndACarOrAPersonDoesNot) {
    CommonData::SetGameMode(2);
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    Run(3.1f);
    BaseBuilding* bench = MakeObject("2001_1", {0.3f, 0, 0}, {0.9f, 0.9f, 0.9f});
    BaseBuilding* child = MakeObject("1009_1", {-0.3f, 0, 0.2f}, {0.5f, 1.2f, 0.5f});
    bench->transform()->SetLocalEulerAngles({0, 90, 0});
    // The turn is made after the object was created, so its stored start angles are set to match;
    // the return is checked against these.
    bench->StartEulerAngles = {0, 90, 0};
    while (bench->gameObject()->activeSelf() && engine.fixedTime() < 10) engine.Step(kFrame);
    const double swallowedAt = engine.time();
    Run(1.0f);
    ASSERT_FALSE(bench->gameObject()->activeSelf());
    ASSERT_FALSE(child->gameObject()->activeSelf());
    EXPECT_EQ(hole->Score, bench->Score + child->Score);
    hole->transform()->SetPosition({40, 0, 0});  // out of the way
    // Taken while both objects are gone, so the bench alone accounts for the rise when it returns.
    const int sumBefore = BuildingPool::Sum;
    // One second has already passed since the swallow, so this runs 28.5 s and stops at 29.5 s.
    // The next run ends at 30.5 s, which brackets the 30 second wait.
    Run(static_cast<float>(swallowedAt + 29.5 - engine.time()));
    EXPECT_FALSE(bench->gameObject()->activeSelf()) << "not before 30 seconds";
    Run(1.0f);
    EXPECT_TRUE(bench->gameObject()->activeSelf());
    EXPECT_FALSE(bench->IsEated);
    EXPECT_TRUE(bench->gameObject()->GetComponent<host::Rigidbody>()->isKinematic());
    EXPECT_NEAR(glm::length(bench->transform()->localPosition() - host::Vector3(0.3f, 0, 0)), 0, 1e-3f);
    EXPECT_NEAR(bench->transform()->localEulerAngles().y, 90, 1e-2f);
    EXPECT_EQ(BuildingPool::Sum, sumBefore + bench->Score) << "it counts again when it comes back";
    EXPECT_FALSE(child->gameObject()->activeSelf());
}

TEST_F(SwallowTest, NothingIsPaidWhileTheMatchIsOverAndNothingComesBack) {
    CommonData::SetGameMode(2);
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    Run(3.1f);
    BaseBuilding* bench = MakeObject("2001_1", {0.3f, 0, 0}, {0.9f, 0.9f, 0.9f});
    // Set before any frame runs with the bench in place: it still falls and switches off, but is
    // neither marked as eaten nor paid for.
    CommonData::SetGameOver(true);
    Run(3.0f);
    EXPECT_FALSE(bench->gameObject()->activeSelf());
    EXPECT_EQ(hole->Score, 0);
    EXPECT_FALSE(bench->IsEated);
    CommonData::SetGameOver(false);
    // Lifting the flag and waiting beyond 30 s shows that no return was scheduled, rather than one
    // merely held back.
    Run(35.0f);
    EXPECT_FALSE(bench->gameObject()->activeSelf());
}

TEST_F(SwallowTest, ARestingObjectIsNotWalkedEachStepUntilPhysicsTakesItOver) {
    const size_t before = engine.walkedComponents().fixedUpdate;
    for (int i = 0; i < 50; ++i)
        MakeObject("1001_" + std::to_string(i), {50.0f + i * 2.0f, 0, 50}, {0.6f, 0.8f, 0.6f});
    // No frame runs between the two readings, so this compares what creating fifty objects adds to
    // the fixed-update walk: nothing.
    EXPECT_EQ(engine.walkedComponents().fixedUpdate, before);
}

TEST_F(SwallowTest, ThePoolDropsInactiveEntriesAndStillReturnsEveryActiveOneThatFits) {
    BaseBuilding* small = MakeObject("1001_1", {20, 0, 0}, {0.6f, 0.8f, 0.6f});
    BaseBuilding* gone = MakeObject("1002_1", {22, 0, 0}, {0.6f, 0.9f, 0.6f});
    BaseBuilding* big = MakeObject("3011_1", {30, 0, 0}, {4, 3.5f, 4});
    BaseBuilding* again = MakeObject("1003_1", {24, 0, 0}, {0.7f, 1.0f, 0.7f});
    ASSERT_EQ(BuildingPool::BuildingBuffer.size(), 4u);
    CommonData::SetGameOver(true);  // switching off is not a swallow here
    gone->gameObject()->SetActive(false);
    CommonData::SetGameOver(false);
    // The query itself clears out inactive entries, which is why the buffer shrinks from 4 to 3
    // here. The big object stays in the buffer but is left out of the result, as it is too large
    // for 2.
    auto fits = BuildingPool::GetEateBuildings(2);
    EXPECT_EQ(BuildingPool::BuildingBuffer.size(), 3u);
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(fits[0].Get(), small);
    EXPECT_EQ(fits[1].Get(), again);
    EXPECT_EQ(BuildingPool::GetEateBuildings(4).size(), 3u);
    (void)big;
    // Switched on again, it joins the pool again, once.
    gone->gameObject()->SetActive(true);
    // The buffer must end at 4 and not 5: adding an object that is already listed may not create a
    // second entry.
    BuildingPool::AddBuilding(gone->transform());
    EXPECT_EQ(BuildingPool::BuildingBuffer.size(), 4u);
    EXPECT_EQ(BuildingPool::GetEateBuildings(2).size(), 3u);
}
