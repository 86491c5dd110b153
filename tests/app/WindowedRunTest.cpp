// Runs the real executable in a window on SDL's offscreen driver, as a player's machine would
// without a display attached.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/GameRun.h"
#include "host/platform/Base64.h"
#include "host/platform/Json.h"

namespace fs = std::filesystem;

namespace {

using apptest::GameRun;

// The command runs under sh, standard error joined to standard output.
GameRun RunShell(const std::string& command) {
    return apptest::RunShell(command + " 2>&1");
}

class WindowedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gulpan-window-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    GameRun RunGame(const std::string& args, const char* driver = "offscreen") {
        return RunShell(fmt::format("SDL_VIDEODRIVER={} SDL_AUDIODRIVER=dummy {} --data-dir {} {}", driver,
                                    GULPAN_EXE, dir.string(), args));
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The profile's fields, or null when there is none or it does not read.
    host::OrderedJson Profile() {
        auto json = host::Base64::Decode(ReadFile(dir / "HoleData.txt"));
        if (!json) return nullptr;
        auto parsed = host::ParseJson(*json);
        return parsed ? *parsed : host::OrderedJson(nullptr);
    }

    fs::path dir;
};

}  // namespace

TEST_F(WindowedRunTest, WithoutHeadlessTheGameOpensAWindowOnTheMenuAndSavesTheProfile) {
    GameRun run = RunGame("--frames 60 --lang en");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[window] 405x720"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("GameStart Init"), std::string::npos) << run.output;
    // The start-up opened its screens; no match starts until the player presses start.
    EXPECT_EQ(run.output.find("no screen"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Dispatch: GameStart"), std::string::npos) << run.output;
    host::OrderedJson profile = Profile();
    ASSERT_FALSE(profile.is_null()) << "no readable profile after the run";
    EXPECT_EQ(profile["Level"], 1);
}

TEST_F(WindowedRunTest, TheBotStartsAMatchFromTheMenuInTheWindowToo) {
    GameRun run = RunGame("--autoplay --seconds 20 --lang en");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Dispatch: GameStart"), std::string::npos) << "a match was started\n"
                                                                         << run.output;
    EXPECT_NE(run.output.find("match 1 stopped after"), std::string::npos) << run.output;
}

TEST_F(WindowedRunTest, AWholeMatchInTheWindowGoesFromTheMenuThroughTheSettlementBackToTheMenu) {
    // On the real frame time: the match's 92 s of game time take at least as long.
    GameRun run =
        apptest::RunShell(fmt::format("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy {} --data-dir {} "
                                      "--autoplay --matches 1 --window 90x160 "
                                      "--seed 4 --lang en 2>/dev/null",
                                      GULPAN_EXE, dir.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    // Standard output holds the one line of the finished match.
    host::OrderedJson line = host::OrderedJson::parse(run.output, nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << run.output;
    EXPECT_EQ(line["match"], 1);
    EXPECT_EQ(line["mode"], 1);
    EXPECT_NEAR(line["sim_seconds"].get<double>(), 92, 1.5);
    // The settlement paid, the bot went back to the menu, the game saved on leaving.
    host::OrderedJson profile = Profile();
    ASSERT_FALSE(profile.is_null());
    EXPECT_EQ(profile["PlayGameCount"], 1);
    EXPECT_GT(profile["CurExp"].get<int>() + profile["Level"].get<int>(), 1);
}

TEST_F(WindowedRunTest, TheWindowTakesItsSizeFromTheCommandLine) {
    GameRun run = RunGame("--frames 2 --window 300x500");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[window] 300x500 (300x500 pixels)"), std::string::npos) << run.output;
}

TEST_F(WindowedRunTest, WrongWindowSizesAndAWindowWithHeadlessAreRefusedWithTheUsageLine) {
    for (const char* args : {"--window 0x5", "--window 9000x720", "--window 300x200 --headless",
                             "--headless --window 300x200", "--headless --mode 2 --frames 1"}) {
        GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.output;
        EXPECT_NE(run.output.find("usage: gulpan"), std::string::npos) << args;
        EXPECT_FALSE(fs::exists(dir / "HoleData.txt")) << args << ": the game started anyway";
    }
}

TEST_F(WindowedRunTest, AScreenshotNeedsNoWindowEvenWhereNoneCanOpen) {
    const fs::path shot = dir / "shot.png";
    GameRun run = RunGame("--frames 2 --window 90x160 --screenshot " + shot.string(), "dummy");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(shot)) << run.output;
}

TEST_F(WindowedRunTest, WithoutAWindowToOpenTheRunStopsAndSaysToRunHeadless) {
    GameRun run = RunGame("--frames 10", "dummy");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "HoleData.txt")) << "nothing started without a window";
}

TEST_F(WindowedRunTest, AStopSignalEndsTheRunCleanlyAndTheProfileIsSaved) {
    // Waits for a match (the window's stop handlers are in place by then), takes the profile the
    // start-up wrote away, then asks the game to stop: it must write the profile again.
    const fs::path log = dir / "out.txt";
    const std::string command = fmt::format(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy {} --data-dir {} --autoplay --lang en >{} 2>&1 & "
        "pid=$!; "
        "for i in $(seq 600); do grep -q 'Dispatch: GameStart' {} && break; sleep 0.1; done; "
        "rm -f {}; kill -TERM $pid; wait $pid",
        GULPAN_EXE, dir.string(), log.string(), log.string(), (dir / "HoleData.txt").string());
    GameRun run = RunShell(command);
    EXPECT_EQ(run.status, 0) << ReadFile(log);
    EXPECT_FALSE(Profile().is_null()) << ReadFile(log);
}
