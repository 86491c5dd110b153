// Runs the real executable headless, as a player's machine or a soak run would.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/GameRun.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"

namespace fs = std::filesystem;

namespace {

using apptest::GameRun;

// Selects which of the child's streams a test gets back; ErrorOnly lets it prove that a message
// went to standard error and not to standard output.
enum class Streams { Both, ErrorOnly };

// The shell applies redirections from left to right. "2>&1 >/dev/null" first points standard error
// at the captured output and then sends standard output away, so only error text is left; in the
// reverse order both would be lost.
GameRun RunGame(const std::string& args, Streams streams = Streams::Both) {
    return apptest::RunShell(std::string(GULPAN_EXE) + " " + args +
                             (streams == Streams::Both ? " 2>&1" : " 2>&1 >/dev/null"));
}

// Gives each test a directory of its own, handed to the game through --data-dir. Runs inside one
// test share it, so a later run finds the profile and log an earlier one left.
class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps test processes that run at the same time from sharing a
        // directory.
        dir = fs::temp_directory_path() / ("gulpan-run-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Reads in binary so that comparisons see the exact bytes on disk. A file that cannot be
    // opened gives an empty string, not an error.
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir;
};

}  // namespace

TEST_F(HeadlessRunTest, AFirstStartRunsTheBootstrapAndWritesANewProfile) {
    GameRun run = RunGame("--headless --data-dir " + dir.string() + " --frames 30 --lang en");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("GameStart Init"), std::string::npos) << run.output;
    // The start-up opened the menu and the tips layer.
    EXPECT_EQ(run.output.find("no screen"), std::string::npos) << run.output;
    // The start scene's GameScene takes the services package's loading panel and log away.
    EXPECT_NE(run.output.find("[services] loading panel hidden"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[services] on-screen log off"), std::string::npos) << run.output;

    fs::path profile = dir / "HoleData.txt";
    ASSERT_TRUE(fs::exists(profile));
    // The profile is JSON wrapped in Base64. Both decoding steps can come back empty, so each
    // result is asserted before it is dereferenced.
    auto json = host::Base64::Decode(ReadFile(profile));
    ASSERT_TRUE(json);
    auto parsed = host::ParseJson(*json);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["Level"], 1);
    EXPECT_EQ((*parsed)["StartOdds"], 60);
    EXPECT_EQ((*parsed)["SkinList"].size(), 9u);
    EXPECT_TRUE(fs::exists(dir / "gulpan.log"));
    EXPECT_NE(ReadFile(dir / "gulpan.log").find("GameStart Init"), std::string::npos);
}

// The day of the month now; the runs below take far less than a day, so one of the values
// before and after a run is the day the game saw.
int Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

// Three runs share one data directory. The JSON read after the first run is edited in memory and
// written back before the second and the third, so the game meets a chosen last day and login
// count each time.
TEST_F(HeadlessRunTest, TheDailyResetRunsOnANewDayAndNotAgainOnTheSameDay) {
    // A first start: the new profile has no day yet, so today is a new day (login day 1). The
    // change reaches the file at the menu's next save, so the log is where it shows.
    int before = Today();
    GameRun first = RunGame("--headless --data-dir " + dir.string() + " --frames 2");
    int after = Today();
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(first.output.find("daily reset: day " + std::to_string(before) + ", login day 1") !=
                    std::string::npos ||
                first.output.find("daily reset: day " + std::to_string(after) + ", login day 1") !=
                    std::string::npos)
        << first.output;

    // A profile already reset today: nothing to do.
    auto json = host::ParseJson(*host::Base64::Decode(ReadFile(dir / "HoleData.txt")));
    ASSERT_TRUE(json);
    // Read again here because midnight may have passed during the first run, and the stamp must be
    // the day just before the second run.
    before = Today();
    (*json)["LoignTime"] = before;
    (*json)["LoignCount"] = 41;
    { std::ofstream(dir / "HoleData.txt") << host::Base64::Encode(host::ToCompactJson(*json)); }
    // The temporary stream above is destroyed at the end of its statement, so the profile is
    // complete on disk before the game starts.
    GameRun same = RunGame("--headless --data-dir " + dir.string() + " --frames 2");
    ASSERT_EQ(same.status, 0) << same.output;
    // If the date changed while the game ran, a reset would be correct, so the check is made only
    // when the day is still the same.
    if (Today() == before) {
        EXPECT_EQ(same.output.find("daily reset"), std::string::npos) << same.output;
    }

    // Last played on another day of the month: reset, one more login day.
    (*json)["LoignTime"] = before % 28 + 1;
    { std::ofstream(dir / "HoleData.txt") << host::Base64::Encode(host::ToCompactJson(*json)); }
    // The day written, before % 28 + 1, lies between 1 and 28 and is never equal to before: 5
    // gives 6, 28 gives 1, 31 gives 4. The JSON in memory still holds a login count of 41, so one
    // reset has to report 42.
    GameRun next = RunGame("--headless --data-dir " + dir.string() + " --frames 2");
    ASSERT_EQ(next.status, 0) << next.output;
    EXPECT_NE(next.output.find(", login day 42"), std::string::npos) << next.output;
}

TEST_F(HeadlessRunTest, AStartUpThatStopsExitsNonZeroAndNamesTheStepOnStandardError) {
    fs::path content = dir / "content";
    // Works on a copy, so removing a table breaks only this run. The game's data goes to a sibling
    // directory, apart from the copied content.
    fs::copy(GULPAN_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(content / "Resources/Excel/ai.csv");
    fs::create_directories(dir / "data");

    GameRun run = RunGame(
        "--headless --content " + content.string() + " --data-dir " + (dir / "data").string() + " --frames 2",
        Streams::ErrorOnly);

    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.status, 2) << "2 is kept for wrong options";
    EXPECT_NE(run.output.find("start-up stopped at step 2 (ConfigMgr.Init)"), std::string::npos)
        << run.output;
    // The message has to name the missing table too, not only the step that failed.
    EXPECT_NE(run.output.find("Excel/ai"), std::string::npos) << run.output;
}

// The first run ends by frame count, the second by time. The profiles are compared byte for byte,
// so even a changed field order or format in the second run would fail.
TEST_F(HeadlessRunTest, ASecondStartReadsTheSameProfileBack) {
    ASSERT_EQ(RunGame("--headless --data-dir " + dir.string() + " --frames 1").status, 0);
    std::string first = ReadFile(dir / "HoleData.txt");
    GameRun again = RunGame("--headless --data-dir " + dir.string() + " --seconds 0.5");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("=======  localData"), std::string::npos);
    EXPECT_EQ(ReadFile(dir / "HoleData.txt"), first);
}

TEST_F(HeadlessRunTest, AnUndecodableProfileIsKeptAsideAndTheGameStillStarts) {
    { std::ofstream(dir / "HoleData.txt") << "this is not base64 !!"; }
    GameRun run = RunGame("--headless --data-dir " + dir.string() + " --frames 5");
    ASSERT_EQ(run.status, 0) << run.output;
    bool kept = false;
    for (auto& entry : fs::directory_iterator(dir)) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // what follows "bad-" is left open.
        if (entry.path().filename().string().rfind("HoleData.txt.bad-", 0) == 0) {
            kept = true;
            EXPECT_EQ(ReadFile(entry.path()), "this is not base64 !!");
        }
    }
    EXPECT_TRUE(kept);
    // The old name must hold a decodable profile again, so the game wrote a new one after moving
    // the bad one aside.
    EXPECT_TRUE(host::Base64::Decode(ReadFile(dir / "HoleData.txt")));
}

// The copied content gets a start scene whose only object has no components, so nothing in it can
// begin the start-up. The expected status is 1, a failed run, as opposed to 2 for wrong options.
TEST_F(HeadlessRunTest, AStartSceneWithoutTheBootstrapExitsNonZero) {
    fs::path content = dir / "content";
    fs::copy(GULPAN_CONTENT_DIR, content, fs::copy_options::recursive);
    { std::ofstream(content / "Scenes/game.json") << R"({"objects":[{"name":"GameRoot","components":[]}]})"; }

    GameRun run =
        RunGame("--headless --content " + content.string() + " --data-dir " + dir.string() + " --frames 2",
                Streams::ErrorOnly);

    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ran no start-up sequence"), std::string::npos) << run.output;
}

// Covers an unknown option, missing and malformed values, a panel path that climbs out of its
// folder, options that exclude each other and an unsupported address scheme. Both streams are
// joined here, so the test does not say which one carries the usage line.
TEST_F(HeadlessRunTest, WrongOptionsPrintTheUsageLineAndExitWith2) {
    for (const char* args :
         {"--bogus", "--frames", "--frames abc", "--mode 9", "--panel", "--panel ../Gallery",
          "--panel Gallery --autoplay", "--panel Gallery --headless", "--update ftp://localhost/"}) {
        GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find("usage: gulpan"), std::string::npos) << args;
    }
}
