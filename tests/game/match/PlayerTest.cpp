/*
 * Checks how the player's hole answers to touch, keys and pause, and how it returns after being
 * swallowed in classic mode. The worlds are built by hand without loading a scene. Input goes to
 * the engine's input system and takes effect as frames are stepped, so each press or release is
 * followed by a Step or Run. The hole moves only once its start delay is over.
 */
#include "HoleWorld.h"

#include "game/match/FollowCamera.h"
#include "game/match/HoleSkin.h"
#include "game/match/Joystick.h"
#include "game/match/LayerMgr.h"
#include "game/match/Player.h"
#include "host/platform/Screen.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using namespace holetest;
using namespace Gulpan;

namespace {
class PlayerTest : public HoleWorld {
  protected:
    Joystick* MakeJoystick() {
        host::GameObject* base = host::GameObject::Create("Joystick");
        return base->AddComponent<Joystick>();
    }
    // The result is dereferenced unchecked, so the engine must have an input system.
    host::InputSystem& input() { return *engine.Get<host::InputSystem>(); }
};
}  // namespace

TEST_F(PlayerTest, DraggingUpMovesTheHoleAlongZAtItsSpeedWhateverTheDragLength) {
    MakeJoystick();
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    // Long enough to pass the start delay; the assert below stops the test if the hole is still
    // waiting.
    Run(3.1f);
    ASSERT_TRUE(player->IsGameStart());
    const float cx = host::Screen::width() / 2.0f, cy = host::Screen::height() / 2.0f;
    // Both lengths must give the same distance: the drag sets the direction, not the speed.
    for (float drag : {10.0f, 500.0f}) {
        player->transform()->SetPosition({0, 0, 0});
        input().TouchDown(0, {cx, cy});
        // Puts the press and the drag in different frames.
        engine.Step(kFrame);
        input().TouchMove(0, {cx, cy + drag});
        Run(1.0f);
        input().TouchUp(0, {cx, cy + drag});
        engine.Step(kFrame);
        const host::Vector3 p = player->transform()->position();
        EXPECT_NEAR(p.x, 0, 1e-3f) << drag;
        // Two frames of travel are allowed, since starting and stopping may each shift by a frame.
        EXPECT_NEAR(p.z, player->MoveSpeed * 1.0f, player->MoveSpeed * 2 * kFrame) << drag;
    }
}

TEST_F(PlayerTest, TheKeysMoveTheHoleAsADragWould) {
    MakeJoystick();
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    Run(3.1f);
    ASSERT_TRUE(player->IsGameStart());
    input().KeyDown(host::KeyCode::W);
    Run(1.0f);
    input().KeyUp(host::KeyCode::W);
    // Lets the release take effect before the position is read and the next key goes down.
    engine.Step(kFrame);
    host::Vector3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.z, player->MoveSpeed * 1.0f, player->MoveSpeed * 2 * kFrame) << "W is screen up, +z";

    player->transform()->SetPosition({0, 0, 0});
    input().KeyDown(host::KeyCode::RightArrow);
    Run(1.0f);
    input().KeyUp(host::KeyCode::RightArrow);
    engine.Step(kFrame);
    p = player->transform()->position();
    EXPECT_NEAR(p.x, player->MoveSpeed * 1.0f, player->MoveSpeed * 2 * kFrame) << "right is +x";
    // Also shows that W was let go, as a key still held would have added to z.
    EXPECT_NEAR(p.z, 0, 1e-3f);
}

TEST_F(PlayerTest, TheHoleDoesNotMoveBeforeTheStartOrWhilePausedButTheArrowTurns) {
    MakeJoystick();
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    // The arrow checked below belongs to the skin, so the hole needs one first.
    player->ChangeSkin(0);
    engine.Step(kFrame);
    const float cx = host::Screen::width() / 2.0f, cy = host::Screen::height() / 2.0f;
    input().TouchDown(0, {cx, cy});
    engine.Step(kFrame);
    input().TouchMove(0, {cx + 100, cy});
    // Half a second still lies within the start delay: the arrow shows, the hole stays.
    Run(0.5f);
    EXPECT_NEAR(glm::length(player->transform()->position()), 0, 1e-4f);
    ASSERT_TRUE(player->Skin->TrJiantou);
    EXPECT_TRUE(player->Skin->TrJiantou->gameObject()->activeSelf());
    // The finger is still down, so the hole is already moving when the pause begins.
    Run(3.0f);
    CommonData::IsPause = true;
    const host::Vector3 at = player->transform()->position();
    Run(0.5f);
    EXPECT_NEAR(glm::length(player->transform()->position() - at), 0, 1e-4f);
    CommonData::IsPause = false;
    Run(0.5f);
    // The same drag carries on after the pause without a new touch.
    EXPECT_GT(player->transform()->position().x, at.x + 4);
}

TEST_F(PlayerTest, ASwallowedPlayerInClassicSeesACountdownFromFiveToOneAndComesBackInPlace) {
    CommonData::SetGameMode(1);
    Player* player = MakeHole<Player>("Player", LayerMgr::Player, {0, 0, 0});
    host::GameObject* badge = host::GameObject::Create("Resurrection", player->transform());
    host::GameObject* dial = host::GameObject::Create("DownTime", badge->transform());
    auto* image = dial->AddComponent<host::Image>();
    auto* label = host::GameObject::Create("DownTimeLabel", badge->transform())->AddComponent<host::Text>();
    // Hidden at first, so that seeing it after the kill proves the kill switched it on.
    badge->SetActive(false);
    BasePlayer* killer = MakeHole<BasePlayer>("Killer", 11, {50, 0, 50}, 6);
    Run(0.1f);
    // Away from where it was made, so that returning in place differs from returning to the
    // origin.
    player->transform()->SetPosition({3, 0, 4});
    player->IsKilled(killer);
    EXPECT_TRUE(badge->activeSelf());
    std::vector<std::string> shown;
    // 330 frames are 5.5 seconds, half a second more than the countdown.
    for (int i = 0; i < 330; ++i) {
        engine.Step(kFrame);
        // Notes a label only when it changes while the badge shows, so some 300 frames shrink to
        // five entries.
        if (badge->activeSelf() && (shown.empty() || shown.back() != label->text))
            shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_GT(image->fillAmount(), 0.9f);
    EXPECT_FALSE(player->IsDead());
    EXPECT_NEAR(glm::length(player->transform()->position() - host::Vector3(3, 0, 4)), 0, 1e-4f);
}
