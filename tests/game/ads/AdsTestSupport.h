// Shared set-up for the ad tests: a fresh data folder, profile and run state, fresh ad
// singletons and stand-ins, a stepped engine, and a journal of every event the ad logic
// raises, every net tip and every analytics event, in the order they happened.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/SceneSingleton.h"
#include "game/ads/AdServicesReset.h"
#include "game/ads/AdsController.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsRewardLedger.h"
#include "game/ads/AdsTips.h"
#include "game/ads/HoleAdsOffer.h"
#include "game/ads/RewardedVideo.h"
#include "game/ads/SDKHandler.h"
#include "game/ads/SDKManager.h"
#include "game/ads/WechatAdsManager.h"
#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/TimeTools.h"
#include "host/core/Engine.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/services/NativeSdk.h"
#include "host/services/PlatformServices.h"
#include "support/AnalyticsLines.h"
#include "support/LogCapture.h"

namespace adstest {

// Owns one uniquely named folder for the life of the object, so files left by one test cannot
// reach the next.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gulpan-ads-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer and why path_ is taken from the string afterwards. It returns null on
        // failure, and the throw keeps a fixture from running without its folder.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Every event the ad logic raises, as "Key" or "Key(name,True)".
class Journal {
  public:
    static inline const char* kPlain[] = {"LookVideoRefPanel", "Task3Over", "GotoGame"};
    static inline const char* kNamed[] = {
        "Ads_ContinueGame", "Ads_OnlineAward", "Ads_Niudan",     "ADS_mainskin",        "Ads_Coin",
        "Ads_GiftSkin",     "Ads_TryPlaySkin", "Ads_TryPlayMap", "Ads_DoubleCoinAward", "Ads_BigHole",
        "Ads_buffjiacheng", "wulianchou",      "jiesuanniudan",  "mianfeiniudan3",      "jiesuomoshi",
        "jiesuoditu",       "mianfeipifu",
    };

    // Listens to one event. It carries the key itself because the handler's arguments do not say
    // which event was raised.
    struct Spy {
        std::string key;
        std::vector<std::string>* lines;
        void OnPlain() { lines->push_back(key); }
        void OnNamed(const std::string& name, const bool& ok) {
            lines->push_back(key + "(" + name + "," + (ok ? "True" : "False") + ")");
        }
    };

    Journal() {
        // The plain keys go in first, so the index alone tells Handler which signature to bind.
        // The spies sit behind unique_ptr because the handlers are bound to their addresses, which
        // must not move when the vector grows.
        for (const char* key : kPlain) spies_.push_back(std::make_unique<Spy>(Spy{key, &lines}));
        for (const char* key : kNamed) spies_.push_back(std::make_unique<Spy>(Spy{key, &lines}));
        for (size_t i = 0; i < spies_.size(); ++i)
            NembraEngine::EventControl::AddListener(nullptr, spies_[i]->key, Handler(i));
        Gulpan::AdsTips::SetNetTipOpener([this](const std::string& text) { lines.push_back("tip:" + text); });
    }
    // Removal builds the same bindings again from the index, so spies_ must still be complete and
    // in its original order here. The tip opener captures this and has to be cleared before the
    // journal is gone.
    ~Journal() {
        for (size_t i = 0; i < spies_.size(); ++i)
            NembraEngine::EventControl::RemvoeListener(nullptr, spies_[i]->key, Handler(i));
        Gulpan::AdsTips::SetNetTipOpener(nullptr);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    std::vector<std::string> lines;

  private:
    NembraEngine::EventHandler Handler(size_t i) {
        // Indices 0 to 2 are the plain keys; index 3, Ads_ContinueGame, is the first one bound to
        // the form with a name and a flag.
        Spy* spy = spies_[i].get();
        return i < std::size(kPlain) ? NembraEngine::EventHandler::Bind(spy, &Spy::OnPlain)
                                     : NembraEngine::EventHandler::Bind(spy, &Spy::OnNamed);
    }
    std::vector<std::unique_ptr<Spy>> spies_;
};

class AdsTest : public ::testing::Test {
  protected:
    // The order matters: the data path is set before Reload so that the preferences come from the
    // new, empty folder, and the journal is made last so that it starts after the resets.
    void SetUp() override {
        host::Application::SetPersistentDataPath(data_.Path());
        host::PlayerPrefs::Reload();
        Gulpan::TimeTools::SetNowOverride(Today());
        Gulpan::CommonData::Reset();
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        adstest::ResetAdServices();
        Gulpan::AdsController::Instance()->tmpItem = {};
        Gulpan::HoleAdsOffer::SetBonusMarkerShower(nullptr);
        Gulpan::WechatAdsManager::SetIconFetcher(nullptr);
        journal_ = std::make_unique<Journal>();
    }
    // The journal goes first, so its listeners are removed before the singletons are cleared and
    // nothing raised by the clean-up is recorded. The static hooks and overrides are undone here
    // because they would otherwise outlive the test.
    void TearDown() override {
        journal_.reset();
        NembraEngine::SceneSingletonBuffer::Clear();
        Gulpan::RewardedVideo::Clear();
        host::PlatformServices::Reset();
        host::NativeSdk::Reset();
        Gulpan::TimeTools::SetNowOverride(std::nullopt);
        Gulpan::WechatAdsManager::SetIconFetcher(nullptr);
    }

    // A fixed day keeps rules that depend on the date repeatable; a test moves to another day by
    // setting the override again.
    static Gulpan::LocalDateTime Today() { return {2026, 12, 24, 10, 0, 0, 0}; }

    // Sixty frames make about one second. Waits should run some frames past a scripted delay,
    // because the float steps need not add up to it exactly.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(1.0f / 60.0f);
    }
    std::vector<std::string>& Lines() { return journal_->lines; }
    // Analytics event names written so far.
    std::vector<std::string> Analytics() const {
        // Builds a new list from the analytics lines on each call, so the result is a snapshot,
        // whereas Lines returns the live journal.
        std::vector<std::string> names;
        for (auto json : testsupport::AnalyticsLines()) names.push_back(json["event"].get<std::string>());
        return names;
    }
    Gulpan::UserData& Profile() { return Gulpan::HoleDataMgr::UserData; }
    const std::filesystem::path& DataFolder() const { return data_.Path(); }

    // Members are destroyed in reverse order, so the engine goes before the data folder is
    // removed, and the log capture, built first, outlasts the others.
    testsupport::LogCapture log_;
    TempFolder data_;
    host::Engine engine_;
    std::unique_ptr<Journal> journal_;
};

}  // namespace adstest
