/*
 * Runs a match from the HUD's side: it reacts to game events, keeps the clock and decides when the
 * match ends. Awake binds the events, and the end of the start countdown leads to StartGame, which
 * starts the clock in modes 1 and 3. Mode 2 has no clock until a hole grows large enough, which
 * Update watches for. Every ending goes through EndGame, whose ended_ flag also silences later
 * clock steps and score pops. Since dispatched events may destroy this object, the methods
 * re-check a Ref to themselves before going on.
 */
#include "game/screens/play/UiPlayMediator.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/Timer.h"
#include "framework/resources/SResources.h"
#include "framework/ui/PanelRoot.h"
#include "game/ads/SDKManager.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/PlayerPool.h"
#include "game/match/SceneMgr.h"
#include "game/match/SceneTools.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/play/HudText.h"
#include "game/screens/play/UiPlayPanel.h"
#include "game/screens/play/UiResurrectPanel.h"
#include "host/content/Prefab.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/services/PlatformServices.h"
#include "host/tween/Tween.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;

void UiPlayMediator::Awake() {
    UiMediator::Awake();
    UiPlayPanel = gameObject()->GetComponent<Gulpan::UiPlayPanel>();
    _downTimer = gameObject()->AddComponent<NembraEngine::Timer>();
    EventControl::AddListener(this, "ScoreUpdate", EventHandler::Bind(this, &UiPlayMediator::FlapText));
    EventControl::AddListener(this, "KillPlayer", EventHandler::Bind(this, &UiPlayMediator::KillPlayer));
    EventControl::AddListener(this, "HoleUp", EventHandler::Bind(this, &UiPlayMediator::HoleUp));
    EventControl::AddListener(this, "IsDead", EventHandler::Bind(this, &UiPlayMediator::IsDead));
    EventControl::AddListener(this, "Game_StartDownTimeFinish",
                              EventHandler::Bind(this, &UiPlayMediator::StartGame));
    EventControl::AddListener(this, "Game_StopTimer", EventHandler::Bind(this, &UiPlayMediator::StopTimer));
    EventControl::AddListener(this, "Game_ContinueTimer",
                              EventHandler::Bind(this, &UiPlayMediator::ContinueTimer));
    if (Gulpan::UiPlayPanel* panel = UiPlayPanel.Get()) {
        if (host::Text* label = panel->LabKillPlayer.Get())
            label->text = fmt::format("{}:{}", HudText::Get(20003), 0);
    }
}

void UiPlayMediator::OnDestroy() {
    EventControl::RemvoeListener(this);
}

void UiPlayMediator::Update() {
    SurvivalDownTimeFinish();
}

// Fractions are cut off, not rounded: 125.9 gives 02:05.
std::string UiPlayMediator::TimeStr(float r) {
    auto two = [](int v) { return v > 9 ? std::to_string(v) : "0" + std::to_string(v); };
    const int minutes = static_cast<int>(r / 60.0f);
    const int seconds = static_cast<int>(std::fmod(r, 60.0f));
    return two(minutes) + ":" + two(seconds);
}

// The timer counts up from the start, so the rest is the clock's length minus the time passed: 120
// with 45 elapsed leaves 75.
float UiPlayMediator::RestTime() const {
    const NembraEngine::Timer* timer = _downTimer.Get();
    return timer ? clockTime_ - timer->CurrentTime : 0.0f;
}

// The player panel appears in every mode, but mode 2 gets no clock here; its final countdown comes
// from SurvivalDownTimeFinish.
void UiPlayMediator::StartGame() {
    host::Ref<UiPlayMediator> self(this);
    SDKManager::Instance()->Event("gamestart");
    if (!self) return;
    if (Gulpan::UiPlayPanel* panel = UiPlayPanel.Get()) panel->ActivePlayerPanel(true);
    const int mode = CommonData::GameMode();
    if (mode == 1 || mode == 3) DownTime(CommonData::GameEndDownTime);
}

void UiPlayMediator::DownTime(float time) {
    NembraEngine::Timer* timer = _downTimer.Get();
    if (!timer) return;
    // Stored before the timer starts, because RestTime subtracts from it as soon as the first step
    // runs.
    clockTime_ = time;
    timer->StartInvokeRepeating(time, 1, [self = host::Ref<UiPlayMediator>(this)] {
        if (UiPlayMediator* mediator = self.Get()) mediator->ClockStep();
    });
}

void UiPlayMediator::ShowBigNumber(float value) {
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    host::Text* label = panel ? panel->LabRestTimeTips.Get() : nullptr;
    if (!label) return;
    label->gameObject()->SetActive(true);
    label->text = HudText::Number(value);
    AnimMgr::EnlargeAndShrink(label->transform(), 1.6f, 0.4f);
}

// One step of the match clock. It handles the timed notices, then the speed-up offer, then the
// clock text, and checks for the end last, so the final value is still drawn. A pause skips the
// whole step.
void UiPlayMediator::ClockStep() {
    if (ended_ || CommonData::IsPause) return;
    host::Ref<UiPlayMediator> self(this);
    const float r = RestTime();
    // Exact comparison works only because steps are one second apart and land on whole numbers; a
    // clock length with a fraction would miss these notices.
    if (r == 60) RestTimeTipsShow(60);
    if (r == 30) RestTimeTipsShow(30);
    if (!self) return;
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    if (!panel) return;
    host::Transform* tips = panel->TrRestTimeTips.Get();
    if (r == 37 && tips) {
        if (host::Transform* notice = NembraEngine::ObjectExtend::GetChildByName(tips, "RestTimeTips")) {
            notice->gameObject()->SetActive(true);
            AnimMgr::EnlargeAndCancleByOver(notice, 1, 0.6f, 1);
            if (host::Text* label = NembraEngine::ObjectExtend::GetTextByName(notice, "RestTimeTipsLabel"))
                label->text = "疯狂加速";
        }
    }
    // The speed-up window: the rest of 35 to 31 seconds is shown as 5 to 1. It is skipped when the
    // speed-up is already running.
    if (30 < r && r <= 35 && !CommonData::IsSpeedUp) {
        EventControl::Dispatch(this, "BtnSpeedUpState", true);
        if (!self) return;
        ShowBigNumber(r - 30);
    }
    // A press made earlier waits in the flag until fewer than 35 seconds remain, so it takes
    // effect at 34 at the soonest. The flag is cleared before SpeedUpClick goes out, so the same
    // press is not handled again on the next step.
    if (r < 35 && CommonData::BtnSpeedUpClick) {
        EventControl::Dispatch(this, "BtnSpeedUpState", false);
        if (!self) return;
        CommonData::BtnSpeedUpClick = false;
        EventControl::Dispatch(this, "SpeedUpClick");
        if (!self) return;
        if (host::Text* big = panel->LabRestTimeTips.Get()) big->gameObject()->SetActive(false);
    }
    if (host::Text* clock = panel->LabDownTime.Get())
        clock->text = fmt::format("<size=50>{}</size>", TimeStr(r));
    if (r <= 10) ShowBigNumber(r);
    if (r <= 0) {
        // Only mode 3 can be continued, and only while no continue has been counted; one channel
        // is left out altogether.
        if (CommonData::GameMode() == 3 && AdResrrentCount < 1 &&
            SDKManager::Instance()->GetChannelName() != "vivo") {
            auto* offer =
                panel->NewChildPanel<UiResurrectPanel>(kResurrectPath, NembraEngine::LoadType::Resources, {});
            if (!self) return;
            if (offer) {
                // The match is not over yet at this point: ended_ stays false and the offer is
                // handed the way to EndGame. Returning here keeps the settlement from opening
                // underneath it.
                offer->Set(CommonData::ResurrectionTime, HudText::Get(20018), [self] {
                    if (UiPlayMediator* mediator = self.Get()) mediator->EndGame();
                });
                return;
            }
            NembraEngine::Log::Warning("[hud] the continue offer could not be opened: the match ends");
        }
        EndGame();
    }
}

// Clears the other tips before showing its own, so two notices never overlap. At 30 seconds it
// also uses up a waiting speed-up press; ClockStep calls this before its own check, so that press
// raises SpeedUpClick once.
void UiPlayMediator::RestTimeTipsShow(int time) {
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    host::Transform* tips = panel ? panel->TrRestTimeTips.Get() : nullptr;
    if (!tips) return;
    host::Ref<UiPlayMediator> self(this);
    NembraEngine::ObjectExtend::HideAllChild(tips);
    if (time == 30 && CommonData::BtnSpeedUpClick) {
        CommonData::BtnSpeedUpClick = false;
        EventControl::Dispatch(this, "SpeedUpClick");
        if (!self) return;
    }
    host::Transform* notice = NembraEngine::ObjectExtend::GetChildByName(tips, "RestTimeTips");
    if (!notice) return;
    notice->gameObject()->SetActive(true);
    AnimMgr::EnlargeAndCancleByOver(notice, 1, 0.6f, 1);
    if (host::Text* label = NembraEngine::ObjectExtend::GetTextByName(notice, "RestTimeTipsLabel"))
        label->text = fmt::format("{}{}", time, HudText::Get(20013));
}

void UiPlayMediator::StopTimer() {
    // Crosswise on purpose: the count-down chain beside the counting-up repetition holds the clock.
    if (NembraEngine::Timer* timer = _downTimer.Get()) timer->ContinueTimer();
    PlayerPool::StopAllHole();
}

void UiPlayMediator::ContinueTimer() {
    if (NembraEngine::Timer* timer = _downTimer.Get()) timer->StopTimer();
    PlayerPool::RecoverAllHole();
}

// Called every frame, but the scan stops mattering after the first hit because _survivalDownTime
// latches. Any hole at level 20 or more starts the final countdown, rivals included.
void UiPlayMediator::SurvivalDownTimeFinish() {
    if (CommonData::GameMode() != 2 || _survivalDownTime || ended_) return;
    for (BasePlayer* hole : PlayerPool::_playerBuffer) {
        if (hole && hole->HoleLevel >= 20) {
            _survivalDownTime = true;
            break;
        }
    }
    if (!_survivalDownTime) return;
    NembraEngine::Timer* timer = _downTimer.Get();
    if (!timer) return;
    // This countdown does not set clockTime_, so RestTime is no use for it and SurvivalStep works
    // out the rest from SurvivalModeEndDownTime itself.
    timer->StartInvokeRepeating(CommonData::SurvivalModeEndDownTime, 1,
                                [self = host::Ref<UiPlayMediator>(this)] {
                                    if (UiPlayMediator* mediator = self.Get()) mediator->SurvivalStep();
                                });
}

void UiPlayMediator::SurvivalStep() {
    if (ended_) return;
    const NembraEngine::Timer* timer = _downTimer.Get();
    if (!timer) return;
    const float r = CommonData::SurvivalModeEndDownTime - timer->CurrentTime;
    ShowBigNumber(r);
    if (r <= 0) EndGame();
}

// Makes a short-lived text for each score gain. The template is loaded on the first gain and kept;
// after a failed load the next gain tries again.
void UiPlayMediator::FlapText(int score) {
    if (ended_) return;
    if (!flapTemplate_) {
        flapTemplate_ =
            NembraEngine::SResources::Load<host::Prefab>(kFlapTextPath, NembraEngine::LoadType::Resources);
        if (!flapTemplate_) {
            // Logged by the loader; the pops are left out, the match goes on.
            return;
        }
    }
    host::GameObject* pop = NembraEngine::ObjectExtend::CreateLocalChild(gameObject(), flapTemplate_.get());
    if (!pop) return;
    host::Text* text = pop->GetComponent<host::Text>();
    if (!text) text = pop->GetComponentInChildren<host::Text>(true);
    if (text) {
        if (CommonData::GameMode() == 3) {
            // An empty map pays no share rather than dividing by zero.
            const long long sum = BuildingPool::Sum;
            // The share is held in hundredths of a percent so that integer division keeps two
            // decimals: a score of 5 out of 300 gives 50000 / 300 = 166, shown as +1.66%. The
            // score is widened first so the product cannot overflow an int.
            const long long share = sum > 0 ? static_cast<long long>(score) * 10000 / sum : 0;
            text->text = "+" + HudText::Number(static_cast<double>(share) / 100.0) + "%";
        } else {
            text->text = "+" + std::to_string(score);
        }
        text->color = {1, 1, 1, 1};
    }
    host::Transform* tr = pop->transform();
    tr->SetLocalPosition({0, 100, 0});
    host::Ref<host::GameObject> popRef(pop);
    host::Sequence seq = host::Tween::NewSequence(pop);
    // The steps of the sequence run one after another: 0.6 s of rising, 0.3 s of fading when there
    // is a text, then removal. The callback goes through a Ref because the pop may be destroyed
    // before then.
    seq.Append(host::Tween::LocalMoveY(tr, 200, 0.6f).SetEase(host::Ease::OutExpo));
    if (text) seq.Append(host::Tween::Fade(text, 0, 0.3f).SetEase(host::Ease::OutQuad));
    seq.AppendCallback([popRef] {
        if (host::GameObject* o = popRef.Get()) {
            o->SetActive(false);
            host::Destroy(o);
        }
    });

    // Gains in quick succession share one vibration: the flag blocks a new one for 0.05 s, the
    // same 50 ms the vibration is asked to last.
    if (HoleDataMgr::UserData.setting.ShockOpen == 1 && !_isVibrating) {
        _isVibrating = true;
        SDKManager::Instance()->Vibrate(50);
        Invoke("ClearVibrating", 0.05f, [this] { _isVibrating = false; });
    }
}

// The kill count lives here and the label only mirrors it, so a missing label loses nothing.
// Without a killed player the tip keeps its previous colour.
void UiPlayMediator::KillPlayer(int score, BasePlayer* killedPlayer) {
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    if (!panel) return;
    _killCount += 1;
    if (host::Text* label = panel->LabKillPlayer.Get())
        label->text = fmt::format("{}:{}", HudText::Get(20003), _killCount);
    if (host::Text* tips = panel->LabKillPlayerTips.Get()) {
        tips->text = HudText::Get(20012) + " +" + std::to_string(score);
        if (killedPlayer) tips->color = killedPlayer->SkinColor;
    }
    host::Transform* frame = panel->TrKillPlayerTips.Get();
    if (!frame) return;
    // A second kill within the second restarts the rise. Without the kill, the older tween would
    // go on moving the frame and its completion could hide the new tip early.
    host::Tween::Kill(frame);
    frame->gameObject()->SetActive(true);
    frame->SetLocalPosition({0, 50, 0});
    host::Ref<host::Transform> frameRef(frame);
    host::Tween::LocalMoveY(frame, 330, 1.0f).SetEase(host::Ease::OutExpo).OnComplete([frameRef] {
        if (host::Transform* t = frameRef.Get()) t->gameObject()->SetActive(false);
    });
}

void UiPlayMediator::HoleUp(int level) {
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    if (host::Transform* notice = panel ? panel->TrHoleUp.Get() : nullptr) {
        // Level 20 is the turning point for the wording, the same level that starts the final
        // countdown in mode 2.
        if (host::Text* text = notice->gameObject()->GetComponentInChildren<host::Text>(true))
            text->text = HudText::Get(level < 20 ? 20009 : 20008);
        host::Tween::Kill(notice);
        notice->SetLocalPosition({0, 100, 0});
        notice->gameObject()->SetActive(true);
        host::Ref<host::Transform> noticeRef(notice);
        host::Tween::LocalMoveY(notice, 400, 0.6f).SetEase(host::Ease::OutExpo).OnComplete([noticeRef] {
            if (host::Transform* t = noticeRef.Get()) t->gameObject()->SetActive(false);
        });
    }
    // Runs even when the panel or its notice is absent, since the shadow change depends on the
    // level and not on the HUD.
    if (SceneMgr* mgr = SceneMgr::Existing()) {
        if (SceneTools* tools = mgr->SceneTools.Get()) tools->OffShadowCast(level);
    }
}

// The player's death means something different in each mode: in mode 2 it ends the match, in mode
// 1 it shows who did it for three seconds, and in mode 3 nothing happens here.
void UiPlayMediator::IsDead(BasePlayer* killer) {
    const int mode = CommonData::GameMode();
    if (mode == 2) {
        EndGame();
        return;
    }
    if (mode != 1) return;
    Gulpan::UiPlayPanel* panel = UiPlayPanel.Get();
    host::GameObject* notice = panel ? panel->ObjResurrection.Get() : nullptr;
    if (!notice) return;
    notice->SetActive(true);
    if (host::Text* label = NembraEngine::ObjectExtend::GetTextByName(notice, "KilledLabel")) {
        std::string color = killer ? killer->HoleColor : std::string();
        // Spaces are removed because the value is pasted straight after the # of a rich-text
        // colour tag, where a gap would break the tag. With no killer, both colour and name stay
        // empty.
        std::erase(color, ' ');
        const std::string name = killer ? killer->PlayerName : std::string();
        label->text = HudText::Get(20010) + "<color=#" + color + "><size=48>" + name + "</size></color>" +
                      HudText::Get(20011);
    }
    host::Ref<host::GameObject> noticeRef(notice);
    // Dropping the pending hide gives a second death its full three seconds instead of what was
    // left of the first.
    CancelInvoke("HideResurrection");
    Invoke("HideResurrection", 3.0f, [noticeRef] {
        if (host::GameObject* o = noticeRef.Get()) o->SetActive(false);
    });
}

void UiPlayMediator::EndGame() {
    // Several end rules may fire in one frame (the player swallowed by the last rival, say):
    // the match ends once.
    if (ended_) return;
    // Set before anything else runs, so a call that leads back here during the steps below returns
    // at once.
    ended_ = true;
    host::Ref<UiPlayMediator> self(this);
    CommonData::SetGameOver(true);
    // The finished match is counted before the settlement opens, so that screen can already read
    // the new task state.
    IsRenWuComplete();
    if (NembraEngine::UiPanel* win = NembraEngine::PanelRoot::WinPanel()) {
        NembraEngine::UiPanel* settlement =
            win->NewChildPanel<NembraEngine::UiPanel>(kSettlementPath, NembraEngine::LoadType::Resources, {});
        if (settlement) settlement->Show();
    } else {
        NembraEngine::Log::Error("[hud] no window layer: the settlement cannot open");
    }
    if (!self) return;
    // The HUD closes only after the settlement has been asked for, and listeners hear GameOver
    // after both.
    if (Gulpan::UiPlayPanel* panel = UiPlayPanel.Get()) panel->CloseImmediate(false);
    EventControl::Dispatch(this, "GameOver");
    host::PlatformServices::ShowNativeAd(false);
}

// Advances daily task slot 4, which asks for matches played in a certain mode. A slot state of 3
// stops all counting. Otherwise the mode's own counter grows with every finished match, even when
// the current task level asks for another mode.
void UiPlayMediator::IsRenWuComplete() {
    UserData& data = HoleDataMgr::UserData;
    if (data.CurrRwLevelsOver[4] == 3) return;
    int* times = nullptr;
    int levelA = 0, levelB = 0;
    // Each mode serves two task levels three apart: mode 1 levels 3 and 6, mode 2 levels 2 and 5,
    // mode 3 levels 1 and 4.
    switch (CommonData::GameMode()) {
        case 1:
            times = &data.Mode1Times, levelA = 3, levelB = 6;
            break;
        case 2:
            times = &data.Mode2Times, levelA = 2, levelB = 5;
            break;
        case 3:
            times = &data.Mode3Times, levelA = 1, levelB = 4;
            break;
        default:
            return;
    }
    *times += 1;
    if (data.CurrRwLevels[4] != levelA && data.CurrRwLevels[4] != levelB) return;
    data.CurrRwCompletion[4] += 1;
    // With a target of 3 and a counter going from 2 to 3, the slot moves to state 2. If the table
    // gives no usable target, the state stays as it was and only the counts have moved.
    if (std::optional<int> need = HudText::TaskTarget(4); need && *times >= *need)
        data.CurrRwLevelsOver[4] = 2;
}

}  // namespace Gulpan
