/*
 * Draws the match HUD and runs its speed-up button. Awake binds the controls, creates the mediator
 * and joins the event bus; Start lays out the HUD for the game mode and subscribes to rewarded
 * videos; Update then redraws the progress bar in mode 3 or the rank board in the others, and in
 * mode 2 also asks the mediator to end the match. A speed-up click resumes a paused match, then
 * takes a free use, a prop or a video. Calls that may destroy the panel are followed by a check of
 * a Ref taken beforehand.
 */
#include "game/screens/play/UiPlayPanel.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/resources/LoadType.h"
#include "game/ads/ConstantRewardedArgs.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/city/ScreenAdapter.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/PlayerPool.h"
#include "game/match/SoundManager.h"
#include "game/screens/play/HudText.h"
#include "game/screens/play/UiPlayMediator.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;

// A control is either a GameObject or a component sitting on one, so the switch is made on the
// object behind it. Null is ignored, which lets callers pass controls and rows that were not
// found.
void UiPlayPanel::SetShown(host::Object* control, bool shown) {
    if (!control) return;
    if (auto* o = dynamic_cast<host::GameObject*>(control)) {
        o->SetActive(shown);
    } else if (auto* c = dynamic_cast<host::Component*>(control)) {
        c->gameObject()->SetActive(shown);
    }
}

void UiPlayPanel::Awake() {
    UiPanel::Awake();
    host::Ref<UiPlayPanel> self(this);
    if (UiPanel* start =
            NewChildPanel<NembraEngine::UiPanel>(kStartPath, NembraEngine::LoadType::Resources, {}))
        start->Show();
    // Showing the start panel runs other code that may destroy this one, so no member is touched
    // until the Ref confirms it is still there.
    if (!self) return;

    LabRestTimeTips = HudText::Control<host::Text>(this, "Lab_RestTimeTips");
    LabKillPlayerTips = HudText::Control<host::Text>(this, "Lab_KillPlayerTips");
    LabKillPlayer = HudText::Control<host::Text>(this, "Lab_KillCount");
    LabDownTime = HudText::Control<host::Text>(this, "Lab_DownTime");
    TrPlayers = HudText::Control<host::Transform>(this, "Tr_Players");
    Tr_KillCount = HudText::Control<host::Transform>(this, "Tr_KillCount");
    TrHoleUp = HudText::Control<host::Transform>(this, "Tr_HoleUp");
    TrKillPlayerTips = HudText::Control<host::Transform>(this, "Tr_KillPlayerTips");
    TrRestTimeTips = HudText::Control<host::Transform>(this, "Tr_RestTimeTips");
    ObjResurrection = HudText::Control<host::GameObject>(this, "Obj_Resurrection");
    TopLeft = HudText::Control<host::GameObject>(this, "Obj_Anchor_LeftUp");
    TopRight = HudText::Control<host::GameObject>(this, "Obj_Anchor_RightUp");
    Obj_Progress = HudText::Control<host::GameObject>(this, "Obj_Progress");
    Slider_Progress = HudText::Control<host::Slider>(this, "Slider_Progress");
    Lab_MaxScore = HudText::Control<host::Text>(this, "Lab_MaxScore");
    Lab_Progress = HudText::Control<host::Text>(this, "Lab_Progress");
    Btn_SpeedUp = HudText::Control<host::Button>(this, "Btn_SpeedUp");
    Lab_num = HudText::Control<host::Text>(this, "Lab_num");
    Img_back = HudText::Control<host::Image>(this, "Img_back");
    Img_Ads = HudText::Control<host::Image>(this, "Img_Ads");
    Img_GuideBack = HudText::Control<host::Image>(this, "Img_GuideBack");
    ActivePlayerPanel(false);

    // Created after the bindings above, so the mediator finds the panel's controls already set.
    Mediator = AddMediator<UiPlayMediator>();
    if (!self) return;

    // The container is switched on and its children off, so a tip appears by activating its own
    // object alone; under an inactive parent it would stay invisible.
    if (host::Transform* tips = TrRestTimeTips.Get()) {
        tips->gameObject()->SetActive(true);
        NembraEngine::ObjectExtend::HideAllChild(tips);
    }
    EventControl::AddListener(this, "BtnSpeedUpState",
                              EventHandler::Bind(this, &UiPlayPanel::OpenSpeedUpBtn));
    EventControl::AddListener(this, "SpeedUpClick",
                              EventHandler::Bind(this, &UiPlayPanel::OnBtnSpeedUpEvent));
    SoundManager::SoundVolume(0.9f);
}

void UiPlayPanel::Start() {
    ScreenAdapter::Instance()->ChangeTopAchor(TopLeft.Get(), 0);
    ScreenAdapter::Instance()->ChangeTopAchor(TopRight.Get(), 0);
    // Mode 3 is played for a share of the map, so the best share is shown and the board and kill
    // count are hidden; Update does not draw the board in this mode either.
    if (CommonData::GameMode() == 3) {
        const float best = HoleDataMgr::UserData.GetMaxProgress(HoleDataMgr::UserData.CurMapId);
        if (host::Text* label = Lab_MaxScore.Get())
            label->text = HudText::Get(10008) + fmt::format("：{}%", HudText::Number(best));
        SetShown(TrPlayers.Get(), false);
        SetShown(Tr_KillCount.Get(), false);
        SetShown(Obj_Progress.Get(), true);
    } else {
        SetShown(Obj_Progress.Get(), false);
    }
    // The callback holds a Ref instead of the raw pointer, so a video result that arrives after
    // the panel is gone does nothing.
    RewardedVideo::Subscribe(this,
                             [self = host::Ref<UiPlayPanel>(this)](bool success, const std::string& key) {
                                 if (UiPlayPanel* panel = self.Get()) panel->OnVideoEnded(success, key);
                             });
}

void UiPlayPanel::Show() {
    UiPanel::Show();
    HoleDataMgr::UserData.lastOperate = "last_playing";
}

// Undoes the listeners from Awake and the subscription from Start before the base class tears the
// panel down.
void UiPlayPanel::OnDestroy() {
    EventControl::RemvoeListener(this);
    RewardedVideo::Unsubscribe(this);
    UiPanel::OnDestroy();
}

void UiPlayPanel::ActivePlayerPanel(bool state) {
    SetShown(TopLeft.Get(), state);
    SetShown(TopRight.Get(), state);
}

void UiPlayPanel::Update() {
    if (CommonData::GameMode() == 3) {
        UpdateProgress();
    } else {
        UpdatePlayerdScore();
    }
}

void UiPlayPanel::UpdateProgress() {
    BasePlayer* player = PlayerPool::PlayerHole();
    if (!player) return;
    float x = 0;
    // Guards the division: with an empty map x stays 0.
    if (BuildingPool::Sum > 0) {
        x = static_cast<float>(player->Score) / static_cast<float>(BuildingPool::Sum);
        // A score that reaches the sum becomes the new sum. At 1050 of 1000 the sum turns into
        // 1050, and the same score reads as exactly 1 on the next frame.
        if (x >= 1) BuildingPool::Sum = player->Score;
    } else if (!reportedEmptyMap_) {
        // The flag limits the warning to one per panel; without it the log would get a line every
        // frame.
        reportedEmptyMap_ = true;
        NembraEngine::Log::Warning(
            "[hud] the map has nothing to swallow (BuildingPool.Sum 0): progress stays 0");
    }
    if (host::Slider* slider = Slider_Progress.Get()) slider->SetValue(x);
    // Rounded down to two decimals, so the label does not show 100 early: 0.99999 becomes 9999 and
    // then 99.99.
    if (host::Text* label = Lab_Progress.Get())
        label->text = HudText::Number(std::floor(x * 10000.0f) / 100.0) + "%";
}

// Takes the order of the pool's list as the ranking. Rows 0 to 2 hold the top three, and row 3 is
// kept for the player when ranked lower: at index 5 the player is drawn there as number 6.
void UiPlayPanel::UpdatePlayerdScore() {
    host::Ref<UiPlayPanel> self(this);
    if (CommonData::GameMode() == 2) {
        // One is taken off the count for the number of opponents left, so a count of 4 shows 3 and
        // a count of 1 ends the match.
        const int n = PlayerPool::GetOtherPlayerCount();
        if (host::Text* label = LabDownTime.Get())
            label->text = fmt::format("<size=36>{}:{}</size>", HudText::Get(20014), n - 1);
        // An empty pool is a match whose holes are not made yet, not a match won.
        if (n - 1 <= 0 && !PlayerPool::_playerBuffer.empty()) {
            // This is reached again on each frame while the condition holds, so it depends on
            // EndGame ignoring repeated calls. Ending closes the HUD, hence the check before going
            // on.
            if (UiPlayMediator* mediator = Mediator.Get()) mediator->EndGame();
            if (!self) return;
        }
    }
    // A copy: ending the match or a crown's switch may change the pool.
    const std::vector<BasePlayer*> list = PlayerPool::GetPlayers();
    host::Transform* rows = TrPlayers.Get();
    const int alive = PlayerPool::GetOtherPlayerCount();
    // Gives null when the board is missing or has too few children; UpdateItemInfo and SetShown
    // both accept that.
    auto row = [rows](int i) -> host::Transform* {
        return rows && i < rows->childCount() ? rows->GetChild(i) : nullptr;
    };
    for (size_t k = 0; k < list.size(); ++k) {
        const int i = static_cast<int>(k);
        BasePlayer* hole = list[k];
        // Set for each hole on every pass, so the crown leaves the former leader as soon as the
        // order changes.
        hole->ActiveHuangguan(i == 0);
        // The pool's player object, never the name: a robot may carry the player's name.
        const bool isPlayer = PlayerPool::IsPlayer(hole);
        if (i < 3) {
            UpdateItemInfo(row(i), hole, i);
            // A player in the top three already has a row there, so the extra one is hidden to
            // avoid listing them twice.
            if (isPlayer) SetShown(row(3), false);
            // Hides places beyond the current count: with 2 left, index 2 loses its row.
            if (i >= alive) SetShown(row(i), false);
        } else if (isPlayer) {
            SetShown(row(3), true);
            UpdateItemInfo(row(3), hole, i);
        }
    }
}

// Mode 2 lists the hole's level, the other modes its rank and score; i counts from 0, so the text
// adds 1. The player gets white text on a backing in the skin colour, the others text in their own
// skin colour with no backing.
void UiPlayPanel::UpdateItemInfo(host::Transform* row, BasePlayer* h, int i) {
    if (!row || !h) return;
    host::Text* label = NembraEngine::ObjectExtend::GetTextByName(row, "LabScore");
    host::Transform* colorTr = NembraEngine::ObjectExtend::GetChildByName(row, "ColorImage");
    host::Image* colorImage = colorTr ? colorTr->gameObject()->GetComponent<host::Image>() : nullptr;
    if (label) {
        if (CommonData::GameMode() == 2) {
            label->text = fmt::format("{}:{} - {}", HudText::Get(20016), h->HoleLevel, h->PlayerName);
        } else {
            label->text = fmt::format("{} - {}{}  {}", i + 1, h->Score, HudText::Get(20015), h->PlayerName);
        }
    }
    if (PlayerPool::IsPlayer(h)) {
        if (colorImage) {
            colorImage->gameObject()->SetActive(true);
            host::Color c = h->SkinColor;
            // About 0.71 opacity, set on a copy so the hole's own SkinColor keeps its alpha.
            c.a = 180.0f / 255.0f;
            colorImage->color = c;
        }
        if (label) label->color = {1, 1, 1, 1};
    } else {
        if (colorImage) colorImage->gameObject()->SetActive(false);
        if (label) label->color = h->SkinColor;
    }
}

void UiPlayPanel::OpenSpeedUpBtn(bool state) {
    // Set once the free speed-up is taken, so the first-match guide does not pause the match a
    // second time.
    if (isGuide) return;
    UserData& data = HoleDataMgr::UserData;
    host::Ref<UiPlayPanel> self(this);
    // The pause has three parts: the flag, the backdrop and the stopped timer. SpeedUpClicked
    // reverses all three, so a part added here needs its counterpart there.
    if (data.PlayGameCount <= 0 || CommonData::StopGameTip) {
        CommonData::IsPause = true;
        SetShown(Img_GuideBack.Get(), true);
        EventControl::Dispatch(this, "Game_StopTimer");
        if (!self) return;
    }
    SetShown(Btn_SpeedUp.Get(), state);
    // A free use shows neither the prop count nor the video icon.
    if (data.PlayGameCount <= 0 || data.WuXianJiaSu) {
        SetShown(Img_back.Get(), false);
        SetShown(Img_Ads.Get(), false);
        return;
    }
    // The badge tells what a click will cost: a video when no props are left, otherwise one prop
    // from the count shown.
    if (data.speedUpPropsNum <= 0) {
        SetShown(Img_back.Get(), false);
        SetShown(Img_Ads.Get(), true);
    } else {
        SetShown(Img_back.Get(), true);
        SetShown(Img_Ads.Get(), false);
    }
    if (host::Text* label = Lab_num.Get()) label->text = std::to_string(data.speedUpPropsNum);
}

void UiPlayPanel::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    SoundManager::PlaySound("tap_button");
    if (btn->name() == "Btn_SpeedUp") SpeedUpClicked();
}

void UiPlayPanel::SpeedUpClicked() {
    UserData& data = HoleDataMgr::UserData;
    host::Ref<UiPlayPanel> self(this);
    // Daily task: uses of the speed-up.
    data.CurrRwCompletion[3] += 1;
    // Without a configured target the state stays as it is. Reaching the target sets state 2,
    // except that a task already in state 3 is never moved back.
    if (std::optional<int> need = HudText::TaskTarget(3);
        need && data.CurrRwCompletion[3] >= *need && data.CurrRwLevelsOver[3] != 3)
        data.CurrRwLevelsOver[3] = 2;

    if ((data.PlayGameCount <= 0 && !isGuide) || data.WuXianJiaSu) {
        // The first match's guide (or unlimited speed-up) is free.
        isGuide = true;
        CommonData::IsPause = false;
        EventControl::Dispatch(this, "Game_ContinueTimer");
        if (!self) return;
        SetShown(Img_GuideBack.Get(), false);
    } else {
        // A one-time stop: the flag is cleared and the match resumed first, then the click is
        // still paid for below with a prop or a video.
        if (CommonData::StopGameTip) {
            CommonData::StopGameTip = false;
            CommonData::IsPause = false;
            SetShown(Img_GuideBack.Get(), false);
            SetShown(Btn_SpeedUp.Get(), false);
            EventControl::Dispatch(this, "Game_ContinueTimer");
            if (!self) return;
        }
        // Returns without setting BtnSpeedUpClick, because the speed-up is not earned yet;
        // OnVideoEnded sets it once the reward is claimed.
        if (data.speedUpPropsNum <= 0) {
            RewardedVideo::Show(ConstantRewardedArgs::guanggaojiasu);
            if (!self) return;
            SDKManager::Instance()->Event("ClickAdsSpeedUp");
            SetShown(Btn_SpeedUp.Get(), false);
            return;
        }
        data.speedUpPropsNum = std::max(0, data.speedUpPropsNum - 1);
        if (host::Text* label = Lab_num.Get()) label->text = std::to_string(data.speedUpPropsNum);
    }
    SetShown(Btn_SpeedUp.Get(), false);
    CommonData::BtnSpeedUpClick = true;
}

// Results of other screens' videos arrive here too, so the key is compared before claiming;
// otherwise this panel could take a reward meant for another. No prop is spent on this path.
void UiPlayPanel::OnVideoEnded(bool success, const std::string& key) {
    if (!success || key != ConstantRewardedArgs::guanggaojiasu) return;
    if (!RewardedVideo::ClaimReward(key)) return;
    CommonData::BtnSpeedUpClick = true;
}

void UiPlayPanel::OnBtnSpeedUpEvent() {
    host::Ref<UiPlayPanel> self(this);
    // Set before the events go out, so their listeners already see the speed-up as active.
    CommonData::IsSpeedUp = true;
    SDKManager::Instance()->Event("ClickSpeedUp");
    EventControl::Dispatch(this, "AddEffect");
    if (!self) return;
    EventControl::Dispatch(this, "SpeedUpEvent");
}

}  // namespace Gulpan
