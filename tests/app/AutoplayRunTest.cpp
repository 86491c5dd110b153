// Runs the real executable with the bot playing whole matches through the screens, reading its
// JSON lines and the profile it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "host/platform/Base64.h"
#include "host/platform/Json.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

struct AutoRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output, line by line
    std::string errors;              // standard error
};

class AutoplayRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names of one length: the runs compared below differ in nothing but their folder.
        root = fs::temp_directory_path() /
               fmt::format("gulpan-auto-{:010}", std::random_device{}() % 1000000000u);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A run whose data folder holds only what the game writes there, started in the background
    // so that two runs can go side by side.
    struct Pending {
        FILE* pipe = nullptr;
        fs::path err;
    };
    Pending Start(const std::string& data, const std::string& args) {
        fs::create_directories(root / data);
        Pending p;
        p.err = root / (data + ".stderr");
        std::string command = fmt::format("{} --headless --data-dir {} {} 2>{}", GULPAN_EXE,
                                          (root / data).string(), args, p.err.string());
        p.pipe = popen(command.c_str(), "r");
        return p;
    }
    AutoRun Finish(Pending p) {
        AutoRun run;
        if (!p.pipe) return run;
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p.pipe)) > 0) out.append(buffer, n);
        int raw = pclose(p.pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
        std::ifstream in(p.err);
        std::stringstream ss;
        ss << in.rdbuf();
        run.errors = ss.str();
        return run;
    }
    AutoRun Run(const std::string& data, const std::string& args) { return Finish(Start(data, args)); }

    // The profile a run left in a data folder; null when there is none or it does not read.
    ojson Profile(const std::string& data) {
        std::ifstream in(root / data / "HoleData.txt", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        auto bytes = host::Base64::Decode(ss.str());
        if (!bytes) return nullptr;
        ojson parsed = ojson::parse(*bytes, nullptr, false);
        return parsed.is_discarded() ? ojson(nullptr) : parsed;
    }
    // A data folder whose profile is a new one (made by a short run) with some fields changed.
    void PrepareProfile(const std::string& data, const ojson& changes) {
        ASSERT_EQ(Run(data, "--frames 1").status, 0);
        ojson profile = Profile(data);
        ASSERT_FALSE(profile.is_null());
        for (auto it = changes.begin(); it != changes.end(); ++it) profile[it.key()] = it.value();
        std::ofstream(root / data / "HoleData.txt", std::ios::binary | std::ios::trunc)
            << host::Base64::Encode(profile.dump());
    }
    static int Today() {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_mday;
    }

    static std::vector<std::string> Keys(const ojson& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }

    // Checks what every match line holds; returns it parsed.
    ojson Line(const std::string& text, int match, int mode, size_t holes) {
        ojson line = ojson::parse(text, nullptr, false);
        EXPECT_FALSE(line.is_discarded()) << text;
        if (line.is_discarded()) return line;
        EXPECT_EQ(Keys(line),
                  (std::vector<std::string>{"match", "mode", "map", "seed", "frames", "sim_seconds",
                                            "wall_seconds", "rank", "holes", "swallowed"}));
        EXPECT_EQ(line["match"], match);
        EXPECT_EQ(line["mode"], mode);
        EXPECT_EQ(line["map"], "City");
        const long long frames = line["frames"];
        EXPECT_GT(frames, 0);
        EXPECT_NEAR(line["sim_seconds"].get<double>(), frames / 60.0, 0.006);
        EXPECT_GE(line["wall_seconds"].get<double>(), 0.0);
        EXPECT_EQ(Keys(line["swallowed"]), (std::vector<std::string>{"buildings", "cars", "people"}));
        const ojson& h = line["holes"];
        EXPECT_EQ(h.size(), holes);
        int players = 0;
        for (size_t i = 0; i < h.size(); ++i) {
            EXPECT_EQ(Keys(h[i]),
                      (std::vector<std::string>{"name", "player", "score", "level", "kills", "dead"}));
            if (i > 0) {
                EXPECT_GE(h[i - 1]["score"].get<int>(), h[i]["score"].get<int>()) << "score order";
            }
            if (h[i]["player"].get<bool>()) {
                ++players;
                EXPECT_EQ(line["rank"], static_cast<int>(i) + 1);
            }
            EXPECT_GE(h[i]["level"].get<int>(), 1);
            EXPECT_LE(h[i]["level"].get<int>(), 20);
        }
        EXPECT_EQ(players, 1);
        return line;
    }

    fs::path root;
};

}  // namespace

// A table of the content folder as rows of numbers by their key (two header lines).
std::map<int, std::vector<long long>> Table(const std::string& name) {
    std::ifstream in(fs::path(GULPAN_CONTENT_DIR) / "Resources/Excel" / (name + ".csv"));
    std::map<int, std::vector<long long>> rows;
    std::string text;
    for (int i = 0; std::getline(in, text); ++i) {
        if (i < 2 || text.empty()) continue;
        std::vector<long long> row;
        std::stringstream fields(text);
        for (std::string f; std::getline(fields, f, ',');) row.push_back(std::atoll(f.c_str()));
        if (!row.empty()) rows[static_cast<int>(row[0])] = row;
    }
    return rows;
}

TEST_F(AutoplayRunTest, FiveClassicMatchesLeaveTheProfileWithThePayoutsTheirLinesImply) {
    AutoRun run = Run("pay", "--autoplay --mode 1 --matches 5 --seed 3");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 5u) << run.errors;

    // Each place pays its row of the classic table, both figures x 1.5 (truncated) for the new
    // profile's skin without the start bonus; the day's first start adds the coin gift of 150.
    const auto reward = Table("Reward_Classic");
    long long coins = 150, exp = 0;
    for (int m = 0; m < 5; ++m) {
        ojson line = Line(run.lines[m], m + 1, 1, 7);
        ASSERT_FALSE(line.is_discarded());
        // The HUD's clock: 3 s of countdown, then 89 s to 00:00; in the first match ever the
        // speed-up guide holds the clock until the bot presses the button.
        const long long frames = line["frames"];
        EXPECT_GE(frames, 92 * 60 - 1) << run.lines[m];
        EXPECT_LE(frames, 92 * 60 + (m == 0 ? 120 : 1)) << run.lines[m];
        const int place = line["rank"];
        ASSERT_TRUE(reward.count(place)) << place;
        exp += reward.at(place)[1] * 3 / 2;
        coins += reward.at(place)[2] * 3 / 2;
    }
    // Back on the menu the experience became levels: each level needs its row of the table.
    const auto levels = Table("exp");
    int level = 1;
    while (level < 22 && levels.count(level) && exp >= levels.at(level)[1]) exp -= levels.at(level++)[1];

    ojson profile = Profile("pay");
    ASSERT_FALSE(profile.is_null());
    EXPECT_EQ(profile["PlayGameCount"], 5);
    EXPECT_EQ(profile["CurCoin"], coins);
    EXPECT_EQ(profile["Level"], level);
    EXPECT_EQ(profile["CurExp"], exp);
    EXPECT_EQ(profile["GameModel"], 1);
}

TEST_F(AutoplayRunTest, SurvivalMatchesArePlayedOnTheDaysAllowanceAndTheSameSeedPlaysThemAgain) {
    // Survival opens with the third match; the day gives one free match and three with a video.
    const ojson veteran = {{"PlayGameCount", 3}};
    PrepareProfile("a", veteran);
    PrepareProfile("b", veteran);
    const std::string args = "--autoplay --mode 2 --matches 3 --seed 1";
    Pending runA = Start("a", args), runB = Start("b", args);
    AutoRun first = Finish(runA);
    AutoRun again = Finish(runB);
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(first.lines.size(), 3u) << "standard output holds the match lines only\n" << first.errors;
    std::vector<ojson> parsed;
    for (int m = 0; m < 3; ++m) {
        ojson line = Line(first.lines[m], m + 1, 2, 20);
        ASSERT_FALSE(line.is_discarded());
        EXPECT_EQ(line["seed"], 1);
        EXPECT_GT(line["swallowed"]["buildings"].get<int>(), 0) << first.lines[m];
        int dead = 0;
        for (const ojson& h : line["holes"]) dead += h["dead"].get<bool>() ? 1 : 0;
        EXPECT_GT(dead, 0) << "some holes were swallowed: " << first.lines[m];
        parsed.push_back(line);
    }
    EXPECT_NE(parsed[0]["holes"], parsed[1]["holes"]) << "each match of a run is its own";
    // The free match, then two on the video allowance.
    ojson profile = Profile("a");
    EXPECT_EQ(profile["challengeFreeCount"], 1);
    EXPECT_EQ(profile["challengeAdsCount"], 2);
    EXPECT_EQ(profile["watchChallengeAds"], true);
    EXPECT_EQ(profile["PlayGameCount"], 6);

    ASSERT_EQ(again.status, 0) << again.errors;
    ASSERT_EQ(again.lines.size(), 3u);
    for (int m = 0; m < 3; ++m) {
        ojson a = parsed[m], b = ojson::parse(again.lines[m]);
        a.erase("wall_seconds");
        b.erase("wall_seconds");
        EXPECT_EQ(a.dump(), b.dump()) << "match " << m + 1;
    }
}

TEST_F(AutoplayRunTest, AModeTheProfileCannotTakeEndsTheRunWithOneLineAndNoOtherModeIsPlayed) {
    struct Case {
        const char* name;
        ojson profile;
        const char* args;
        const char* says;
    };
    const int today = Today();
    const Case cases[] = {
        {"a new profile", ojson::object(), "--autoplay --mode 3 --matches 1", "opens after the third match"},
        {"the day's survival matches played",
         {{"PlayGameCount", 7}, {"LoignTime", today}, {"challengeFreeCount", 1}, {"challengeAdsCount", 3}},
         "--autoplay --mode 2 --matches 1",
         "today's allowance is used up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = std::string("m") + std::to_string(&c - cases);
        PrepareProfile(data, c.profile);
        AutoRun run = Run(data, c.args);
        if (Today() != today) GTEST_SKIP() << "the day changed during the run";
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_TRUE(run.lines.empty()) << run.lines.front();
        EXPECT_EQ(Profile(data)["GameModel"], 1);
    }
}

TEST_F(AutoplayRunTest, APersonalMatchHasOnlyThePlayerRankedFirstAndItsContinueOfferRunsOut) {
    PrepareProfile("p", {{"PlayGameCount", 3}});
    AutoRun personal = Run("p", "--autoplay --mode 3 --matches 1 --seed 5 --map 0");
    ASSERT_EQ(personal.status, 0) << personal.errors;
    ASSERT_EQ(personal.lines.size(), 1u) << personal.errors;
    ojson p = Line(personal.lines[0], 1, 3, 1);
    EXPECT_EQ(p["rank"], 1);
    EXPECT_EQ(p["seed"], 5);
    // The clock's 92 s and the 5 s of the continue offer the bot lets pass.
    EXPECT_NEAR(p["frames"].get<long long>(), 97 * 60, 3);
    EXPECT_TRUE(p["holes"][0]["player"].get<bool>());
    EXPECT_GT(p["holes"][0]["score"].get<int>(), 0) << "the bot swallows on its own";
}

TEST_F(AutoplayRunTest, AGameTimeLimitStopsTheRunAndTheMatchItCutsIsNotReported) {
    AutoRun run = Run("t", "--autoplay --mode 1 --matches 3 --seed 2 --frames 9000");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u) << run.errors;
    Line(run.lines[0], 1, 1, 7);
    EXPECT_NE(run.errors.find("match 2 stopped after"), std::string::npos) << run.errors;

    AutoRun short_ = Run("u", "--autoplay --mode 1 --seed 2 --seconds 60");
    ASSERT_EQ(short_.status, 0) << short_.errors;
    EXPECT_TRUE(short_.lines.empty()) << short_.lines.front();
    EXPECT_NE(short_.errors.find("match 1 stopped after"), std::string::npos) << short_.errors;
}

TEST_F(AutoplayRunTest, AMapWithoutASceneOrMatchOptionsWithoutTheBotAreRefusedBeforeAnythingStarts) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case& c :
         {Case{"--autoplay --mode 2 --map 1", "the scene 'Haidao' of that map does not exist"},
          Case{"--autoplay --mode 2 --map 77", "no such map"},
          Case{"--mode 2 --frames 10", "--mode needs --autoplay"},
          Case{"--matches 2 --frames 10", "--matches needs --autoplay"},
          Case{"--map 0 --frames 10", "--map needs --autoplay"}}) {
        AutoRun run = Run("r", c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << c.args << "\n" << run.errors;
        EXPECT_NE(run.errors.find("usage: gulpan"), std::string::npos) << c.args;
        EXPECT_TRUE(run.lines.empty()) << c.args;
        EXPECT_FALSE(fs::exists(root / "r" / "HoleData.txt")) << c.args << ": the game started anyway";
    }
}

TEST_F(AutoplayRunTest, WithoutADataFolderTheBotPlaysOnAFreshProfileAndLeavesTheUsersAlone) {
    // The user's data folder is where a profile would go; the bot must not write one there, and
    // each run (the first on a machine or a later one) gives the same line. Without --matches or
    // a time limit the bot plays one match.
    const fs::path home = root / "home";
    fs::create_directories(home);
    auto run = [&] {
        std::string command =
            fmt::format("XDG_DATA_HOME={} {} --headless --autoplay --mode 1 --seed 3 2>/dev/null",
                        home.string(), GULPAN_EXE);
        FILE* pipe = popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        size_t n;
        while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        if (pipe) pclose(pipe);
        ojson line = ojson::parse(out, nullptr, false);
        if (!line.is_discarded()) line.erase("wall_seconds");
        return line;
    };
    const ojson first = run();
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["holes"].size(), 7u);
    EXPECT_EQ(run(), first);
    EXPECT_FALSE(fs::exists(home / "gulpan" / "HoleData.txt"));
}

TEST_F(AutoplayRunTest, TheSameSeedGivesTheSameLinesWhateverElseTheDataFolderHoldsAndAnotherSeedOthers) {
    // A fresh folder and one with a stray file beside the profile: what the rest of the program
    // allocated before a match must not change the match.
    auto lines = [&](const std::string& data, int seed) {
        AutoRun run = Run(data, fmt::format("--autoplay --mode 1 --matches 2 --seed {}", seed));
        std::vector<ojson> out;
        for (const std::string& text : run.lines) {
            ojson line = ojson::parse(text, nullptr, false);
            if (line.is_discarded()) continue;
            line.erase("wall_seconds");
            line.erase("seed");
            out.push_back(line);
        }
        return out;
    };
    const std::vector<ojson> fresh = lines("a", 21);
    ASSERT_EQ(fresh.size(), 2u);
    fs::create_directories(root / "b");
    std::ofstream(root / "b" / "notes.txt") << std::string(7777, 'x');
    EXPECT_EQ(lines("b", 21), fresh) << "with an unrelated file beside it";
    const std::vector<ojson> other = lines("c", 22);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[0]["holes"], fresh[0]["holes"]) << "another seed, another match";
}
