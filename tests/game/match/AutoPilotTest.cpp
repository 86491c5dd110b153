/*
 * Checks the bot that steers a hole at three depths: Decide is asked for a single direction in a
 * small hand-made world, Tick runs frame by frame through the input system and a joystick, and
 * MatchRunner plays whole matches in the loaded scene. A direction is a Vector2 whose x and y
 * stand for world x and z. The game mode is global state in CommonData, so the tests that compare
 * modes set it before building the bot.
 */
#include "game/match/AutoPilot.h"

#include "HoleWorld.h"
#include "game/match/Joystick.h"
#include "game/match/LayerMgr.h"
#include "game/match/MatchRunner.h"
#include "game/match/Player.h"
#include "host/content/ContentSceneLoader.h"
#include "host/ui/Canvas.h"

using namespace holetest;
using namespace Gulpan;

namespace {

class AutoPilotTest : public HoleWorld {
  protected:
    // An object in the pool, so that a hole made afterwards lists it among what it can take.
    BaseBuilding* Pooled(const std::string& name, host::Vector3 at, host::Vector3 size) {
        BaseBuilding* b = MakeObject(name, at, size);
        BuildingPool::AddBuilding(b->transform());
        return b;
    }
    // Needed by the tests that expect the hole to move through Tick; those that call Decide
    // directly do without it.
    Joystick* MakeJoystick() {
        host::GameObject* canvas = host::GameObject::Create("Canvas");
        canvas->AddComponent<host::Canvas>();
        canvas->AddComponent<host::CanvasScaler>();
        host::GameObject* base = host::GameObject::Create("Joystick", canvas->transform());
        return base->AddComponent<Joystick>();
    }
    Player* MakePlayer(host::Vector3 at, int level = 1) {
        Player* player = MakeHole<Player>("Player", LayerMgr::Player, at, level);
        // Starts the hole by hand, so that what it swallows counts at once instead of after the
        // start delay.
        player->SetGameStart(true);
        return player;
    }
    host::InputSystem& input() { return *engine.Get<host::InputSystem>(); }
    void Fly(AutoPilot& pilot, float seconds) {
        // Ticks the bot before stepping the engine, so the step sees the touch set for that same
        // frame. The frame count is cut to a whole number: 4 seconds give 240 rounds.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            pilot.Tick(&input());
            engine.Step(kFrame);
        }
    }
};

// Whole matches in the City, as `gulpan --headless --autoplay` plays them.
class AutoPilotMatchTest : public HoleWorld {
  protected:
    void SetUp() override {
        // The loader has to be in place before the scene is asked for by name, and the fatal
        // assertion ends the setup if loading fails. This setup replaces the one in HoleWorld
        // rather than extending it.
        engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        engine.Step(kFrame);
    }
    MatchRunner runner{engine};
    std::string error;
};

}  // namespace

TEST_F(AutoPilotTest, HeadsForAnObjectThatFitsAndPassesOverOneTooBig) {
    // A shop far too wide for a radius-2 mouth lies close to the west, a cone to the north-east.
    Pooled("3011_1", {-6, 0, 0}, {5, 3.5f, 3});
    BaseBuilding* cone = Pooled("1001_1", {8, 0, 8}, {0.6f, 0.8f, 0.6f});
    Player* player = MakePlayer({0, 0, 0});
    AutoPilot pilot(3);
    const host::Vector2 h = pilot.Decide(player);
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Eat);
    EXPECT_EQ(pilot.target(), cone);
    // The cone is 8 east and 8 north, so the unit direction is 8 / sqrt(128) = 0.7071 on both
    // axes.
    EXPECT_NEAR(h.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(h.y, 0.7071f, 1e-3f);
}

TEST_F(AutoPilotTest, RunsFromABiggerHoleNearbyAndChasesASmallerOne) {
    Pooled("1001_1", {-10, 0, 0}, {0.6f, 0.8f, 0.6f});
    Player* player = MakePlayer({0, 0, 0}, 5);
    AutoPilot pilot(1);
    // A much bigger hole just south: run north, whatever there is to eat.
    Robot* big = MakeHole<Robot>("Robot:0", 11, {0, 0, -3}, 15);
    host::Vector2 h = pilot.Decide(player);
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Flee);
    EXPECT_NEAR(h.x, 0, 1e-3f);
    EXPECT_NEAR(h.y, 1, 1e-3f);

    // Far away it is no danger; a small hole close to the east is the prey.
    big->transform()->SetPosition({100, 0, 100});
    // The cone in the pool lies west and this prey lies east, so a heading of (1, 0) cannot come
    // from going for food.
    MakeHole<Robot>("Robot:1", 12, {5, 0, 0}, 1);
    h = pilot.Decide(player);
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Hunt);
    EXPECT_NEAR(h.x, 1, 1e-3f);
    EXPECT_NEAR(h.y, 0, 1e-3f);
}

TEST_F(AutoPilotTest, SlidesAlongTheBoundaryWhenChasedIntoIt) {
    Player* player = MakePlayer({122, 0, 0}, 1);
    AutoPilot pilot(1);
    // Chased from the west towards the east edge: outwards is no way, along the edge is.
    MakeHole<Robot>("Robot:0", 11, {119, 0, -1}, 8);
    const host::Vector2 h = pilot.Decide(player);
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Flee);
    // Straight away from the chaser would be (3, 1) / sqrt(10), about (0.95, 0.32), which points
    // out over the edge. An x of zero or less shows that the outward part is gone.
    EXPECT_LE(h.x, 0.0f);
    // For a unit vector the two absolute values add up to at least 1, so this rules out a bot that
    // stops or slows down at the edge.
    EXPECT_GT(std::abs(h.y) + std::abs(h.x), 0.99f);
}

TEST_F(AutoPilotTest, SteersThroughTheJoystickAndSwallowsWhatItAimsAt) {
    MakeJoystick();
    BaseBuilding* cone = Pooled("1001_1", {6, 0, 0}, {0.6f, 0.8f, 0.6f});
    BaseBuilding* walker = Pooled("1005_1", {6, 0, 10}, {0.6f, 1.8f, 0.6f});
    Player* player = MakePlayer({0, 0, 0});
    engine.Step(kFrame);  // the joystick and the hole start
    AutoPilot pilot(5);
    Fly(pilot, 4);
    EXPECT_TRUE(input().primary().held) << "the finger is never lifted while steering";
    EXPECT_FALSE(cone->gameObject()->activeSelf());
    EXPECT_FALSE(walker->gameObject()->activeSelf());
    EXPECT_GT(player->Score, 0);
    // Both objects are swallowed, yet the count is 1: the walker is a person and the cone is not.
    EXPECT_EQ(player->BaseInfo->PeopleCount, 1);
}

TEST_F(AutoPilotTest, WithoutAJoystickTheHoleStaysPut) {
    // The bot only touches the screen: nothing on the screen to read it, nothing moves.
    Pooled("1001_1", {6, 0, 0}, {0.6f, 0.8f, 0.6f});
    Player* player = MakePlayer({0, 0, 0});
    engine.Step(kFrame);
    AutoPilot pilot(5);
    Fly(pilot, 2);
    EXPECT_EQ(player->transform()->position(), host::Vector3(0, 0, 0));
    // The bot still picks its goal, so the hole stands still for want of a joystick and not for
    // want of a decision.
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Eat);
}

TEST_F(AutoPilotTest, TheSameSeedGivesTheSameTemperAndOthersSpread) {
    const AutoPilot::Temper a = AutoPilot(11).temper(), b = AutoPilot(11).temper();
    EXPECT_EQ(a.greed, b.greed);
    EXPECT_EQ(a.boldness, b.boldness);
    EXPECT_EQ(a.huntRange, b.huntRange);
    EXPECT_EQ(a.skill, b.skill);
    // The greed limits start outside the allowed 0.3 to 1.5, so the first seed replaces both. The
    // skill limits start at the far ends of its range and can only move towards each other's side.
    float lo = 10, hi = -10, worst = 1, best = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const AutoPilot::Temper t = AutoPilot(seed).temper();
        EXPECT_GE(t.greed, 0.3f);
        EXPECT_LE(t.greed, 1.5f);
        EXPECT_GE(t.skill, 0.1f);
        EXPECT_LE(t.skill, 1.0f);
        lo = std::min(lo, t.greed);
        hi = std::max(hi, t.greed);
        worst = std::min(worst, t.skill);
        best = std::max(best, t.skill);
    }
    EXPECT_GT(hi - lo, 0.5f) << "twenty seeds should not all play alike";
    EXPECT_GT(best - worst, 0.5f);
}

TEST_F(AutoPilotTest, AnObjectBeyondItsSightIsNotAimedAt) {
    AutoPilot::Temper shortSighted;
    shortSighted.skill = 0;
    AutoPilot pilot(2, shortSighted);
    // Sight is read from the bot itself, so the two objects stay 5 units beyond and 5 units within
    // it if the range is tuned.
    const float sight = pilot.SightRange();
    Pooled("1001_1", {sight + 5, 0, 0}, {0.6f, 0.8f, 0.6f});
    BaseBuilding* near = Pooled("1001_2", {0, 0, sight - 5}, {0.6f, 0.8f, 0.6f});
    Player* player = MakePlayer({0, 0, 0});
    pilot.Decide(player);
    EXPECT_EQ(pilot.target(), near);
    // With the near object off, the far one is still active and would fit; roaming shows that
    // sight alone keeps it from being a target.
    near->gameObject()->SetActive(false);
    pilot.Decide(player);
    EXPECT_EQ(pilot.goal(), AutoPilot::Goal::Wander) << "nothing in sight: it roams";
}

TEST_F(AutoPilotTest, AloneOnTheMapItGoesForACrowdedStreetOverALonePrize) {
    // A car (2 points) lies close to the west; ten cones (1 point each) stand a little farther
    // to the east, close together.
    BaseBuilding* car = Pooled("3004_1", {-10, 0, 0}, {1.8f, 1.5f, 1.8f});
    std::vector<BaseBuilding*> cones;
    for (int i = 0; i < 10; ++i) {
        // The integer division puts four cones in a row: i = 5 gives x = 12.8 and z = 3. The block
        // spans x 12 to 14.4 and z 2 to 4, all farther away than the car at distance 10.
        const host::Vector3 at{12.0f + 0.8f * float(i % 4), 0, 2.0f + float(i / 4)};
        cones.push_back(Pooled("1001_" + std::to_string(i), at, {0.6f, 0.8f, 0.6f}));
    }
    Player* player = MakePlayer({0, 0, 0});
    const AutoPilot::Temper plain;  // greed 1: a point is a point

    CommonData::SetGameMode(1);
    AutoPilot withOthers(4, plain);
    // The car offers 2 points at distance 10, the nearest cone 1 point at about 12.2, so judged
    // one by one the car wins on both value and distance.
    withOthers.Decide(player);
    EXPECT_EQ(withOthers.target(), car) << "with others about, the best single object nearby";

    CommonData::SetGameMode(3);
    AutoPilot alone(4, plain);
    alone.Decide(player);
    EXPECT_NE(std::find(cones.begin(), cones.end(), alone.target()), cones.end())
        << "alone, it sweeps where most is left";
}

TEST_F(AutoPilotTest, AloneOnTheMapEverySeedPlaysSkilledAndWithOthersSomeAreNovices) {
    float novice = 1;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // The mode is switched before each bot is made, because the same seed yields a different
        // skill in mode 1 and mode 3. Setting it once outside the loop would compare a bot with
        // itself.
        CommonData::SetGameMode(1);
        const float classic = AutoPilot(seed).temper().skill;
        novice = std::min(novice, classic);
        CommonData::SetGameMode(3);
        const AutoPilot::Temper solo = AutoPilot(seed).temper();
        EXPECT_GE(solo.skill, 0.8f) << "seed " << seed;
        EXPECT_LE(solo.skill, 1.0f) << "seed " << seed;
        EXPECT_GE(solo.skill, classic) << "the same bot, only practised: seed " << seed;
        CommonData::SetGameMode(1);
        EXPECT_EQ(AutoPilot(seed).temper().greed, solo.greed) << "the rest of its temper stays";
    }
    EXPECT_LT(novice, 0.2f) << "twenty classic seeds include someone trying the game for the first time";
}

TEST_F(AutoPilotTest, ANoviceOftenLeavesItsFingerOnTheCentreAndAPractisedPlayerNever) {
    MakeJoystick();
    // The row runs from x = -60 to x = 57 at z = 20. The player and these cones are made once and
    // shared by the three cases, so a later case starts from the world the earlier one left.
    for (int i = 0; i < 40; ++i)
        Pooled("1001_" + std::to_string(i), {float(i) * 3 - 60, 0, 20}, {0.6f, 0.8f, 0.6f});
    MakePlayer({0, 0, 0});
    engine.Step(kFrame);
    struct Case {
        float skill;
        float least, most;  // share of looks with the finger on the centre
    };
    // With 200 looks the bounds mean 144 to 190 resting looks at skill 0.05 and 40 to 90 at skill
    // 0.5. At skill 1 both bounds are zero, so a single resting look fails the test.
    for (const Case c : {Case{0.05f, 0.72f, 0.95f}, Case{0.5f, 0.2f, 0.45f}, Case{1.0f, 0.0f, 0.0f}}) {
        AutoPilot::Temper temper;
        temper.skill = c.skill;
        AutoPilot pilot(8, temper);
        pilot.Tick(&input());  // the finger goes down
        engine.Step(kFrame);
        // Where the finger first lands is taken as the centre, so this has to be read before the
        // next tick can drag it away.
        const host::Vector2 centre = input().primary().position;
        int looks = 0, resting = 0;
        for (int frame = 0; frame < 200 * AutoPilot::kDecisionFrames; ++frame) {
            pilot.Tick(&input());
            engine.Step(kFrame);
            // One sample per decision interval, so a decision held for several frames is counted
            // once and the loop yields exactly 200 looks.
            if (frame % AutoPilot::kDecisionFrames != 0) continue;
            ++looks;
            if (glm::length(input().primary().position - centre) < 1e-3f) ++resting;
        }
        const float share = float(resting) / float(looks);
        EXPECT_GE(share, c.least) << "skill " << c.skill;
        EXPECT_LE(share, c.most) << "skill " << c.skill;
    }
}

TEST_F(AutoPilotMatchTest, AloneInTheCityTheBotSwallowsMoreThanHalfOfItButNotAll) {
    for (uint64_t seed : {1, 4}) {
        const MatchResult r = runner.Run(3, 0, seed, 1, true, &error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_EQ(r.holes.size(), 1u);
        // Sum is the divisor of the share below, so an empty city has to stop the test here.
        ASSERT_GT(BuildingPool::Sum, 0);
        const double share = double(r.holes[0].score) / double(BuildingPool::Sum);
        EXPECT_GE(share, 0.5) << "seed " << seed;
        EXPECT_LE(share, 0.9) << "seed " << seed;
    }
}
