/*
 * Plays whole matches through MatchRunner and checks when they end, what they report and what they
 * leave behind. The fixture loads the "game" scene and steps one frame; a test then plays a match
 * in one call with Run, or by hand with Begin, Step and End. Results are compared with static
 * state (PlayerPool, BuildingPool, CommonData), which is shared between matches, so leftovers of
 * one match would show in the next.
 */
#include "game/match/MatchRunner.h"

#include "HoleWorld.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/Joystick.h"
#include "game/match/Player.h"
#include "host/content/ContentSceneLoader.h"

using namespace holetest;
using namespace Gulpan;

namespace {

// Ninety seconds at sixty frames a second: 90 x 60 = 5400.
constexpr long long kMatchFrames = 5400;

class MatchRunnerTest : public HoleWorld {
  protected:
    void SetUp() override {
        engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        engine.Step(kFrame);
    }
    // The cast gives null for the player's hole, which leaves the robots in pool order. The list
    // is a snapshot of raw pointers, so take it again after each Begin.
    std::vector<Robot*> Robots() const {
        std::vector<Robot*> out;
        for (BasePlayer* hole : PlayerPool::_playerBuffer)
            if (auto* r = dynamic_cast<Robot*>(hole)) out.push_back(r);
        return out;
    }
    MatchRunner runner{engine};
    std::string error;
};

}  // namespace

TEST_F(MatchRunnerTest, AClassicMatchRunsNinetySecondsAndReportsItsHolesInScoreOrder) {
    MatchResult r = runner.Run(1, 0, 4, 1, true, &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.frames, kMatchFrames);
    EXPECT_DOUBLE_EQ(r.simSeconds, 90.0);
    EXPECT_EQ(r.map, "City");
    ASSERT_EQ(r.holes.size(), 7u);
    int players = 0, counted = 0;
    for (size_t i = 0; i < r.holes.size(); ++i) {
        if (i > 0) {
            // Equal scores may stand next to each other, so the order is only required not to
            // rise.
            EXPECT_GE(r.holes[i - 1].score, r.holes[i].score);
        }
        if (r.holes[i].player) {
            ++players;
            // The rank counts from one: a player at index 0 has rank 1.
            EXPECT_EQ(r.rank, static_cast<int>(i) + 1);
        }
    }
    EXPECT_EQ(players, 1);
    for (BasePlayer* hole : PlayerPool::_playerBuffer) counted += hole->BaseInfo->PeopleCount;
    EXPECT_EQ(r.people, counted);
    EXPECT_GT(r.buildings + r.cars + r.people, 0);
    // Ended as the HUD ends it: over, the holes stopped, the robots switched off.
    EXPECT_TRUE(CommonData::GameOver);
    for (BasePlayer* hole : PlayerPool::_playerBuffer) {
        EXPECT_FALSE(hole->IsGameStart());
    }
    for (Robot* robot : Robots()) {
        EXPECT_FALSE(robot->enabled());
    }
}

TEST_F(MatchRunnerTest, SurvivalEndsTheFrameThePlayersHoleIsSwallowed) {
    ASSERT_TRUE(runner.Begin(2, 0, 9, 1, false, &error)) << error;
    ASSERT_EQ(PlayerPool::_playerBuffer.size(), 20u);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(runner.Step());
    BasePlayer* player = PlayerPool::PlayerHole();
    ASSERT_FALSE(player->IsDead());
    // Killing the hole directly keeps the end of the match from depending on a chance meeting.
    player->IsKilled(Robots().front());
    EXPECT_FALSE(runner.Step());
    MatchResult r = runner.End();
    EXPECT_TRUE(r.finished);
    // The step that notices the death still counts: 300 + 1 = 301.
    EXPECT_EQ(r.frames, 301);
    auto it = std::find_if(r.holes.begin(), r.holes.end(), [](const HoleResult& h) { return h.player; });
    ASSERT_NE(it, r.holes.end());
    EXPECT_TRUE(it->dead);
}

TEST_F(MatchRunnerTest, SurvivalEndsWhenOneHoleIsLeftAndClassicDoesNot) {
    for (int mode : {2, 1}) {
        ASSERT_TRUE(runner.Begin(mode, 0, 9, mode, false, &error)) << error;
        runner.Step();
        for (Robot* robot : Robots()) robot->gameObject()->SetActive(false);
        // With the robots inactive the player's hole is the last one: Step gives false in mode 2
        // and true in mode 1.
        EXPECT_EQ(runner.Step(), mode != 2) << "mode " << mode;
        runner.End();
    }
}

TEST_F(MatchRunnerTest, ANewMatchClearsTheLastOneAndCountsTheMapOnce) {
    ASSERT_TRUE(runner.Begin(2, 0, 3, 1, true, &error)) << error;
    const int sum = BuildingPool::Sum;
    // Without this, a map that was never counted would pass the comparison below as 0 == 0.
    EXPECT_GT(sum, 0);
    for (int i = 0; i < 120; ++i) runner.Step();
    runner.End();
    ASSERT_TRUE(runner.Begin(2, 0, 3, 2, true, &error)) << error;
    // Had the second Begin added the map to the old total, this would be twice the sum.
    EXPECT_EQ(BuildingPool::Sum, sum);
    EXPECT_EQ(PlayerPool::_playerBuffer.size(), 20u);
    EXPECT_FALSE(CommonData::GameOver);
    EXPECT_EQ(CommonData::GameMode(), 2);
    // The new player's hole hears the joystick (the old one's leaving did not take that away).
    EXPECT_EQ(Joystick::OnTouchMove.size(), 0u);
    runner.Step();
    // The new hole starts listening during its first frame, hence none before this step and
    // exactly one after it.
    EXPECT_EQ(Joystick::OnTouchMove.size(), 1u);
    host::Vector3 start = PlayerPool::PlayerHole()->transform()->position();
    // Five seconds of play after the start delay, whatever the seed's bot rests in between.
    for (int i = 0; i < 480; ++i) runner.Step();
    EXPECT_GT(glm::length(PlayerPool::PlayerHole()->transform()->position() - start), 5.0f)
        << "the bot drives the new player's hole";
}

TEST_F(MatchRunnerTest, AMapWithoutASceneIsRefusedAndNothingStarts) {
    EXPECT_FALSE(runner.Begin(2, 1, 1, 1, true, &error));
    EXPECT_NE(error.find("Haidao"), std::string::npos) << error;
    // A map number without a name is reported by the number itself.
    EXPECT_FALSE(runner.Begin(2, 42, 1, 1, true, &error));
    EXPECT_NE(error.find("42"), std::string::npos) << error;
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(PlayerPool::_playerBuffer.empty());
    EXPECT_EQ(MatchRunner::SceneOfMap(0), "City");
}
