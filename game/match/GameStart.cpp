#include "game/match/GameStart.h"

#include <algorithm>

#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SDKHandler.h"
#include "game/ads/SDKManager.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/SceneMgr.h"
#include "game/match/TimeTools.h"
#include "host/core/SceneManager.h"
#include "host/platform/Application.h"

namespace Gulpan {

using NembraEngine::Log;

void GameStart::Awake() {
    RunStartUp();
}

bool GameStart::RunStartUp() {
    // The steps run in a fixed order; a failing one ends the sequence. Numbers follow the
    // full sequence, so that the log names the same step once the missing ones join.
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
        HoleDataMgr::Init();
        at(4, "frame rate");
        host::Application::SetTargetFrameRate(60);
        host::Application::SetRunInBackground(true);
        // Step 5 (the UI manager) joins here once the panels exist.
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
        // Steps 12 and 13 (the main menu and the tips layer) join here once the screens exist.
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
