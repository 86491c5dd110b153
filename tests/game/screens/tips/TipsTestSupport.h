// Shared set-up for the tips-layer and small-panel tests: the shipped content and tables, a
// fresh profile and run state, the UI manager's layers on a 720 x 1280 screen, an engine with
// input and a null audio device on a stepped clock, seeded random draws, and scripted taps at
// screen points (origin bottom left; the canvas maps the reference size 1:1).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fstream>
#include <vector>
#include "framework/core/EventControl.h"
#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "game/ads/AdServicesReset.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/RewardedVideo.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MatchTestSupport.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SoundManager.h"
#include "host/audio/AudioSystem.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Screen.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"
#include "support/AnalyticsLines.h"
#include "support/LogCapture.h"

namespace tipstest {

inline constexpr float kFrame = 1.0f / 60.0f;

class TipsTest : public ::testing::Test {
  protected:
    TipsTest() : previousRoot_(host::Resources::ContentRoot()) {
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::Application::SetPersistentDataPath(data_.Path());
        host::PlayerPrefs::Reload();
        Gulpan::RegisterGameComponents();
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::ConfigMgr::Init();
        Gulpan::CommonData::Reset();
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        Gulpan::SoundManager::bgSound = nullptr;
        adstest::ResetAdServices();
        host::Random::InitState(11);
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
    }
    ~TipsTest() override {
        NembraEngine::SceneSingletonBuffer::Clear();
        Gulpan::RewardedVideo::Clear();
        host::PlatformServices::Reset();
        host::NativeSdk::Reset();
        Gulpan::SoundManager::bgSound = nullptr;
        NembraEngine::UiManager::FixedSize = {0, 0};
        host::Resources::SetContentRoot(previousRoot_);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // A tap at a point of the 720 x 1280 reference screen, with (0, 0) at its centre, as the
    // prefabs place their centred widgets.
    void TapAt(float x, float y) {
        const host::Vector2 p{360 + x, 640 + y};
        input.Play({{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }

    // Analytics lines written so far, as "name" or "name:arg0".
    std::vector<std::string> Analytics() const {
        std::vector<std::string> out;
        for (auto json : testsupport::AnalyticsLines()) {
            std::string entry = json["event"].get<std::string>();
            const auto& args = json["args"];
            if (args.is_array() && !args.empty()) entry += ":" + args[0].dump();
            out.push_back(entry);
        }
        return out;
    }
    const std::filesystem::path& DataFolder() const { return data_.Path(); }

    template <class T>
    T* OpenOn(NembraEngine::UiPanel* layer, const char* path) {
        return layer ? layer->NewChildPanel<T>(path, NembraEngine::LoadType::Resources, {}) : nullptr;
    }
    static bool Shown(const host::GameObject* o) { return o && o->activeInHierarchy(); }
    static bool Shown(const host::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

    matchtest::TempFolder data_;
    std::filesystem::path previousRoot_;
    testsupport::LogCapture log;
    host::Engine engine;
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
    host::AudioSystem& audio = engine.AddSubsystem<host::AudioSystem>(host::AudioMode::Null);
};

}  // namespace tipstest
