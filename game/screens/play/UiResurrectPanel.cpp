/*
 * Runs a timed offer to continue the match, which stays paused while the offer is shown. Set opens
 * it and stores its length and finish action, and Update counts the time. It ends either by
 * running out, which hides the panel and calls the finish action, or by a claimed video, which
 * restarts the mediator's clock and hides the panel without that action.
 */
#include "game/screens/play/UiResurrectPanel.h"

#include <utility>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/SoundManager.h"
#include "game/screens/play/UiPlayMediator.h"
#include "host/core/Time.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

void UiResurrectPanel::Awake() {
    UiPanel::Awake();
    RewardedVideo::Subscribe(
        this, [self = host::Ref<UiResurrectPanel>(this)](bool success, const std::string& key) {
            if (UiResurrectPanel* panel = self.Get()) panel->OnVideoEnded(success, key);
        });
}

void UiResurrectPanel::OnDestroy() {
    RewardedVideo::Unsubscribe(this);
    NembraEngine::EventControl::RemvoeListener(this);
    UiPanel::OnDestroy();
}

// NaN fails the first comparison and infinity the second, so both fall back to
// CommonData::ResurrectionTime. The finish action is replaced on each call.
void UiResurrectPanel::Set(float time, const std::string& str, std::function<void()> callback) {
    Show();
    // Content's offer time: a non-positive or non-finite one would end the offer at once or never.
    _maxTime = time > 0 && time < 1e6f ? time : CommonData::ResurrectionTime;
    _finishAction = std::move(callback);
    if (host::Text* label = NembraEngine::ObjectExtend::GetTextByName(gameObject(), "Lab_Content"))
        label->text = str;
}

// Restarts the count, so an offer shown again gets its full time.
void UiResurrectPanel::Show() {
    UiPanel::Show();
    SDKManager::Instance()->Event("show_fuhuo_dr");
    _curTime = 0;
    CommonData::IsPause = true;
}

// Both endings pass through here, which is what lifts the pause set by Show.
void UiResurrectPanel::Hide() {
    UiPanel::Hide();
    CommonData::IsPause = false;
}

void UiResurrectPanel::Update() {
    _curTime += host::Time::deltaTime();
    // The fill is the elapsed share: 2 of 5 seconds gives 0.4.
    if (host::GameObject* ring = NembraEngine::ObjectExtend::GetChildByName(gameObject(), "Img_Time")) {
        if (auto* image = ring->GetComponent<host::Image>()) image->SetFillAmount(_curTime / _maxTime);
    }
    if (_curTime >= _maxTime) {
        host::Ref<UiResurrectPanel> self(this);
        // Hidden before the finish action runs, so that action starts with the pause already
        // lifted.
        Hide();
        if (!self) return;
        // Called through a copy, since the action may destroy this panel or call Set, replacing
        // the stored function while it runs.
        std::function<void()> finish = _finishAction;
        if (finish) finish();
    }
}

void UiResurrectPanel::BtnClick(host::GameObject* btn) {
    if (!btn) return;
    SoundManager::PlaySound("tap_button");
    SDKManager::Instance()->Event("tap_fuhuo_dr");
    RewardedVideo::Show(kVideoKey);
}

void UiResurrectPanel::OnVideoEnded(bool success, const std::string& key) {
    // A video that ends after the offer ran out finds the panel hidden: the match is over.
    if (!success || key != kVideoKey || !gameObject()->activeInHierarchy()) return;
    // Claimed only after the key and visibility checks, so a result that does not belong to a live
    // offer claims nothing.
    if (!RewardedVideo::ClaimReward(key)) return;
    UiPanel* parent = ParentPanel();
    UiPlayMediator* mediator = parent ? parent->GetMediator<UiPlayMediator>() : nullptr;
    if (!mediator) {
        NembraEngine::Log::Error("[hud] UiResurrectPanel has no HUD above it: the continue is lost");
        return;
    }
    // Taken before the clock restarts, because DownTime runs the mediator's code and the panel may
    // be gone afterwards.
    host::Ref<UiResurrectPanel> self(this);
    mediator->AdResrrentCount += 1;
    NembraEngine::Log::Warning(" UiResurrectPanel AdsContinueDone: " + key);
    SDKManager::Instance()->Event("success_fuhuo_dr");
    mediator->DownTime(10);
    if (self) Hide();
}

}  // namespace Gulpan
