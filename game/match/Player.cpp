/*
 * Drives the human's hole from joystick reports and keeps the camera on it. Start subscribes to
 * the static Joystick::OnTouchMove, and each report turns the marker, moves the hole and then the
 * camera. A new level changes the camera's distance, and a death in mode 1 starts a countdown on a
 * timer that Awake added to the hole's object. Level and death are also dispatched as events.
 */
#include "game/match/Player.h"

#include <cmath>

#include "framework/core/EventControl.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/Timer.h"
#include "game/match/CommonData.h"
#include "game/match/FollowCamera.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/HoleSkin.h"
#include "game/match/Joystick.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::ObjectExtend;

void Player::Awake() {
    BasePlayer::Awake();
    transform()->SetPosition({50, 0, 32});
    PlayerName = HoleDataMgr::UserData.UserName;
    PlayerLevel = HoleDataMgr::UserData.Level;
    _downTimer = gameObject()->AddComponent<NembraEngine::Timer>();
}

void Player::Start() {
    BasePlayer::Start();
    // The subscriber list is static and not tied to this hole's life, so the callback holds a
    // handle and does nothing once the hole is gone.
    host::Ref<Player> self(this);
    Joystick::OnTouchMove.Add([self](JoystickData& data) {
        if (Player* player = self.Get()) player->OnJoystickMove(data);
    });
}

void Player::OnJoystickMove(const JoystickData& data) {
    if (Skin && Skin->TrRotate) {
        if (Skin->TrJiantou) Skin->TrJiantou->gameObject()->SetActive(true);
        // Runs before the start and pause check, so the marker turns even while the hole may not
        // move. The angle is negated: 90, up the screen, becomes a yaw of -90.
        Skin->TrRotate->SetLocalEulerAngles({0, -data.angle360, 0});
    }
    if (!IsGameStart() || CommonData::IsPause) return;
    const float step = MoveSpeed * host::Time::deltaTime();
    // Screen right maps to x and screen up to z. data.power is not used, so a short drag moves the
    // hole as fast as a full one: MoveSpeed 6 at 1/60 s gives a step of 0.1.
    transform()->Translate(host::Vector3(std::cos(data.radians), 0, std::sin(data.radians)) * step);
    // Has to follow the move, or the camera would trail the hole by one report.
    PlaceCamera();
}

void Player::PlaceCamera() {
    if (FollowCamera* camera = followCamera_.Get()) camera->transform()->SetPosition(transform()->position());
}

void Player::SetCamera(FollowCamera* camera) {
    followCamera_ = camera;
    if (!camera) return;
    // A camera attached late catches up with the current level here, since UpLevel adjusts it only
    // after the game has started.
    camera->ChangeDistance(HoleLevel);
    PlaceCamera();
}

void Player::UpLevel() {
    BasePlayer::UpLevel();
    if (IsGameStart()) {
        if (FollowCamera* camera = followCamera_.Get()) camera->ChangeDistance(HoleLevel);
    }
    EventControl::Dispatch(this, "HoleUp", HoleLevel);
}

void Player::IsKilled(BasePlayer* player) {
    host::Ref<Player> self(this);
    BasePlayer::IsKilled(player);
    // The base call may destroy this hole, so the handle is tested before any member is used.
    if (!self) return;
    if (CommonData::GameMode() == 1) {
        if (host::GameObject* badge = ObjectExtend::GetChildByName(gameObject(), "Resurrection")) {
            badge->SetActive(true);
            host::Ref<host::GameObject> badgeRef(badge);
            if (NembraEngine::Timer* timer = _downTimer.Get()) {
                // The timer may outlive this component: it reaches the hole through a handle.
                timer->StartInvokeRepeating(5.0f, 0.1f, [self, badgeRef] {
                    NembraEngine::Timer* t = self ? self->_downTimer.Get() : nullptr;
                    host::GameObject* shown = badgeRef.Get();
                    if (!t || !shown) return;
                    const float elapsed = t->CurrentTime;
                    if (host::GameObject* dial = ObjectExtend::GetChildByName(shown, "DownTime")) {
                        // The dial fills from 0 to 1 over the five seconds, so it is half full at
                        // 2.5 s.
                        if (auto* image = dial->GetComponent<host::Image>())
                            image->SetFillAmount(elapsed / 5.0f);
                    }
                    if (host::GameObject* label = ObjectExtend::GetChildByName(shown, "DownTimeLabel")) {
                        // Counts 5, 4, 3, 2, 1 and never shows 0: at 0.3 s the cast gives 4 and
                        // the label 5, at 4.6 s it gives 0 and the label 1.
                        if (auto* text = label->GetComponent<host::Text>())
                            text->text = std::to_string(static_cast<int>(5.0f - elapsed) + 1);
                    }
                    // Added-up float ticks may land a hair under 5, so a small tolerance lets that
                    // tick end the countdown.
                    if (elapsed >= 5.0f - 1e-4f) {
                        t->CancelInvoke("KInvokeRepeating");
                        shown->SetActive(false);
                    }
                });
            }
        }
    }
    EventControl::Dispatch(this, "IsDead", player);
}

void Player::OnDestroy() {
    BasePlayer::OnDestroy();
    // Empties the whole static list, not just this hole's entry. A new player must therefore
    // subscribe only after the old one has been destroyed.
    Joystick::OnTouchMove.Clear();
}

}  // namespace Gulpan
