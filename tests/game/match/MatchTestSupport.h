// Shared set-up for the match tests: the fixture content folder as the resources root, the
// tables read in Chinese, a fresh data folder per test and a clean profile and run state.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/EventControl.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/TimeTools.h"
#include "host/content/Resources.h"
#include "host/platform/Application.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/services/PlatformServices.h"
#include "support/LogCapture.h"

namespace matchtest {

inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(GULPAN_TEST_FIXTURES) / "content";
}

// A unique folder below the system's temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gulpan-match-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Records every "Map_Unlock" and whether the map was already listed when it was raised.
struct MapUnlockSpy {
    static inline std::vector<int> ids;
    static inline std::vector<bool> listedAtDispatch;
    static void OnMapUnlock(int mapId) {
        ids.push_back(mapId);
        listedAtDispatch.push_back(Gulpan::HoleDataMgr::UserData.IsBuyCity(mapId));
    }
    static NembraEngine::EventHandler Handler() { return NembraEngine::EventHandler::Function(&OnMapUnlock); }
};

class MatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Resources::SetContentRoot(FixtureContent());
        host::Application::SetSystemLanguageOverride(host::SystemLanguage::Chinese);
        Gulpan::MultiLanguageMgr::LType = Gulpan::LanguageType::Chinese;
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
        host::Application::SetPersistentDataPath(data_.Path());
        host::PlayerPrefs::Reload();
        host::PlatformServices::SetDeleteGameData(false);
        Gulpan::CommonData::Reset();
        Gulpan::TimeTools::SetNowOverride(std::nullopt);
        Gulpan::HoleDataMgr::UserData = Gulpan::UserData::CreateNew();
        MapUnlockSpy::ids.clear();
        MapUnlockSpy::listedAtDispatch.clear();
        NembraEngine::EventControl::AddListener(nullptr, "Map_Unlock", MapUnlockSpy::Handler());
    }
    void TearDown() override {
        NembraEngine::EventControl::RemvoeListener(nullptr, "Map_Unlock", MapUnlockSpy::Handler());
        host::Application::SetSystemLanguageOverride(std::nullopt);
        Gulpan::TimeTools::SetNowOverride(std::nullopt);
        host::PlatformServices::SetDeleteGameData(false);
    }

    const std::filesystem::path& DataFolder() const { return data_.Path(); }

    testsupport::LogCapture log_;

  private:
    TempFolder data_;
};

// The profile file as the JSON it holds; nullopt when it is not Base64 of JSON.
inline std::optional<host::OrderedJson> ReadProfileFile(const std::filesystem::path& file) {
    std::optional<std::string> text = host::Resources::ReadFile(file);
    if (!text) return std::nullopt;
    std::optional<std::string> bytes = host::Base64::Decode(*text);
    if (!bytes) return std::nullopt;
    return host::ParseJson(*bytes);
}

}  // namespace matchtest
