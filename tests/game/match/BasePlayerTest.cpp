/*
 * Places holes and props in a small simulated world, lets engine time pass and reads back what the
 * holes did: who was swallowed, what was paid, which level, speed, sound or position came of it.
 * The usual path is MakeHole, then a wait past the start delay, then either a direct AddScore or a
 * frame step that lets the holes meet on their own. Game mode, scene name, sound switch and the
 * event listeners are global state, so a test sets what it needs before stepping. Badge tiers are
 * plain arithmetic and are checked without a world.
 */
#include "HoleWorld.h"

#include "framework/core/EventControl.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/HoleSkin.h"
#include "game/match/LayerMgr.h"
#include "game/match/Player.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSystem.h"
#include "host/ui/Image.h"

using namespace holetest;
using namespace Gulpan;

namespace {
// Adds two helpers to the shared world: level limits come from the loaded table rather than from
// constants, so the score tests follow the table if its numbers change.
class HoleTest : public HoleWorld {
  protected:
    // The score at which a level ends, from the hole-level table.
    static int Threshold(int level) {
        // Column 1 of the row keyed by the level number as text. The result of Find is
        // dereferenced directly, so the level must be one the table holds.
        return std::atoi((*ConfigMgr::HoleLevelConfig.Find(std::to_string(level)))[1].c_str());
    }
    // Lets the scale tween and the start delay run out.
    void Settle() { Run(3.1f); }
};

// Records the payload of score, kill and level-up events. The handlers are static so that their
// plain addresses can be registered and later named again for removal. The vectors therefore
// outlive a test, and whoever uses one clears it first.
struct ScoreSpy {
    static inline std::vector<int> scores;
    static inline std::vector<int> kills;
    static inline std::vector<int> ups;
    static void OnScore(int s) { scores.push_back(s); }
    static void OnKill(int s, BasePlayer*) { kills.push_back(s); }
    static void OnUp(int level) { ups.push_back(level); }
};
}  // namespace

// Pins the swallowing distance from both sides. The radii are 6 and 2, so half their difference is
// 2: an x offset of 1.9 is swallowed and one of 2.0 is not. The small hole also sits 0.5 higher,
// which makes the first distance about 1.96 when measured in three dimensions, still under the
// limit.
TEST_F(HoleTest, ABiggerHoleSwallowsASmallerOneCloserThanHalfTheRadiusDifference) {
    CommonData::SetGameMode(2);
    struct Case {
        float distance;
        bool swallowed;
    } cases[] = {{1.9f, true}, {2.0f, false}};
    for (auto c : cases) {
        // The buffer is static, so it is emptied to keep holes of the previous case out of this
        // one.
        PlayerPool::_playerBuffer.clear();
        BasePlayer* big = MakeHole<BasePlayer>("Big", 11, {0, 0, 0}, 5);                  // radius 6
        BasePlayer* small = MakeHole<BasePlayer>("Small", 12, {c.distance, 0.5f, 0}, 1);  // radius 2
        // The distances in the table above are worked out for this radius; with another one the
        // case would prove nothing.
        ASSERT_EQ(big->HoleRadius, 6);
        engine.Step(kFrame);
        EXPECT_EQ(small->IsDead(), c.swallowed) << c.distance;
        EXPECT_EQ(big->BaseInfo->KillCount, c.swallowed ? 1 : 0);
        if (c.swallowed) {
            EXPECT_EQ(small->AttAckPlayer.Get(), big);
            EXPECT_FALSE(small->gameObject()->activeSelf()) << "out of a survival match";
        }
        // Both holes go at once, so that they cannot meet the pair made for the next case.
        host::DestroyImmediate(big->gameObject());
        host::DestroyImmediate(small->gameObject());
    }
}

// Both holes stand on the same spot, the closest they can get. The radius difference is 0, and a
// distance of 0 is not smaller than half of it.
TEST_F(HoleTest, HolesOfTheSameRadiusNeverSwallowEachOther) {
    BasePlayer* a = MakeHole<BasePlayer>("A", 11, {0, 0, 0}, 3);
    BasePlayer* b = MakeHole<BasePlayer>("B", 12, {0, 0, 0}, 3);
    Run(0.5f);
    EXPECT_FALSE(a->IsDead());
    EXPECT_FALSE(b->IsDead());
}

TEST_F(HoleTest, TheKillerOfALevelFourHoleGainsTwentyFivePointsAndLevelsOnlyAtItsNextPayment) {
    CommonData::SetGameMode(1);
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0}, 9);
    // The victim waits 60 units away so that it survives the start delay. It is moved next to the
    // player only when the listeners are in place, and a single frame then does the swallowing.
    BasePlayer* victim = MakeHole<BasePlayer>("Victim", 11, {60, 0, 0}, 4);
    Settle();
    player->Score = player->UpLevelExp - 10;  // 25 more passes the threshold
    const int level = player->HoleLevel;
    ScoreSpy::scores.clear();
    ScoreSpy::kills.clear();
    NembraEngine::EventControl::AddListener(nullptr, "ScoreUpdate",
                                            NembraEngine::EventHandler::Function(&ScoreSpy::OnScore));
    NembraEngine::EventControl::AddListener(nullptr, "KillPlayer",
                                            NembraEngine::EventHandler::Function(&ScoreSpy::OnKill));
    victim->transform()->SetPosition({0.5f, 0, 0});
    engine.Step(kFrame);
    // The listeners are removed before the first ASSERT, because a failing ASSERT leaves the test
    // body and would leave them registered for later tests.
    NembraEngine::EventControl::RemvoeListener(nullptr, "ScoreUpdate",
                                               NembraEngine::EventHandler::Function(&ScoreSpy::OnScore));
    NembraEngine::EventControl::RemvoeListener(nullptr, "KillPlayer",
                                               NembraEngine::EventHandler::Function(&ScoreSpy::OnKill));
    ASSERT_TRUE(victim->IsDead());
    EXPECT_EQ(victim->_addScore, 25);
    // UpLevelExp is read after the kill. It still has its old value because no level was gained:
    // 10 below the limit plus 25 gives 15 above it.
    EXPECT_EQ(player->Score, player->UpLevelExp + 15);
    EXPECT_EQ(player->HoleLevel, level) << "no level check on a kill";
    EXPECT_EQ(ScoreSpy::scores, std::vector<int>{25});
    EXPECT_EQ(ScoreSpy::kills, std::vector<int>{25});
    // A payment of 0 adds nothing but still runs the level check, which now finds the score past
    // the limit.
    player->AddScore(0);
    EXPECT_EQ(player->HoleLevel, level + 1);
}

TEST_F(HoleTest, ARobotSwallowedInClassicComesBackAfterFiveSecondsNearByWithItsScoreAndLevel) {
    CommonData::SetGameMode(1);
    BasePlayer* big = MakeHole<BasePlayer>("Big", 11, {0, 0, 0}, 6);
    BasePlayer* small = MakeHole<BasePlayer>("Small", 12, {0.3f, 0, 0}, 2);
    // Set directly, so the robot has a score of its own that must survive its death.
    small->Score = 30;
    engine.Step(kFrame);
    ASSERT_TRUE(small->IsDead());
    // The big hole is moved far from where the robot will return, otherwise it could swallow it
    // again before the checks below.
    big->transform()->SetPosition({-100, 0, 0});
    // 4.9 s stays just short of the five-second wait and the next 0.2 s crosses it, so the return
    // is pinned to a narrow window.
    Run(4.9f);
    EXPECT_TRUE(small->IsDead());
    Run(0.2f);
    EXPECT_FALSE(small->IsDead());
    const host::Vector3 p = small->transform()->position();
    // Near by means up to 30 units on x and on z, each measured from the place of death at x =
    // 0.3, z = 0.
    EXPECT_LE(std::abs(p.x - 0.3f), 30.0f);
    EXPECT_LE(std::abs(p.z), 30.0f);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(small->Score, 30);
    EXPECT_EQ(small->HoleLevel, 2);
}

// The level check climbs one step per payment, however large the payment is, and the rest is
// caught up by later ones.
TEST_F(HoleTest, APaymentPastTwoThresholdsRaisesOneLevelAndLevelTwentyIsTheCap) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0});
    Settle();
    const int first = Threshold(1), second = Threshold(2);
    hole->AddScore(Threshold(4) + 1);  // past four thresholds at once
    EXPECT_EQ(hole->HoleLevel, 2);
    // After the step from level 1 to 2, the range runs from the limit of level 1 to the limit of
    // level 2, although the score already lies beyond both.
    EXPECT_EQ(hole->CurLevelExp, first);
    EXPECT_EQ(hole->UpLevelExp, second);
    EXPECT_EQ(hole->HoleRadius, 3);
    EXPECT_FLOAT_EQ(hole->MoveSpeed, 10.5f);
    hole->AddScore(0);
    EXPECT_EQ(hole->HoleLevel, 3);
    // Jumps straight to the top level. The huge score and one more payment then try to push the
    // hole past it.
    hole->SetHole(20);
    hole->Score = 1000000;
    hole->AddScore(1);
    EXPECT_EQ(hole->HoleLevel, 20);
    EXPECT_EQ(hole->HoleRadius, 24);
    // The radius changes at once but the scale is tweened, so it needs a moment to arrive at 24.
    Run(0.3f);
    EXPECT_FLOAT_EQ(hole->transform()->localScale().x, 24.0f) << "the scale follows the radius";
}

TEST_F(HoleTest, NothingIsPaidBeforeTheThreeSecondStartDelay) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0});
    // The walker stands far from the hole and is not swallowed by itself; the test pays for it by
    // calling AddScore directly.
    BaseBuilding* walker = MakeObject("1005_9", {80, 0, 80}, {0.6f, 1.8f, 0.6f});
    Run(2.9f);
    EXPECT_FALSE(hole->IsGameStart());
    // This call comes before the start and must leave no trace, which is why PeopleCount is 1 and
    // not 2 after the second call.
    hole->AddScore(walker);
    EXPECT_EQ(hole->Score, 0);
    Run(0.2f);
    EXPECT_TRUE(hole->IsGameStart());
    hole->AddScore(walker);
    EXPECT_EQ(hole->Score, walker->Score);
    EXPECT_EQ(hole->BaseInfo->PeopleCount, 1) << "counted only once the hole plays";
}

// MoveLimit clamps x and z separately and puts y back to 0. With radius 10 the city limit is
// 119.45: (125, 3, 5) becomes (119.45, 0, 5), while z = 119.4 is inside and stays as it is.
TEST_F(HoleTest, OnTheCityMapAHoleAtTheEdgeIsPutBackInside) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0}, 9);  // radius 10
    ASSERT_EQ(hole->HoleRadius, 10);
    struct Case {
        host::Vector3 at, expected;
    } cases[] = {{{125, 3, 5}, {119.45f, 0, 5}},
                 {{-130, 0, -200}, {-119.45f, 0, -119.45f}},
                 {{10, 0, 119.4f}, {10, 0, 119.4f}}};
    for (auto c : cases) {
        hole->transform()->SetPosition(c.at);
        hole->MoveLimit();
        const host::Vector3 p = hole->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
    // The limits depend on the scene name. Here the area is not square, so x and z stop at
    // different values.
    CommonData::SceneName = "Christmas";
    hole->transform()->SetPosition({200, 0, 200});
    hole->MoveLimit();
    EXPECT_NEAR(hole->transform()->position().x, 114.95f, 1e-3f);
    EXPECT_NEAR(hole->transform()->position().z, 159.95f, 1e-3f);
}

TEST_F(HoleTest, TheSwallowSoundPlaysAtMostOncePerQuarterSecondAndNeverOverAnUnfinishedOne) {
    auto* audio = engine.Get<host::AudioSystem>();
    // Counts by clip name, so other one-shot sounds do not disturb the numbers.
    auto plays = [&] { return audio->Count(host::AudioEvent::Kind::OneShot, "eat_building"); };
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    Settle();
    BaseBuilding* cone = MakeObject("1001_9", {80, 0, 80}, {0.6f, 0.8f, 0.6f});
    hole->AddScore(cone);
    EXPECT_EQ(plays(), 1);
    // The source is dereferenced further down, so the test stops here if the first swallow did not
    // create it.
    ASSERT_TRUE(hole->eat_building);
    hole->AddScore(cone);
    EXPECT_EQ(plays(), 1) << "within 0.25 s";
    // 0.3 s is past the quarter-second gap. From here on, only a sound still playing can hold the
    // next one back.
    Run(0.3f);
    // Something longer still sounds on the swallow sound's channel.
    auto longClip = host::AudioClip::FromSamples("long", std::vector<int16_t>(22050), 1, 22050);
    // 22050 samples at 22050 Hz last one second, and no frame is stepped before the next swallow,
    // so the channel is certainly busy.
    hole->eat_building->PlayOneShot(longClip);
    hole->AddScore(cone);
    EXPECT_EQ(plays(), 1) << "the last one still plays";
    hole->eat_building->Stop();
    hole->AddScore(cone);
    EXPECT_EQ(plays(), 2);
    // One swallow per frame for a second. A gap of 0.25 s leaves room for about four sounds, and
    // the bounds of three and five allow for frames that do not fall exactly on the gap.
    for (int i = 0; i < 60; ++i) {
        hole->AddScore(cone);
        engine.Step(kFrame);
    }
    EXPECT_LE(plays(), 2 + 5) << "one second of swallows plays at most about four more";
    EXPECT_GE(plays(), 2 + 3);
}

TEST_F(HoleTest, WithTheSoundSwitchOffASwallowIsSilentAndStillScores) {
    HoleDataMgr::UserData.setting.Sound = 0;
    auto* audio = engine.Get<host::AudioSystem>();
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    Settle();
    BaseBuilding* cone = MakeObject("1001_9", {80, 0, 80}, {0.6f, 0.8f, 0.6f});
    // Half a minute's worth of swallows is not needed: thirty in a row would already pass the
    // sound gap if the switch were ignored.
    for (int i = 0; i < 30; ++i) {
        hole->AddScore(cone);
        engine.Step(kFrame);
    }
    EXPECT_EQ(audio->Count(host::AudioEvent::Kind::OneShot), 0);
    // With the switch off the source is not even created.
    EXPECT_FALSE(hole->eat_building);
    // All thirty swallows are paid, so the limit on sounds does not limit points.
    EXPECT_EQ(hole->Score, 30 * cone->Score);
}

TEST_F(HoleTest, TheRingShowsProgressTowardsTheNextLevelAndAFullRingAsEmpty) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0});
    host::GameObject* ring = host::GameObject::Create("CurExpImage", hole->transform());
    // The ring image is attached by hand, and the hole then writes its progress into it through
    // the skin.
    hole->Skin->CurExpImage = ring->AddComponent<host::Image>();
    Settle();
    const int up = Threshold(1);
    // Integer division may round down. The second payment is therefore the remainder: a limit of
    // 15 would be paid as 7 and then 8, which lands exactly on it.
    hole->AddScore(up / 2);
    EXPECT_FLOAT_EQ(hole->Skin->CurExpImage->fillAmount(),
                    static_cast<float>(up / 2) / static_cast<float>(up));
    hole->AddScore(up - up / 2);  // exactly the threshold: full, shown empty, and the level rises
    EXPECT_FLOAT_EQ(hole->Skin->CurExpImage->fillAmount(), 0.0f);
    EXPECT_EQ(hole->HoleLevel, 2);
}

TEST_F(HoleTest, ASkinOutsideTheTableIsLoggedAndKeepsTheOldColour) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0});
    // The hex text is split into channels: ff gives 1.0, and 5a is 90, so green is 90 / 255 or
    // about 0.353.
    hole->ChangeSkin(1);
    EXPECT_EQ(hole->HoleColor, "ff5a5f");
    EXPECT_NEAR(hole->SkinColor.r, 1.0f, 1e-5f);
    EXPECT_NEAR(hole->SkinColor.g, 0x5a / 255.0f, 1e-5f);
    // An id without a row must leave a log line and change nothing, so the colour of skin 1 is
    // still there.
    hole->ChangeSkin(999);
    EXPECT_TRUE(log_.Contains("ChangeSkin: 999"));
    EXPECT_EQ(hole->HoleColor, "ff5a5f");
}

TEST_F(HoleTest, SetLayerPutsTheTriggerOnTheTriggerLayerAndEverythingElseOnTheHoles) {
    BasePlayer* hole = MakeHole<BasePlayer>("Hole", 11, {0, 0, 0});
    hole->SetLayer(LayerMgr::Player);
    EXPECT_TRUE(hole->IsPlayer());
    // The trigger keeps its own layer while the other parts take the one passed in, so a change
    // that sets the whole tree to one layer would fail here.
    EXPECT_EQ(hole->ColliderTrigger->layer(), LayerMgr::Trigger);
    EXPECT_EQ(hole->_trTongzi->gameObject()->layer(), LayerMgr::Player);
    EXPECT_EQ(hole->HuangguanObj->layer(), LayerMgr::Player);
}

TEST_F(HoleTest, TheSpeedUpMultipliesThePlayersSpeedAndALevelUpKeepsIt) {
    Player* hole = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0}, 3);
    NembraEngine::EventControl::Dispatch(nullptr, "SpeedUpEvent");
    // The base speed at level 3 is 11, and the event multiplies it by 2.2 to 24.2.
    EXPECT_FLOAT_EQ(hole->MoveSpeed, 11.0f * 2.2f);
    // The flag is set by the test itself. The level-up recomputes the speed from the new base and
    // must apply the factor again: 11.5 * 2.2 = 25.3.
    CommonData::IsSpeedUp = true;
    ScoreSpy::ups.clear();
    NembraEngine::EventControl::AddListener(nullptr, "HoleUp",
                                            NembraEngine::EventHandler::Function(&ScoreSpy::OnUp));
    hole->UpLevel();
    NembraEngine::EventControl::RemvoeListener(nullptr, "HoleUp",
                                               NembraEngine::EventHandler::Function(&ScoreSpy::OnUp));
    EXPECT_FLOAT_EQ(hole->MoveSpeed, 11.5f * 2.2f);
    // The event carries the level just reached, not the one left.
    EXPECT_EQ(ScoreSpy::ups, std::vector<int>{4});
    // The end of the game clears the speed-up flag and takes the hole out of play.
    NembraEngine::EventControl::Dispatch(nullptr, "GameOver");
    EXPECT_FALSE(CommonData::IsSpeedUp);
    EXPECT_FALSE(hole->IsGameStart());
}

// Stars count from the first level of a tier: tier 3 starts at level 7, so level 11 has 11 - 7 + 1
// = 5 stars, and level 12 opens tier 4 with one star.
TEST(BadgeTest, TiersAndStarsFollowThePlayerLevel) {
    struct Case {
        int level, tier, stars;
    } cases[] = {{1, 1, 1}, {3, 1, 3}, {4, 2, 1}, {6, 2, 3}, {7, 3, 1}, {11, 3, 5}, {12, 4, 1}, {21, 5, 5}};
    for (auto c : cases) {
        int tier = 0, stars = 0;
        BasePlayerInfo::BadgeOf(c.level, tier, stars);
        EXPECT_EQ(tier, c.tier) << c.level;
        EXPECT_EQ(stars, c.stars) << c.level;
    }
}
