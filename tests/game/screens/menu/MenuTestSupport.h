// Shared set-up for the menu screens' tests: the shipped content (tables, texts and the panel
// layouts), a fresh profile in a temporary data folder, fresh ad stand-ins, the UI manager's
// layers on a stepped engine, and taps on named controls with the same pointer events a
// player makes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "game/ads/AdServicesReset.h"
#include "game/ads/AdsController.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/AdsTips.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/TimeTools.h"
#include "game/screens/menu/UiMenuMediator.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"
#include "host/input/Input.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Screen.h"
#include "host/platform/TempFolder.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Graphic.h"
#include "host/ui/Text.h"
#include "support/AnalyticsLines.h"
#include "support/LogCapture.h"

namespace menutest {

// Puts the process-wide state of the game into a known condition before each test, undoes it
// afterwards, and drives a real engine in steps of a sixtieth of a second. A tap goes from a path
// to a transform, to the centre of its screen rectangle, to a scripted finger down and up, and
// then through a few engine frames. Tests set the profile first, open the menu, tap, and read
// panels, texts, logs and analytics back.
inline constexpr float kFrame = 1.0f / 60.0f;

using TempFolder = platformtest::TempFolder;

// Counts the "GameStart" dispatches and keeps their mode argument.
struct GameStartSpy {
    // Static because the handler is a plain function without an object; SetUp empties it, or one
    // test would see the matches of another.
    static inline std::vector<int> modes;
    static void OnGameStart(int mode) { modes.push_back(mode); }
    static NembraEngine::EventHandler Handler() { return NembraEngine::EventHandler::Function(&OnGameStart); }
};

// The data folder, the engine and the input system belong to the fixture object, not to SetUp. A
// test that calls TearDown and SetUp in a loop gets new panels and a new profile, but keeps the
// same folder and a clock that runs on.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousRoot_ = host::Resources::ContentRoot();
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::Application::SetSystemLanguageOverride(host::SystemLanguage::Chinese);
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
        // The temporary folder is set before the preferences are reloaded and the menu saves its
        // profile, so that a test works on its own files.
        host::Application::SetPersistentDataPath(data_.path());
        host::PlayerPrefs::Reload();
        // A fixed clock keeps the offers that depend on the day the same whenever the tests run.
        Gulpan::TimeTools::SetNowOverride(Today());
        Gulpan::CommonData::Reset();
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        adstest::ResetAdServices();
        // A fixed seed makes random choices repeat from run to run.
        host::Random::InitState(7);
        host::RegisterUiComponents();
        Gulpan::RegisterGameComponents();
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        host::PlatformServices::AttachClock();
        GameStartSpy::modes.clear();
        // Cleared near the end of the set-up, so that log counts in a test do not include lines
        // from loading the tables.
        log_.Clear();
        NembraEngine::EventControl::AddListener(nullptr, "GameStart", GameStartSpy::Handler());
    }
    void TearDown() override {
        // This Handler() is a new object, so the removal works by the function it holds. Left
        // registered, the spy would record each start twice after the next SetUp.
        NembraEngine::EventControl::RemvoeListener(nullptr, "GameStart", GameStartSpy::Handler());
        NembraEngine::SceneSingletonBuffer::Clear();
        Gulpan::RewardedVideo::Clear();
        host::PlatformServices::Reset();
        host::NativeSdk::Reset();
        Gulpan::TimeTools::SetNowOverride(std::nullopt);
        host::Application::SetSystemLanguageOverride(std::nullopt);
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::CommonData::Reset();
        NembraEngine::UiManager::FixedSize = {0, 0};
        host::Resources::SetContentRoot(previousRoot_);
    }

    static Gulpan::LocalDateTime Today() { return {2026, 12, 24, 10, 0, 0, 0}; }

    // The menu as the start-up sequence opens it: on the window layer, then shown.
    Gulpan::UiMenuPanel* OpenMenu() {
        // Returns null when the panel cannot be made. The two frames afterwards let the layout
        // settle and the menu's first tick run.
        auto* menu = NembraEngine::PanelRoot::WinPanel()->NewChildPanel<Gulpan::UiMenuPanel>(
            Gulpan::UiMenuPanel::kResPath, NembraEngine::LoadType::Resources, {});
        if (menu) menu->Show();
        Frames(2);
        return menu;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(kFrame);
    }
    // Adding a half rounds to the nearest frame instead of cutting off: 0.55 s is 33 frames, even
    // if the product comes out just below 33.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A tap on the middle of the named object below root, as a finger would make it.
    void Tap(host::GameObject* root, const std::string& path) {
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(root) << "no root to tap " << path;
        host::Transform* target = root->transform()->Find(path);
        ASSERT_TRUE(target) << "no " << path << " below " << root->name();
        ASSERT_TRUE(target->gameObject()->activeInHierarchy()) << path << " is not shown";
        // The centre is taken from the rectangle on the screen: one at (100, 200), 80 wide and 40
        // high, is tapped at (140, 220).
        const host::Rect r = host::ui::ScreenRect(*host::RectTransform::Of(target->gameObject()));
        TapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void TapAt(host::Vector2 p) {
        // Down and up are one script step apart at the same point, which makes a click and not a
        // drag. The three frames play both and let the click take effect.
        input_.Play({{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }
    void Tap(NembraEngine::UiPanel* panel, const std::string& path) {
        // A missing panel is passed on as null, so that the other overload reports it with the
        // path.
        Tap(panel ? panel->gameObject() : nullptr, path);
    }

    // A panel cached on a layer by its name, or none.
    static NembraEngine::UiPanel* OnLayer(NembraEngine::UiPanel* layer, const std::string& name) {
        // Panels that are cached but hidden are found too, so a result here does not mean that the
        // panel can be seen.
        return layer ? layer->GetChildPanel(name) : nullptr;
    }
    static bool Shown(NembraEngine::UiPanel* panel) {
        // Asks the whole chain of parents: a panel that is active under a hidden menu does not
        // count as shown.
        return panel && panel->gameObject()->activeInHierarchy();
    }
    static bool Shown(host::GameObject* o) { return o && o->activeInHierarchy(); }
    static bool Shown(host::GameObject* root, const std::string& path) {
        host::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    static std::string TextOf(host::GameObject* root, const std::string& path) {
        host::Transform* t = root ? root->transform()->Find(path) : nullptr;
        host::Text* text = t ? t->gameObject()->GetComponent<host::Text>() : nullptr;
        // A missing label yields a text with its path, so that a failed comparison says what was
        // not found.
        return text ? text->text : "<no text " + path + ">";
    }

    // Analytics event names written so far.
    std::vector<std::string> Analytics() const {
        std::vector<std::string> names;
        for (auto json : testsupport::AnalyticsLines()) {
            std::string name = json["event"].get<std::string>();
            // Arguments are appended as raw JSON: the event EventID with the argument 10000
            // becomes EventID[10000], while an event without arguments keeps its bare name.
            if (json.contains("args") && !json["args"].empty()) name += json["args"].dump();
            names.push_back(name);
        }
        return names;
    }
    int AnalyticsCount(const std::string& name) const {
        int n = 0;
        for (const std::string& e : Analytics()) n += e == name;
        return n;
    }

    // A reference to the live profile, so a change made here is what the menu reads next.
    Gulpan::UserData& Profile() { return Gulpan::HoleDataMgr::UserData; }
    std::filesystem::path ProfileFile() const { return data_.path() / "HoleData.txt"; }

    testsupport::LogCapture log_;
    TempFolder data_;
    host::Engine engine_;
    // Built from the engine, so it must be declared after it: members are initialised in the order
    // of declaration.
    host::InputSystem& input_ = engine_.AddSubsystem<host::InputSystem>();
    std::filesystem::path previousRoot_;
};

}  // namespace menutest
