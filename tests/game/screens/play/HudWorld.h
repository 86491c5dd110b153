// A real match under the HUD for the play-screen tests: the shipped content, the start scene,
// the UI manager at 720 x 1280, a fresh data folder, profile and ad stand-ins, and a match opened
// as the menu opens it (map scene, HUD on the window layer, "GameStart") on a stepped clock.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../match/HoleWorld.h"
#include "framework/core/EventControl.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/SceneSingleton.h"
#include "framework/core/Timer.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "game/ads/AdServicesReset.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/match/Player.h"
#include "game/screens/play/HudText.h"
#include "game/screens/play/UiPlayMediator.h"
#include "game/screens/play/UiPlayPanel.h"
#include "host/content/ContentSceneLoader.h"
#include "host/core/RectTransform.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Screen.h"
#include "host/platform/TempFolder.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Text.h"
#include "support/AnalyticsLines.h"

namespace hudtest {

using holetest::kFrame;

// Counts "GameOver" dispatches.
struct GameOverSpy {
    static inline int count = 0;
    static void On() { ++count; }
    static NembraEngine::EventHandler Handler() { return NembraEngine::EventHandler::Function(&On); }
};

class HudWorld : public holetest::HoleWorld {
  protected:
    void SetUp() override {
        host::Application::SetPersistentDataPath(data_.path());
        host::PlayerPrefs::Reload();
        adstest::ResetAdServices();
        Gulpan::HudText::ResetReported();
        GameOverSpy::count = 0;
        NembraEngine::EventControl::AddListener(nullptr, "GameOver", GameOverSpy::Handler());
        engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        ASSERT_TRUE(engine.LoadSceneNow("game"));
        engine.Step(kFrame);
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        ASSERT_TRUE(NembraEngine::PanelRoot::WinPanel());
    }
    void TearDown() override {
        NembraEngine::EventControl::RemvoeListener(nullptr, "GameOver", GameOverSpy::Handler());
        Gulpan::RewardedVideo::Clear();
        host::PlatformServices::Reset();
        host::NativeSdk::Reset();
        NembraEngine::UiManager::FixedSize = {0, 0};
    }

    // A match of mode as the menu starts it; playCount 0 is the first match ever (the guide).
    // gameStart false: the HUD opens and "GameStart" is left to the test.
    Gulpan::UiPlayPanel* Begin(int mode, int playCount = 3, uint64_t seed = 5, bool gameStart = true) {
        Gulpan::SceneMgr* mgr = Gulpan::SceneMgr::Existing();
        EXPECT_TRUE(mgr);
        if (!mgr) return nullptr;
        mgr->ResetScene();
        engine.Step(kFrame);
        Gulpan::BuildingPool::Sum = 0;
        Gulpan::CommonData::SceneName = "City";
        EXPECT_TRUE(engine.LoadSceneNow("City"));
        Gulpan::CommonData::SetGameMode(mode);
        Gulpan::CommonData::SetGameOver(false);
        Gulpan::HoleDataMgr::UserData.PlayGameCount = playCount;
        host::Random::InitState(seed);
        NembraEngine::UiPanel* hud =
            NembraEngine::PanelRoot::WinPanel()->NewChildPanel<NembraEngine::UiPanel>(
                Gulpan::UiPlayPanel::kResPath, NembraEngine::LoadType::Resources, {});
        EXPECT_TRUE(hud);
        if (!hud) return nullptr;
        hud->Show();
        if (gameStart) NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 2);
        hud_ = dynamic_cast<Gulpan::UiPlayPanel*>(hud);
        EXPECT_TRUE(hud_.Get()) << "the prefab carries the HUD class";
        return hud_.Get();
    }

    Gulpan::UiPlayPanel* Hud() const { return hud_.Get(); }
    Gulpan::UiPlayMediator* Mediator() const { return hud_ ? hud_->Mediator.Get() : nullptr; }
    Gulpan::Player* PlayerHole() const { return Gulpan::PlayerPool::Player.Get(); }
    std::vector<Gulpan::Robot*> Robots() const {
        std::vector<Gulpan::Robot*> out;
        for (Gulpan::BasePlayer* hole : Gulpan::PlayerPool::_playerBuffer)
            if (auto* r = dynamic_cast<Gulpan::Robot*>(hole)) out.push_back(r);
        return out;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Whole frames for s seconds of game time.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    // Runs until the HUD is gone or the limit passes; the frames it took.
    int FramesUntilEnded(int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine.Step(kFrame);
            if (!hud_) return i;
        }
        return -1;
    }

    // The clock restarted on a short time, as the continue restarts it (the running one dropped).
    void RestartClock(float seconds) {
        Gulpan::UiPlayMediator* m = Mediator();
        ASSERT_TRUE(m && m->_downTimer);
        m->_downTimer->CancelInvoke("KInvokeRepeating");
        m->DownTime(seconds);
    }

    std::string Label(const host::Ref<host::Text>& text) const { return text ? text->text : "(missing)"; }
    std::string ChildText(host::Object* parent, const char* name) const {
        host::Transform* tr = nullptr;
        if (auto* t = dynamic_cast<host::Transform*>(parent)) tr = t;
        if (auto* o = dynamic_cast<host::GameObject*>(parent)) tr = o->transform();
        host::Text* text = NembraEngine::ObjectExtend::GetTextByName(tr, name);
        return text ? text->text : "(missing)";
    }
    static bool Shown(const host::Object* control) {
        if (auto* o = dynamic_cast<const host::GameObject*>(control)) return o->activeInHierarchy();
        if (auto* c = dynamic_cast<const host::Component*>(control))
            return c->gameObject()->activeInHierarchy();
        return false;
    }

    // The window layer's settlement panel once the match has ended.
    static NembraEngine::UiPanel* Settlement() {
        return NembraEngine::PanelRoot::WinPanel()->GetChildPanel("UiSettlementPanel");
    }

    // Analytics event names written so far.
    std::vector<std::string> Analytics() const {
        std::vector<std::string> names;
        for (auto json : testsupport::AnalyticsLines()) names.push_back(json["event"].get<std::string>());
        return names;
    }
    int AnalyticsCount(const std::string& name) const {
        int n = 0;
        for (const std::string& e : Analytics()) n += e == name;
        return n;
    }

    // Screen points (pixels from the lower left) of the HUD's buttons as laid out at 720 x 1280.
    static constexpr host::Vector2 kSpeedUpButton{605, 255};
    static constexpr host::Vector2 kContinueButton{360, 495};

    void Tap(host::Vector2 p) {
        auto* input = engine.Get<host::InputSystem>();
        input->Play({{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }

  private:
    platformtest::TempFolder data_;
    host::Ref<Gulpan::UiPlayPanel> hud_;
};

}  // namespace hudtest
