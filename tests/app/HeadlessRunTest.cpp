// Runs the real executable headless, as a player's machine or a soak run would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "host/platform/Base64.h"
#include "host/platform/Json.h"

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // standard output and standard error together
};

GameRun RunGame(const std::string& args) {
    GameRun run;
    std::string command = std::string(GULPAN_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gulpan-run-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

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

    fs::path profile = dir / "HoleData.txt";
    ASSERT_TRUE(fs::exists(profile));
    auto json = host::Base64::Decode(ReadFile(profile));
    ASSERT_TRUE(json);
    auto parsed = host::ParseJson(*json);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["Level"], 1);
    EXPECT_EQ((*parsed)["StartOdds"], 60);
    EXPECT_EQ((*parsed)["SkinList"].size(), 9u);
    // The daily reset ran on the first start (it reaches the file with the next save).
    EXPECT_TRUE(fs::exists(dir / "gulpan.log"));
    EXPECT_NE(ReadFile(dir / "gulpan.log").find("GameStart Init"), std::string::npos);
}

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
        if (entry.path().filename().string().rfind("HoleData.txt.bad-", 0) == 0) {
            kept = true;
            EXPECT_EQ(ReadFile(entry.path()), "this is not base64 !!");
        }
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(host::Base64::Decode(ReadFile(dir / "HoleData.txt")));
}

TEST_F(HeadlessRunTest, WrongOptionsPrintTheUsageLineAndExitWith2) {
    for (const char* args : {"--bogus", "--frames", "--frames abc", "--mode 9"}) {
        GameRun run = RunGame(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.output.find("usage: gulpan"), std::string::npos) << args;
    }
}
