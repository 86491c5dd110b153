#include "game/match/GameStart.h"

#include <algorithm>

#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SDKHandler.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SceneMgr.h"
#include "game/match/TimeTools.h"
#include "game/screens/tips/UiTipsPanel.h"
#include "host/content/Resources.h"
#include "host/core/SceneManager.h"
#include "host/platform/Application.h"

namespace Gulpan {

using NembraEngine::Log;

namespace {

// A screen another family builds: opened by its resource path, the class coming from its prefab
// (or, for a bare name, T). A screen whose prefab is not there
// yet is left out with one line, so the rest of the start-up still runs.
template <class T>
void OpenScreen(NembraEngine::UiPanel* layer, const char* path) {
    if (!layer) throw std::runtime_error(fmt::format("no panel layer for {}: the UI manager has none", path));
    const std::string resPath = path;
    if (resPath.find('/') != std::string::npos && !host::Resources::Resolve(resPath, {".json"})) {
        Log::Error(fmt::format("GameStart: no screen {} in the resources; started without it", resPath));
        return;
    }
    NembraEngine::UiPanel* panel = layer->NewChildPanel<T>(resPath, NembraEngine::LoadType::Resources, {});
    if (!panel) {
        Log::Error(fmt::format("GameStart: the screen {} could not be opened; started without it", resPath));
        return;
    }
    panel->Show();
}

}  // namespace

void GameStart::Awake() {
    RunStartUp();
}

bool GameStart::RunStartUp() {
    // The steps run in a fixed order; a failing one ends the sequence and the log names it by
    // its number.
    StartUpReport& report = lastStartUp_;
    report = StartUpReport{};
    report.ran = true;
    auto at = [&](int step, const char* name) {
        report.step = step;
        report.stepName = name;
    };
    try {
        at(1, "MultiLanguageMgr.Init");
        MultiLanguageMgr::Init("Excel/language");
        at(2, "ConfigMgr.Init");
        ConfigMgr::Init();
        at(3, "HoleDataMgr.Init");
        // Back from a match the profile in memory is newer than the file by up to a second (the
        // menu saves once a second, the settlement has just paid): it is written first, so that
        // reading the file gives back what was paid instead of losing it.
        if (NembraEngine::UiManager::Existing()) HoleDataMgr::Save();
        HoleDataMgr::Init();
        at(4, "frame rate");
        host::Application::SetTargetFrameRate(60);
        host::Application::SetRunInBackground(true);
        at(5, "UiManager");
        NembraEngine::UiManager* ui = NembraEngine::UiManager::Instance();
        if (!ui) throw std::runtime_error("the UI manager could not be made");
        ui->Init();
        NembraEngine::UiManager::SetSize({kUiWidth, kUiHeight});
        at(6, "SceneMgr");
        SceneMgr::Instance();
        at(7, "AdsManager.GetAdsType");
        AdsManager::Instance()->GetAdsType();
        at(8, "SDKManager.GetUserId");
        // The receiver first, so that the native side's answer finds it.
        SDKHandler::Instance();
        SDKManager::Instance()->GetUserId();
        at(9, "lastOperate");
        if (const std::string& last = HoleDataMgr::UserData.lastOperate; !last.empty())
            SDKManager::Instance()->Event(last);
        at(10, "GameStart Init");
        Log::Info("GameStart Init");
        at(11, "LoginCount");
        LoginCount();
        at(12, "main menu");
        // The menu's class comes with its prefab.
        OpenScreen<NembraEngine::UiPanel>(NembraEngine::PanelRoot::WinPanel(), kMenuPath);
        at(13, "tips layer");
        // The tips layer's manager has no prefab: its class is named here.
        OpenScreen<UiTipsPanel>(NembraEngine::PanelRoot::TipsPanel(), kTipsPath);
        at(14, "map scene");
        const std::string mapKey = std::to_string(HoleDataMgr::UserData.CurMapId);
        const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(mapKey);
        if (!row || row->size() < 2)
            throw std::runtime_error("no scene for map " + mapKey + " in Excel/scenes; no scene is loaded");
        CommonData::SceneName = (*row)[1];
        host::SceneManager::LoadScene(CommonData::SceneName);
    } catch (const std::exception& e) {
        report.error = e.what();
        Log::Error(fmt::format("GameStart: start-up stopped at step {} ({}): {}", report.step,
                               report.stepName, report.error));
        return false;
    }
    report.completed = true;
    return true;
}

void GameStart::LoginCount() {
    // Only the day of the month is compared: the same day of a later month is not a new day.
    const int day = TimeTools::Now().Day;
    UserData& data = HoleDataMgr::UserData;
    if (day == data.LoignTime) return;

    data.GiftCoinCount = 0;
    data.DoubleCoinAwardCount = 0;
    data.LoignTime = day;
    data.LoignCount = AddCount(data.LoignCount, 1);
    data.IsExistLinkReward = true;
    data.awardStep = 0;
    data.TimerCount = 0;
    data.awardCount = 0;
    data.freeAwardCount = 0;
    data.showResultAward = 0;
    data.challengeFreeCount = 0;
    data.personalFreeCount = 0;
    data.challengeAdsCount = 0;
    data.personalAdsCount = 0;
    data.watchChallengeAds = false;
    data.watchPersonalAds = false;
    data.awardStep1 = false;
    data.awardStep2 = false;
    data.awardStep3 = false;
    data.awardStep4 = false;
    data.awardStep5 = false;
    data.WuXianJiaSu = false;
    data.showAdsForMode2 = 0;
    data.showAdsForMode3 = 0;
    data.Mode3Times = 0;
    data.Mode2Times = 0;
    data.Mode1Times = 0;
    data.CurrRwLevels.fill(1);
    data.CurrRwLevelsOver.fill(1);

    // Task 0 counts login days; it stays claimable at 7 until claimed.
    data.CurrRwCompletion[0] = AddCount(data.CurrRwCompletion[0], 1);
    if (data.CurrRwCompletion[0] >= 7) {
        data.CurrRwCompletion[0] = 7;
        data.CurrRwLevelsOver[0] = 2;
    }
    std::fill(data.CurrRwCompletion.begin() + 1, data.CurrRwCompletion.end(), 0);

    // A map tried for the day goes back at the day's end.
    if (data.tryMapId != 0) {
        auto tried = std::find_if(data.CityList.begin(), data.CityList.end(),
                                  [&](const UserSkin& city) { return city.SkinId == data.tryMapId; });
        if (tried != data.CityList.end()) data.CityList.erase(tried);
        data.tryMapId = 0;
        data.CurMapId = 0;
    }

    CommonData::coinAward = true;
    Log::Info(fmt::format("[GameStart] daily reset: day {}, login day {}", day, data.LoignCount));
}

}  // namespace Gulpan
