#include "app/ScreenBot.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/MatchRecord.h"
#include "framework/ui/UiPanel.h"
#include "game/match/AutoPilot.h"
#include "game/match/HoleDataMgr.h"
#include "game/screens/AutoTapper.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/services/PlatformServices.h"
#include "host/ui/Selectable.h"

namespace gulpan::app {

using Gulpan::AutoTapper;

namespace {

// Screens that go by themselves or only show: the bot looks past them.
constexpr std::array<std::string_view, 6> kPassive = {"UiTipsPanel",          "UiTipsNetPanel",
                                                      "UiTipsCoinPanel",      "UiLoadingPanel",
                                                      "UiPlayGameStartPanel", "UiSceneLoadPanel"};
// How a pop-up is left, in the order they are tried.
constexpr std::array<const char*, 7> kCloseButtons = {"Btn_Close", "Btn_X",        "Btn_Bg0",      "Btn_Bg",
                                                      "Btn_BG",    "Btn_LabClose", "Btn_SettingBG"};
// Every key a press of the bot can ask a video for.
constexpr std::array<const char*, 12> kVideoKeys = {
    "jiesuomoshi", "guanggaojiasu", "kaijugoumaijiasu", "siwangfuhuo", "jianglifanbei", "sibeijiangli",
    "goumaijiasu", "mianfeipifu",   "buffjiacheng",     "TrySkin",     "pifushiwan",    "getSkinAds"};

bool Passive(const std::string& name) {
    return std::find(kPassive.begin(), kPassive.end(), name) != kPassive.end();
}

// Why the profile cannot take the mode today, empty when it can (the menu's and the mode
// choice's rules: the extra modes open with the third match, and give one free and three
// video matches a day).
std::string ModeRefusal(int mode) {
    const Gulpan::UserData& d = Gulpan::HoleDataMgr::UserData;
    if (mode == 1) return {};
    if (d.PlayGameCount < 3)
        return fmt::format("mode {} opens after the third match; this profile has played {}", mode,
                           d.PlayGameCount);
    const int videoMatches = mode == 2 ? d.challengeAdsCount : d.personalAdsCount;
    if (videoMatches > 2)
        return fmt::format(
            "mode {}: today's allowance is used up (the free match and {} video matches played); it renews "
            "tomorrow",
            mode, videoMatches);
    return {};
}

}  // namespace

ScreenBot::ScreenBot(host::Engine& engine, const MatchRecord& record, const Settings& settings)
    : engine_(engine), record_(record), settings_(settings) {}

ScreenBot::~ScreenBot() = default;

void ScreenBot::ScriptVideos() {
    for (const char* key : kVideoKeys) host::PlatformServices::ScriptAnswer(key, {});
}

void ScreenBot::Fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
}

bool ScreenBot::Press(NembraEngine::UiPanel& panel, const std::string& name) {
    host::Button* button = AutoTapper::FindButton(panel, name);
    if (!button) return false;
    // Something over it (a tip passing by): the next look tries again.
    const AutoTapper::Result result = AutoTapper::Tap(*input_, *button);
    if (result == AutoTapper::Result::Started) settle_ = kSettleFrames;
    lastPress_ =
        fmt::format("{} on {}: {}", name, panel.gameObject()->name(), AutoTapper::ResultName(result));
    if (result == AutoTapper::Result::Covered) {
        if (std::optional<host::Vector2> at = AutoTapper::ScreenCentre(*button->gameObject()))
            lastPress_ +=
                fmt::format(" by '{}' at ({:.0f}, {:.0f})", AutoTapper::FrontName(*at), at->x, at->y);
    }
    return true;
}

bool ScreenBot::ClosePopUp(NembraEngine::UiPanel& panel) {
    for (const char* name : kCloseButtons)
        if (Press(panel, name)) return true;
    return false;
}

bool ScreenBot::OnMenu(NembraEngine::UiPanel& menu) {
    if (settings_.matches > 0 && record_.finished() >= settings_.matches) {
        done_ = true;
        return true;
    }
    if (AutoTapper::Shown(menu, "Img_StartButSpeedUpBack")) return Press(menu, "Btn_StartSpeedUpClose");
    if (AutoTapper::Shown(menu, "Img_SpeedUpBack")) return Press(menu, "Btn_SpeedUpClose");
    if (Gulpan::HoleDataMgr::UserData.GameModel != settings_.mode) {
        if (std::string why = ModeRefusal(settings_.mode); !why.empty()) {
            Fail(std::move(why));
            return true;
        }
        return Press(menu, "Btn_Mode");
    }
    return Press(menu, "Btn_Start");
}

bool ScreenBot::OnModeChoice(NembraEngine::UiPanel& panel) {
    // Chosen: the screen closes itself a moment later; the close button is for one that stays.
    if (Gulpan::HoleDataMgr::UserData.GameModel == settings_.mode) return Press(panel, "Btn_Close");
    if (std::string why = ModeRefusal(settings_.mode); !why.empty()) {
        Fail(std::move(why));
        return true;
    }
    return Press(panel, fmt::format("Btn_Tr{}", settings_.mode));
}

bool ScreenBot::OnHud(NembraEngine::UiPanel& hud) {
    if (settle_ == 0 && Press(hud, "Btn_SpeedUp")) return true;
    if (pilot_) pilot_->Tick(input_);
    return true;
}

void ScreenBot::BeforeFrame() {
    // The engine's subsystems may come after the bot.
    if (!input_) input_ = engine_.Get<host::InputSystem>();
    if (done_ || failed() || !input_) return;
    if (settle_ > 0) --settle_;
    // A new match gets a bot of its own on the joystick; an ended one lets go.
    if (record_.running() && pilotMatch_ != record_.started()) {
        pilot_ = std::make_unique<Gulpan::AutoPilot>(MatchSeed(settings_.seed, record_.started()));
        pilotMatch_ = record_.started();
    } else if (!record_.running() && pilot_) {
        pilot_.reset();
        input_->ReleaseAll();
    }
    if (AutoTapper::Busy(*input_) || host::PlatformServices::IsVideoPlaying()) return;

    const std::vector<NembraEngine::UiPanel*> shown = AutoTapper::ShownPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        NembraEngine::UiPanel& panel = **it;
        const std::string& name = panel.gameObject()->name();
        if (Passive(name)) continue;
        // The continue offer runs out by itself: the bot does not pay for more time.
        if (name == "UiResurrectPanel") return;
        if (name == "UiPlayPanel") {
            OnHud(panel);
            return;
        }
        if (settle_ > 0) return;
        if (name == "UiSettlementPanel") {
            Press(panel, "Btn_Continue");
            return;
        }
        if (name == "UiModelChoosePanel") {
            OnModeChoice(panel);
            return;
        }
        if (name == "UiMenuPanel") {
            OnMenu(panel);
            return;
        }
        // Any other screen in front is a pop-up to close; one without a way out is looked past.
        if (ClosePopUp(panel)) return;
    }
}

void ScreenBot::AfterFrame(float dt) {
    if (done_ || failed()) return;
    if (record_.running() || record_.started() != seenStarts_ || record_.finished() != seenEnds_) {
        seenStarts_ = record_.started();
        seenEnds_ = record_.finished();
        idle_ = 0;
        return;
    }
    idle_ += dt;
    if (idle_ < kStallSeconds) return;
    std::string panels;
    for (NembraEngine::UiPanel* panel : AutoTapper::ShownPanels())
        panels += (panels.empty() ? "" : ", ") + panel->gameObject()->name();
    Fail(fmt::format("nothing led to a match for {:.0f} s of game time; screens shown: {}; last press: {}",
                     kStallSeconds, panels.empty() ? "none" : panels,
                     lastPress_.empty() ? "none" : lastPress_));
}

}  // namespace gulpan::app
