/*
 * Follows the player profile between the static HoleDataMgr::UserData and the disk. Init takes the
 * profile file if there is one, else an older entry in the preferences, else a new profile; a
 * damaged file is put aside, and one that cannot be opened is left alone. Most storage tests save
 * or write a file, change the profile in memory, call Init and compare both sides. Tests on access
 * rights and killed writers fork a child, whose memory never comes back, so they judge it by its
 * exit status or by the file. The last tests cover map unlocking and swallow records.
 */
#include "game/match/HoleDataMgr.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/match/CommonData.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"
#include "host/platform/PlayerPrefs.h"
#include "host/platform/Utf8.h"
#include "host/services/PlatformServices.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
namespace fs = std::filesystem;
using Gulpan::HoleDataMgr;
using Gulpan::UserData;
using matchtest::MapUnlockSpy;
using matchtest::ReadProfileFile;

// The stream closes on return, so the content is there for the Init that follows. Truncation
// leaves nothing of a longer earlier file behind it.
void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::vector<fs::path> AsideCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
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
    // One entry for each row of the scenes table, maps 0 to 5 in the fixture.
    EXPECT_EQ((*json)["MaxScoreScene"].size(), 6u);
    EXPECT_EQ((*json)["MaxProgressScene"].size(), 6u);
    EXPECT_EQ((*json)["LoignTime"], 0);
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
}

TEST_F(HoleDataMgrTest, SavedFileIsOneLineOfBase64OfTheCompactJson) {
    // A character outside ASCII shows that the JSON carries plain UTF-8 and not an escape sequence
    // when it goes into Base64.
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

TEST_F(HoleDataMgrTest, AStoredProfileIsLoadedAndSummedUpInTheLog) {
    HoleDataMgr::UserData.CurCoin = 777;
    HoleDataMgr::UserData.CurMapId = 2;
    // The long name makes the stored text far longer than 300 characters, so a log line that
    // quoted the profile would break the limit below.
    HoleDataMgr::UserData.UserName = std::string(5000, 'n');
    ASSERT_TRUE(HoleDataMgr::Save());
    // Without this the 777 coins could simply have stayed in memory, and the test would pass with
    // an Init that reads nothing.
    HoleDataMgr::UserData = UserData::CreateNew();

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 777);
    EXPECT_EQ(HoleDataMgr::UserData.CurMapId, 2);
    EXPECT_EQ(log_.Count(" =======  localData"), 1);
    EXPECT_EQ(log_.Count("777 coins"), 1);
    // A short summary, never the file itself.
    EXPECT_EQ(log_.Count(R"("CurCoin")"), 0);
    for (const auto& line : log_.Lines()) EXPECT_LT(line.text.size(), 300u) << line.text.substr(0, 300);
}

TEST_F(HoleDataMgrTest, AnOlderProfileInThePreferencesMovesIntoTheFile) {
    host::PlayerPrefs::SetString(
        "HoleUserData", R"({"UserName":"老玩家","CurCoin":50,"CityList":[{"SkinId":0},{"SkinId":1}]})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.UserName, "老玩家");
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 50);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData", "unset"), "");
    // Reading the preferences afresh shows that the emptied entry was also written out, not only
    // changed in memory.
    host::PlayerPrefs::Reload();
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData", "unset"), "");
    std::optional<host::OrderedJson> json = ReadProfileFile(ProfileFile());
    ASSERT_TRUE(json.has_value());
    EXPECT_EQ((*json)["UserName"], "老玩家");
    EXPECT_EQ((*json)["CityList"].size(), 2u);
}

TEST_F(HoleDataMgrTest, AnOlderProfileStaysInThePreferencesUntilTheFileIsSaved) {
    // A data folder below a plain file: nothing can be written there, the profile file included.
    matchtest::TempFolder other;
    const fs::path blocked = other.Path() / "blocked";
    WriteFile(blocked, "x");
    host::Application::SetPersistentDataPath(blocked / "sub");
    host::PlayerPrefs::Reload();
    const std::string older = R"({"UserName":"老玩家","CurCoin":50})";
    host::PlayerPrefs::SetString("HoleUserData", older);

    HoleDataMgr::Init();

    // The player gets the coins although nothing could be saved. The entry must stay whole, since
    // it is still the only stored copy of the profile.
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 50);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData"), older);
    // The path is shared by the whole process, so it goes back to the fixture's folder before the
    // blocked one is deleted.
    host::Application::SetPersistentDataPath(DataFolder());
}

TEST_F(HoleDataMgrTest, AnOlderProfileThatIsNotAProfileStaysInThePreferences) {
    // The first text breaks off in the middle, and the second is sound JSON but an array where an
    // object is needed.
    for (const char* stored : {R"({"Level":)", R"([{"Level":3}])"}) {
        SCOPED_TRACE(stored);
        // The pass before leaves a profile file, which would win over the preferences and hide the
        // second text.
        fs::remove(ProfileFile());
        log_.Clear();
        host::PlayerPrefs::SetString("HoleUserData", stored);

        HoleDataMgr::Init();

        EXPECT_EQ(HoleDataMgr::UserData.Level, 1);
        EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData"), stored);
        EXPECT_EQ(log_.Count("HoleUserData"), 1);
        EXPECT_TRUE(fs::exists(ProfileFile()));
    }
}

TEST_F(HoleDataMgrTest, AnOlderProfileWithABadFieldMovesWithThatFieldsDefault) {
    // An object with one field of the wrong type still counts as a profile: Level falls back to 1,
    // the 12 coins are kept, and the entry is emptied because the move succeeded.
    host::PlayerPrefs::SetString("HoleUserData", R"({"Level":"high","CurCoin":12})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.Level, 1);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 12);
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData", "unset"), "");
    EXPECT_EQ(log_.Count("Level"), 1);
}

TEST_F(HoleDataMgrTest, AnExistingFileWinsOverThePreferences) {
    HoleDataMgr::UserData.CurCoin = 9;
    ASSERT_TRUE(HoleDataMgr::Save());
    host::PlayerPrefs::SetString("HoleUserData", R"({"CurCoin":50})");

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 9);
    // Nothing was moved out of the entry, so it is not emptied either.
    EXPECT_EQ(host::PlayerPrefs::GetString("HoleUserData"), R"({"CurCoin":50})");
}

TEST_F(HoleDataMgrTest, ADeletionRequestReplacesTheFileWithANewProfile) {
    HoleDataMgr::UserData.CurCoin = 999;
    ASSERT_TRUE(HoleDataMgr::Save());
    // The request outranks a sound file, so the 999 saved coins disappear from memory and from
    // disk alike.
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
    // The cases break different stages of reading: the Base64, the UTF-8, the JSON syntax and the
    // need for an object at the top. They must all end in the same way.
    const Case cases[] = {
        {"not Base64", "%%% this is not base64 %%%"},
        {"Base64 of text that is not JSON", host::Base64::Encode("hello, profile")},
        {"Base64 of bytes that are not UTF-8", host::Base64::Encode("{\"UserName\":\"\xff\xfe\"}")},
        {"Base64 of a JSON array", host::Base64::Encode("[1,2,3]")},
        {"Base64 of a long unfinished Chinese text", host::Base64::Encode([] {
             // This character takes three bytes in UTF-8, so 400 of them make 1200. An error text
             // cut at some byte count could split one, which the validity check on the log lines
             // would notice.
             std::string text = R"({"UserName":")";
             for (int i = 0; i < 400; ++i) text += "洞";
             return text;
         }())},
        {"an empty file", ""},
    };
    // The copy's name carries the time, so a fixed clock makes it predictable: 6 May 2024,
    // 07:08:09 gives 20240506-070809.
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2024, 5, 6, 7, 8, 9, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still over all cases, so a copy left from the case before would push
        // the next one to a name with a number added.
        for (const fs::path& old : AsideCopies(DataFolder())) fs::remove(old);
        log_.Clear();
        WriteFile(ProfileFile(), c.content);
        // A new profile has no coins, so these 5 reveal an Init that leaves the old memory in
        // place.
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
        // The reason is short and whole, never a long quote of the file.
        for (const auto& line : log_.Lines()) {
            EXPECT_LT(line.text.size(), 400u) << line.text;
            EXPECT_TRUE(host::IsValidUtf8(line.text)) << line.text;
        }
    }
}

TEST_F(HoleDataMgrTest, ASecondBadFileInTheSameSecondGetsItsOwnCopy) {
    Gulpan::TimeTools::SetNowOverride(Gulpan::LocalDateTime{2024, 5, 6, 7, 8, 9, 0});
    WriteFile(ProfileFile(), "first!");
    HoleDataMgr::Init();
    // The first Init has moved the bad file aside and saved a new profile under its name. The
    // second bad file falls in the same second and gets the ending -2, so the earlier copy is not
    // overwritten.
    WriteFile(ProfileFile(), "second!");
    HoleDataMgr::Init();
    EXPECT_EQ(host::Resources::ReadFile(DataFolder() / "HoleData.txt.bad-20240506-070809"), "first!");
    EXPECT_EQ(host::Resources::ReadFile(DataFolder() / "HoleData.txt.bad-20240506-070809-2"), "second!");
}

TEST_F(HoleDataMgrTest, AnInfiniteBestProgressSurvivesTheSaveAndTheNextStart) {
    HoleDataMgr::UserData.CurCoin = 321;
    HoleDataMgr::UserData.SetMaxProgress(std::numeric_limits<float>::infinity());
    ASSERT_TRUE(HoleDataMgr::Save());
    HoleDataMgr::UserData = UserData::CreateNew();

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 321);
    // JSON has no number for infinity, so the progress comes back as the largest float and the
    // rest of the profile stays readable.
    EXPECT_EQ(HoleDataMgr::UserData.GetMaxProgress(0), std::numeric_limits<float>::max());
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
}

TEST_F(HoleDataMgrTest, BadFieldsTakeTheirDefaultsWithOneWarningAndThePlayerIsKept) {
    // 100.0 is a whole number and is taken as 100, while 12.5 is not and gives 0. 3000000000 lies
    // above the int limit of 2147483647 and 1e39 above the float limit of about 3.4e38, so both
    // are held at the limit. A text or a truth value in place of a number gives the default.
    WriteFile(
        ProfileFile(),
        host::Base64::Encode(
            R"({"Level":"ten","CurCoin":100.0,"WinCount":true,"PlayGameCount":3000000000,)"
            R"("CurExp":12.5,"UserName":"keeper","MaxProgressScene":[{"MapId":0,"MaxProgress":1e39}]})"));

    HoleDataMgr::Init();

    const UserData& d = HoleDataMgr::UserData;
    EXPECT_EQ(d.UserName, "keeper");
    EXPECT_EQ(d.Level, 1);
    EXPECT_EQ(d.CurCoin, 100);
    EXPECT_EQ(d.WinCount, 0);
    EXPECT_EQ(d.PlayGameCount, std::numeric_limits<int>::max());
    EXPECT_EQ(d.CurExp, 0);
    EXPECT_EQ(d.GetMaxProgress(0), std::numeric_limits<float>::max());
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
    int warnings = 0;
    int errors = 0;
    for (const auto& line : log_.Lines()) {
        warnings += line.channel == host::LogChannel::Warning;
        errors += line.channel == host::LogChannel::Error;
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(errors, 0);
    for (const char* field : {"Level", "WinCount", "PlayGameCount", "CurExp", "MaxProgress"})
        EXPECT_EQ(log_.Count(field), 1) << field;
}

// The profile is valid, just far larger than any player's: it is put aside unread.
TEST_F(HoleDataMgrTest, AProfileFileAboveTheSizeLimitIsKeptAsideAndNeverLogged) {
    UserData big = UserData::CreateNew();
    // 2 << 20 is 2097152 characters. Base64 turns three bytes into four characters, so the file
    // has about 2.8 million bytes and is well above 1 MiB.
    big.UserName = std::string(2 << 20, 'z');
    big.CurCoin = 88;
    const std::string content = host::Base64::Encode(host::ToCompactJson(big.ToJson()));
    WriteFile(ProfileFile(), content);

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 0);
    std::vector<fs::path> copies = AsideCopies(DataFolder());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(fs::file_size(copies[0]), content.size());
    EXPECT_EQ((*ReadProfileFile(ProfileFile()))["CurCoin"], 0);
    EXPECT_EQ(log_.Count("1 MiB"), 1);
    for (const auto& line : log_.Lines()) EXPECT_LT(line.text.size(), 300u) << line.text.substr(0, 300);
}

// Runs body in a child process that cannot read files it does not own (as root it becomes
// "nobody"); answers the child's exit status, 0 when every check in body held.
int RunAsUnprivilegedChild(const std::function<int()>& body) {
    // A child process is used because giving up root cannot be undone, and the test process still
    // needs its rights afterwards.
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group has to change first, because a process that has given up root may no longer
        // change it. The status 200 for a failed switch lies outside the bits that the bodies
        // below return, which add up to 31 at most.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(200);
        // Leaving through _exit keeps the child from returning into the test runner, and it skips
        // exit handlers and buffers inherited from the parent.
        _exit(body());
    }
    int status = 0;
    // An exit status keeps only eight bits, so a body must answer with a value below 256. The
    // answer -1 means that there was no normal exit to read.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(HoleDataMgrTest, AFileThatCannotBeReadIsLeftAloneAndThePlayerPlaysInMemory) {
    HoleDataMgr::UserData.CurCoin = 4242;
    ASSERT_TRUE(HoleDataMgr::Save());
    const std::string stored = *host::Resources::ReadFile(ProfileFile());
    // The child may be another user. With the folder open to it, a refused save comes from the
    // profile rules and not from a folder it may not write to.
    fs::permissions(DataFolder(), fs::perms::all);
    fs::permissions(ProfileFile(), fs::perms::none);

    // Failed expectations in the child would not reach the parent, so each check sets its own bit.
    // A status of 5, for example, means that checks 1 and 4 failed.
    const int failed = RunAsUnprivilegedChild([this] {
        int bits = 0;
        HoleDataMgr::UserData.CurCoin = 5;
        HoleDataMgr::Init();
        if (HoleDataMgr::UserData.CurCoin != 0 || HoleDataMgr::UserData.Level != 1) bits |= 1;
        HoleDataMgr::UserData.CurCoin = 77;
        // Saving must be refused here, since it would replace a stored profile that this run was
        // never able to read.
        if (HoleDataMgr::Save()) bits |= 2;
        if (log_.Count("could not be read") != 1 || log_.Count("not written") != 1) bits |= 4;
        if (log_.Count("is cannot be read") != 0) bits |= 8;
        // Back at the menu the file is read again; still unreadable, the run's profile goes on.
        HoleDataMgr::Init();
        // The first Init replaced the 5 coins with a new profile. The second must keep the 77,
        // because they were earned in this run and exist nowhere else.
        if (HoleDataMgr::UserData.CurCoin != 77 || HoleDataMgr::Save()) bits |= 16;
        return bits;
    });

    // The rights come back before the comparison, as a parent that is not root could not read the
    // file either.
    fs::permissions(ProfileFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(failed, 0) << "1 not a new profile, 2 saved, 4 log line, 8 old wording, 16 repeated start";
    EXPECT_EQ(host::Resources::ReadFile(ProfileFile()), stored);
    EXPECT_TRUE(AsideCopies(DataFolder()).empty());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(DataFolder()))
        names.push_back(entry.path().filename().string());
    // With only the profile in the folder, the refused saves left no temporary file behind.
    EXPECT_EQ(names, std::vector<std::string>{"HoleData.txt"});
}

TEST_F(HoleDataMgrTest, AFileReadableAgainOnALaterStartIsLoadedAndSavedAgain) {
    HoleDataMgr::UserData.CurCoin = 4242;
    ASSERT_TRUE(HoleDataMgr::Save());
    fs::permissions(DataFolder(), fs::perms::all);
    fs::permissions(ProfileFile(), fs::perms::none);
    // The child's own file, so that it can give itself the right to read it again.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(ProfileFile().c_str(), 65534, 65534), 0);
    }

    const int failed = RunAsUnprivilegedChild([this] {
        int bits = 0;
        HoleDataMgr::Init();
        if (HoleDataMgr::UserData.CurCoin != 0) bits |= 1;
        fs::permissions(ProfileFile(), fs::perms::owner_read | fs::perms::owner_write);
        // A read that succeeds ends the refusal to save: the stored 4242 coins replace the profile
        // held in memory, and the next Save writes again.
        HoleDataMgr::Init();
        if (HoleDataMgr::UserData.CurCoin != 4242) bits |= 2;
        HoleDataMgr::UserData.CurCoin = 4243;
        if (!HoleDataMgr::Save()) bits |= 4;
        return bits;
    });
    EXPECT_EQ(failed, 0) << "1 read the unreadable, 2 not loaded once readable, 4 not saved";
    EXPECT_EQ((*ReadProfileFile(ProfileFile()))["CurCoin"], 4243);
}

// A writer killed mid-save leaves its temporary file; the next start clears it.
TEST_F(HoleDataMgrTest, TemporariesOfAKilledSaveAreRemovedAtTheNextStart) {
    HoleDataMgr::UserData.CurCoin = 31;
    ASSERT_TRUE(HoleDataMgr::Save());
    // A child that has exited and been waited for supplies a process id that belonged to a real
    // process which is now gone. Built into the file name, it marks the temporary as one whose
    // writer is dead.
    pid_t dead = fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) _exit(0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const fs::path left = DataFolder() / (".HoleData.txt.tmp-" + std::to_string(dead) + "-0");
    const fs::path other = DataFolder() / (".prefs.json.tmp-" + std::to_string(dead) + "-0");
    WriteFile(left, "half a profi");
    WriteFile(other, "{");

    HoleDataMgr::Init();

    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other));  // not the profile's
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 31);
}

TEST_F(HoleDataMgrTest, AFileWithMissingAndUnknownKeysLoadsWithDefaults) {
    WriteFile(ProfileFile(), host::Base64::Encode(R"({"Level":4,"CurCoin":30,"BrandNewKey":[1,2]})"));

    HoleDataMgr::Init();

    EXPECT_EQ(HoleDataMgr::UserData.Level, 4);
    EXPECT_EQ(HoleDataMgr::UserData.CurCoin, 30);
    EXPECT_EQ(HoleDataMgr::UserData.StartOdds, 60);
    // A list missing from the file comes back filled as in a new profile, not empty.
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
    // The kernel packs events of varying length into the buffer and they are read in place, so the
    // buffer needs the alignment of the event type.
    alignas(inotify_event) char buffer[4096];
    int modifications = 0;
    for (;;) {
        ssize_t length = read(inotifyFd, buffer, sizeof buffer);
        // The descriptor does not block, so an empty queue makes read fail at once and ends the
        // loop. On a blocking descriptor this call would wait here.
        if (length <= 0) return modifications;
        for (char* at = buffer; at < buffer + length;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if (event->mask & IN_MODIFY) ++modifications;
            // The name that follows an event has its own length, so the step is the header plus
            // len; the header alone would land inside the name.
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
    // Long lists make each save take longer, which gives the kill a better chance to land inside
    // one.
    for (int id = 0; id < 4000; ++id) {
        first.SkinList.push_back({id + 100, false});
        second.SkinList.push_back({id + 200, true});
    }
    // The profiles now differ in length and in last id as well as in name. With the nine skins of
    // a new profile, the first has 4009 entries ending in id 4099 and the second 4008 ending in
    // 4198, so a mix of the two cannot pass the checks below.
    second.SkinList.pop_back();

    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Works as a scope guard: the descriptor is closed even when an assertion leaves the test
    // early. It points at a local declared before it, which therefore outlives it.
    std::unique_ptr<int, void (*)(int*)> closeWatch(&watch, [](int* fd) { close(*fd); });
    // The watch is on the folder, so it also sees writes to temporary files under other names.
    // Creating and renaming files are not counted.
    ASSERT_GE(inotify_add_watch(watch, DataFolder().c_str(), IN_MODIFY), 0);

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // With the old file gone, its return tells the parent that this round's child has finished
        // a whole save.
        fs::remove(ProfileFile());
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no end of its own, so the child never runs on into the parent's part;
            // only the kill stops it. Even turns save the first profile and odd turns the second.
            for (unsigned i = 0;; ++i) {
                HoleDataMgr::UserData = i % 2 ? second : first;
                HoleDataMgr::Save();
            }
        }
        // After a first whole write, kill at the n-th modification of a later one.
        for (int tries = 0; tries < 5000 && !fs::exists(ProfileFile()); ++tries) usleep(1000);
        // Drops the events so far, so that the count below starts with later writes.
        ModificationsSeen(watch);
        // Runs through 1, 2, 3, 4 and starts again, so the twenty rounds use each count five times
        // and the kill falls at different points of a write.
        const int killAt = 1 + round % 4;
        for (int seen = 0; seen < killAt;) {
            pollfd ready{watch, POLLIN, 0};
            // Two seconds without an event end the wait, so a child that has stopped writing
            // cannot hang the test.
            if (poll(&ready, 1, 2000) <= 0) break;
            seen += ModificationsSeen(watch);
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Any other ending would mean that the child was not cut off at work and the round proves
        // nothing.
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
    // The link keeps the first file reachable after the profile's name has moved on to a new one,
    // so 1 and 2 can be read side by side.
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
    // False means that the map was not yet in the player's list when the event went out. It is
    // there by the time UnLockMap returns.
    EXPECT_EQ(MapUnlockSpy::listedAtDispatch, (std::vector<bool>{false}));

    // Map 1 is now owned, so its threshold no longer counts: the call answers false and sends no
    // second event.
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
        // A pointer to a member lets each row name the one field to set, while the rest of the
        // profile stays new.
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
        // A map unlocked in one case would count as owned in the next and not be reported again,
        // so each case gets a new profile. 4 games stay below the 5 that map 2 wants, and 9 skins
        // go far past the 2 for map 3 without unlocking anything else.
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
    // Map 5 is due as well, so the call has something to unlock, and its result shows that the
    // search ran and still passed over map 6.
    HoleDataMgr::UserData.FinishSingleModel = 1;
    EXPECT_TRUE(HoleDataMgr::UnLockMap());
    EXPECT_EQ(MapUnlockSpy::ids, (std::vector<int>{5}));
    EXPECT_FALSE(HoleDataMgr::UserData.IsBuyCity(6));
}

TEST_F(HoleDataMgrTest, SwallowRecordsAreRaisedInTheClassicModeOnly) {
    Gulpan::BasePlayerInfo info;
    info.KillCount = 4;
    info.CarCount = 10;
    info.LouCount = 20;
    info.PeopleCount = 7;
    info.PoliceCount = 1;
    // This record is already above the 10 cars of the round and must stay at 12. The other records
    // start lower and take the round's numbers.
    HoleDataMgr::UserData.EateCarMaxCount = 12;

    // Mode 2 goes first, while the kill record is still 0, so a zero afterwards shows that the
    // call wrote nothing to it.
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
