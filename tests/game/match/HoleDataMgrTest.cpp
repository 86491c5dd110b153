#include "game/match/HoleDataMgr.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/match/CommonData.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/services/PlatformServices.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
namespace fs = std::filesystem;
using Gulpan::HoleDataMgr;
using Gulpan::UserData;
using matchtest::MapUnlockSpy;
using matchtest::ReadProfileFile;

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<fs::path> AsideCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("HoleData.txt.bad-", 0) == 0)
            copies.push_back(entry.path());
    }
    return copies;
}

class HoleDataMgrTest : public matchtest::MatchTest {
  protected:
    fs::path ProfileFile() const { return DataFolder() / "HoleData.txt"; }
};

TEST_F(HoleDataMgrTest, ThePathIsTheProfileFileInTheDataFolder) {
    EXPECT_EQ(fs::path(HoleDataMgr::GetPath()), ProfileFile());
}

TEST_F(HoleDataMgrTest, FirstStartCreatesAFileHoldingANewProfile) {
    HoleDataMgr::Init();

    std::optional<host::OrderedJson> json = ReadProfileFile(ProfileFile());
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["Level"], 1);
    EXPECT_EQ(
        host::ToCompactJson((*json)["SkinList"]),
        R"([{"SkinId":0,"NewUnlock":false},{"SkinId":1,"NewUnlock":false},{"SkinId":2,"NewUnlock":false},)"
        R"({"SkinId":3,"NewUnlock":false},{"SkinId":4,"NewUnlock":false},{"SkinId":5,"NewUnlock":false},)"
        R"({"SkinId":22,"NewUnlock":false},{"SkinId":24,"NewUnlock":false},{"SkinId":25,"NewUnlock":false}])");
    EXPECT_EQ(host::ToCompactJson((*json)["CityList"]), R"([{"SkinId":0,"NewUnlock":false}])");
    EXPECT_EQ((*json)["StartOdds"], 60);
    EXPECT_EQ((*json)["LastRank"], 2);
    EXPECT_EQ((*json)["setting"]["GraphicLevel"], 5);
    EXPECT_EQ((*json)["MaxScoreScene"].size(), 6u);
    EXPECT_EQ((*json)["MaxProgressScene"].size(), 6u);
    EXPECT_EQ((*json)["LoignTime"], 0);
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
}

TEST_F(HoleDataMgrTest, SavedFileIsOneLineOfBase64OfTheCompactJson) {
    HoleDataMgr::UserData.UserName = "洞";
    ASSERT_TRUE(HoleDataMgr::Save());
    std::optional<std::string> text = host::Resources::ReadFile(ProfileFile());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find_first_of("\r\n "), std::string::npos);
    std::optional<std::string> bytes = host::Base64::Decode(*text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, host::ToCompactJson(HoleDataMgr::UserData.ToJson()));
    EXPECT_EQ(bytes->rfind(R"({"UserName":"洞","Level":1,)", 0), 0u);
}

TEST_F(HoleDataMgrTest, AStoredProfileIsLoadedAndLogged) {
    HoleDataMgr::UserData.CurCoin = 777;
    HoleDataMgr::UserData.CurMapId = 2;
    ASSERT_TRUE(HoleDataMgr::Save());
    HoleDataMgr::UserData = UserData::CreateNew();

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 777);
    EXPECT_EQ(HoleDataMgr::UserData.CurMapId, 2);
    EXPECT_EQ(log_.Count(" =======  localData"), 1);
    EXPECT_EQ(log_.Count(R"("CurCoin":777)"), 1);
}

TEST_F(HoleDataMgrTest, AnOlderProfileInThePreferencesMovesIntoTheFile) {
    host::PlayerPrefs::SetString(
        "HoleUserData", R"({"UserName":"老玩家","CurCoin":50,"CityList":[{"SkinId":0},{"SkinId":1}]})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.UserName, "老玩家");
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 50);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData", "unset"), "");
    host::PlayerPrefs::Reload();
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData", "unset"), "");
    std::optional<host::OrderedJson> json = ReadProfileFile(ProfileFile());
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["UserName"], "老玩家");
    EXPECT_EQ((*json)["CityList"].size(), 2u);
}

TEST_F(HoleDataMgrTest, AnOlderProfileThatIsNotAProfileStaysInThePreferences) {
    host::PlayerPrefs::SetString("HoleUserData", R"({"Level":"high"})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.Level, 1);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData"), R"({"Level":"high"})");
    EXPECT_EQ(log_.Count("HoleUserData"), 1);
    EXPECT_TRUE(fs::exists(ProfileFile()));
}

TEST_F(HoleDataMgrTest, AnExistingFileWinsOverThePreferences) {
    HoleDataMgr::UserData.CurCoin = 9;
    ASSERT_TRUE(HoleDataMgr::Save());
    host::PlayerPrefs::SetString("HoleUserData", R"({"CurCoin":50})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 9);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData"), R"({"CurCoin":50})");
}

TEST_F(HoleDataMgrTest, ADeletionRequestReplacesTheFileWithANewProfile) {
    HoleDataMgr::UserData.CurCoin = 999;
    ASSERT_TRUE(HoleDataMgr::Save());
    host::PlatformServices::SetDeleteGameData(true);

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 0);
    EXPECT_EQ((*ReadProfileFile(ProfileFile()))["CurCoin"], 0);
    EXPECT_EQ(log_.Count("删除游戏数据."), 1);
}

TEST_F(HoleDataMgrTest, AnUndecodableFileIsKeptAsideAndANewProfileStarts) {
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"not Base64", "%%% this is not base64 %%%"},
        {"Base64 of text that is not JSON", host::Base64::Encode("hello, profile")},
        {"Base64 of bytes that are not UTF-8", host::Base64::Encode("{\"UserName\":\"\xff\xfe\"}")},
        {"Base64 of JSON of the wrong types", host::Base64::Encode(R"({"Level":"ten","CurCoin":true})")},
        {"Base64 of a JSON array", host::Base64::Encode("[1,2,3]")},
        {"an empty file", ""},
    };
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2024, 5, 6, 7, 8, 9, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& old : AsideCopies(DataFolder())) fs::remove(old);
        log_.Clear();
        WriteFile(ProfileFile(), c.content);
        HoleDataMgr::UserData.CurCoin = 5;

        HoleDataMgr::Init();

        std::vector<fs::path> copies = AsideCopies(DataFolder());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].filename(), "HoleData.txt.bad-20240506-070809");
        EXPECT_EQ(host::Resources::ReadFile(copies[0]), c.content);
        EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 0);
        EXPECT_EQ(HoleDataMgr::UserData.Level, 1);
        std::optional<host::OrderedJson> json = ReadProfileFile(ProfileFile());
        ASSERT_TRUE(json.has_value());
        EXPECT_EQ((*json)["Level"], 1);
        int errors = 0;
        for (const auto& line : log_.Lines()) errors += line.channel == host::LogChannel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_EQ(log_.Count("HoleData.txt.bad-20240506-070809"), 1);
    }
}

TEST_F(HoleDataMgrTest, ASecondBadFileInTheSameSecondGetsItsOwnCopy) {
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2024, 5, 6, 7, 8, 9, 0});
    WriteFile(ProfileFile(), "first!");
    HoleDataMgr::Init();
    WriteFile(ProfileFile(), "second!");
    HoleDataMgr::Init();
    EXPECT_EQ(host::Resources::ReadFile(DataFolder() / "HoleData.txt.bad-20240506-070809"), "first!");
    EXPECT_EQ(host::Resources::ReadFile(DataFolder() / "HoleData.txt.bad-20240506-070809-2"), "second!");
}

TEST_F(HoleDataMgrTest, AFileWithMissingAndUnknownKeysLoadsWithDefaults) {
    WriteFile(ProfileFile(), host::Base64::Encode(R"({"Level":4,"CurCoin":30,"BrandNewKey":[1,2]})"));

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.Level, 4);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 30);
    EXPECT_EQ(HoleDataMgr::UserData.StartOdds, 60);
    EXPECT_EQ(HoleDataMgr::UserData.SkinList.size(), 9u);
    EXPECT_EQ(HoleDataMgr::UserData.MaxScoreScene.size(), 6u);
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
}

TEST_F(HoleDataMgrTest, AFailedSaveKeepsTheOldFileAndLogsThePath) {
    HoleDataMgr::UserData.CurCoin = 11;
    ASSERT_TRUE(HoleDataMgr::Save());
    // A folder that cannot hold files: the data folder's path now names a plain file.
    matchtest::TempFolder other;
    fs::path blocked = other.Path() / "blocked";
    WriteFile(blocked, "x");
    host::Application::SetPersistentDataPath(blocked / "sub");
    log_.Clear();

    HoleDataMgr::UserData.CurCoin = 22;
    EXPECT_FALSE(HoleDataMgr::Save());
    EXPECT_EQ(log_.Count("[profile] cannot save " + (blocked / "sub" / "HoleData.txt").string()), 1);

    host::Application::SetPersistentDataPath(DataFolder());
    EXPECT_EQ((*ReadProfileFile(ProfileFile()))["CurCoin"], 11);
}

// Drains the pending events; the number of file modifications among them.
int ModificationsSeen(int inotifyFd) {
    alignas(inotify_event) char buffer[4096];
    int modifications = 0;
    for (;;) {
        ssize_t length = read(inotifyFd, buffer, sizeof buffer);
        if (length <= 0) return modifications;
        for (char* at = buffer; at < buffer + length;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->mask & IN_MODIFY) ++modifications;
            at += sizeof(inotify_event) + event->len;
        }
    }
}

// A writer killed while it writes leaves a whole profile behind, the old one or the new one.
// The kill follows the writer's own file activity so that it lands inside a write, not
// between two.
TEST_F(HoleDataMgrTest, AKilledWriterNeverLeavesATornFile) {
    UserData first = UserData::CreateNew();
    first.UserName = "first";
    UserData second = UserData::CreateNew();
    second.UserName = "second";
    for (int id = 0; id < 4000; ++id) {
        first.SkinList.push_back({id + 100, false});
        second.SkinList.push_back({id + 200, true});
    }
    second.SkinList.pop_back();

    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    std::unique_ptr<int, void (*)(int*)> closeWatch(&watch, [](int* fd) { close(*fd); });
    ASSERT_GE(inotify_add_watch(watch, DataFolder().c_str(), IN_MODIFY), 0);

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        fs::remove(ProfileFile());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                HoleDataMgr::UserData = i % 2 ? second : first;
                HoleDataMgr::Save();
            }
        }
        // After a first whole write, kill at the n-th modification of a later one.
        for (int tries = 0; tries < 5000 && !fs::exists(ProfileFile()); ++tries) usleep(1000);
        ModificationsSeen(watch);
        const int killAt = 1 + round % 4;
        for (int seen = 0; seen < killAt;) {
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, 2000) <= 0) break;
            seen += ModificationsSeen(watch);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::optional<host::OrderedJson> json = ReadProfileFile(ProfileFile());
        ASSERT_TRUE(json.has_value()) << "the profile file is torn";
        std::optional<UserData> loaded = UserData::FromJson(*json);
        ASSERT_TRUE(loaded.has_value());
        ASSERT_TRUE(loaded->UserName == "first" || loaded->UserName == "second");
        const UserData& expected = loaded->UserName == "first" ? first : second;
        EXPECT_EQ(loaded->SkinList.size(), expected.SkinList.size());
        EXPECT_EQ(loaded->SkinList.back().SkinId, expected.SkinList.back().SkinId);
    }
}

// An in-place rewrite would show through a second link to the old file; a replacement does not.
TEST_F(HoleDataMgrTest, SaveReplacesTheFileInsteadOfRewritingItInPlace) {
    HoleDataMgr::UserData.CurCoin = 1;
    ASSERT_TRUE(HoleDataMgr::Save());
    fs::create_hard_link(ProfileFile(), DataFolder() / "old-link");

    HoleDataMgr::UserData.CurCoin = 2;
    ASSERT_TRUE(HoleDataMgr::Save());

    EXPECT_EQ((*ReadProfileFile(DataFolder() / "old-link"))["CurCoin"], 1);
    EXPECT_EQ((*ReadProfileFile(ProfileFile()))["CurCoin"], 2);
}

TEST_F(HoleDataMgrTest, UnLockMapUnlocksAMapOnceItsStatisticReachesTheThreshold) {
    HoleDataMgr::UserData.LoignCount = 3;  // map 1 wants 3 login days

    EXPECT_TRUE(HoleDataMgr::UnLockMap());
    EXPECT_TRUE(HoleDataMgr::UserData.IsBuyCity(1));
    EXPECT_EQ(MapUnlockSpy::ids, (std::vector<int>{1}));
    EXPECT_EQ(MapUnlockSpy::listedAtDispatch, (std::vector<bool>{false}));

    EXPECT_FALSE(HoleDataMgr::UnLockMap());
    EXPECT_EQ(MapUnlockSpy::ids.size(), 1u);
    EXPECT_EQ(HoleDataMgr::UserData.CityList.size(), 2u);
}

TEST_F(HoleDataMgrTest, UnLockMapWithNothingReachedUnlocksAndDispatchesNothing) {
    EXPECT_FALSE(HoleDataMgr::UnLockMap());
    EXPECT_TRUE(MapUnlockSpy::ids.empty());
    EXPECT_EQ(HoleDataMgr::UserData.CityList.size(), 1u);
}

TEST_F(HoleDataMgrTest, EachMapIsMeasuredByItsOwnStatistic) {
    struct Case {
        int Gulpan::UserData::*statistic;
        int value;
        std::vector<int> unlocked;
    };
    // Thresholds in the fixture: map 1 = 3, 2 = 5, 3 = 2, 4 = 3, 5 = 1.
    const Case cases[] = {
        {&UserData::LoignCount, 2, {}},     {&UserData::LoignCount, 3, {1}},
        {&UserData::PlayGameCount, 5, {2}}, {&UserData::UnlockSkinCount, 2, {3}},
        {&UserData::FirstClaModel, 3, {4}}, {&UserData::FinishSingleModel, 1, {5}},
        {&UserData::PlayGameCount, 4, {}},  {&UserData::UnlockSkinCount, 9, {3}},
    };
    for (const Case& c : cases) {
        HoleDataMgr::UserData = UserData::CreateNew();
        MapUnlockSpy::ids.clear();
        HoleDataMgr::UserData.*c.statistic = c.value;
        EXPECT_EQ(HoleDataMgr::UnLockMap(), !c.unlocked.empty());
        EXPECT_EQ(MapUnlockSpy::ids, c.unlocked);
    }
}

TEST_F(HoleDataMgrTest, UnLockMapLooksOnlyAtMapsOneToFive) {
    // A seventh map with threshold 0 would unlock at once if it were looked at.
    Gulpan::ConfigMgr::ScenesConfig.TryAdd(
        "6", {"6", "Extra", "", "", "0", "1", "", "", "", "", "", "", "0", "0|0"});
    HoleDataMgr::UserData.FinishSingleModel = 1;
    EXPECT_TRUE(HoleDataMgr::UnLockMap());
    EXPECT_EQ(MapUnlockSpy::ids, (std::vector<int>{5}));
    EXPECT_FALSE(HoleDataMgr::UserData.IsBuyCity(6));
}

TEST_F(HoleDataMgrTest, SwallowRecordsAreRaisedInTheClassicModeOnly) {
    Gulpan::BasePlayerInfo info{4, 10, 20, 7, 1};
    HoleDataMgr::UserData.EateCarMaxCount = 12;

    Gulpan::CommonData::SetGameMode(2);
    HoleDataMgr::SetEateMaxCount(info);
    EXPECT_EQ(HoleDataMgr::UserData.KillMaxCount, 0);

    Gulpan::CommonData::SetGameMode(1);
    HoleDataMgr::SetEateMaxCount(info);
    const UserData& data = HoleDataMgr::UserData;
    EXPECT_EQ(data.KillMaxCount, 4);
    EXPECT_EQ(data.EateCarMaxCount, 12);
    EXPECT_EQ(data.EateLouMaxCount, 20);
    EXPECT_EQ(data.EatePeopleMaxCount, 7);
    EXPECT_EQ(data.EatePoliceMaxCount, 1);
}

}  // namespace
