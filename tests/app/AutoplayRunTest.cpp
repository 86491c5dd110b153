// Runs the real executable with the bot playing whole matches, reading its JSON lines.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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
        EXPECT_LE(frames, 5400);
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

TEST_F(AutoplayRunTest, ThreeSurvivalMatchesPrintThreeFullLinesAndTheSameSeedPrintsThemAgain) {
    const std::string args = "--autoplay --mode 2 --matches 3 --seed 1";
    // The same run twice, side by side (in folders named alike).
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
        EXPECT_GT(line["swallowed"]["cars"].get<int>(), 0) << first.lines[m];
        EXPECT_GT(line["swallowed"]["people"].get<int>(), 0) << first.lines[m];
        int top = 0, dead = 0;
        for (const ojson& h : line["holes"]) {
            top = std::max(top, h["level"].get<int>());
            dead += h["dead"].get<bool>() ? 1 : 0;
        }
        EXPECT_GT(top, 5) << first.lines[m];
        EXPECT_GT(dead, 0) << "some holes were swallowed: " << first.lines[m];
        parsed.push_back(line);
    }
    EXPECT_NE(parsed[0]["holes"], parsed[1]["holes"]) << "each match of a run is its own";

    ASSERT_EQ(again.status, 0) << again.errors;
    ASSERT_EQ(again.lines.size(), 3u);
    for (int m = 0; m < 3; ++m) {
        ojson a = parsed[m], b = ojson::parse(again.lines[m]);
        a.erase("wall_seconds");
        b.erase("wall_seconds");
        EXPECT_EQ(a.dump(), b.dump()) << "match " << m + 1;
    }
}

TEST_F(AutoplayRunTest, AClassicMatchHasSevenHolesAndAPersonalOneHasOnlyThePlayerRankedFirst) {
    AutoRun classic = Run("c", "--autoplay --mode 1 --matches 1 --seed 5");
    ASSERT_EQ(classic.status, 0) << classic.errors;
    ASSERT_EQ(classic.lines.size(), 1u) << classic.errors;
    ojson c = Line(classic.lines[0], 1, 1, 7);
    EXPECT_EQ(c["frames"], 5400);
    EXPECT_EQ(c["seed"], 5);

    AutoRun personal = Run("p", "--autoplay --mode 3 --matches 1 --seed 5 --map 0");
    ASSERT_EQ(personal.status, 0) << personal.errors;
    ASSERT_EQ(personal.lines.size(), 1u) << personal.errors;
    ojson p = Line(personal.lines[0], 1, 3, 1);
    EXPECT_EQ(p["rank"], 1);
    EXPECT_EQ(p["frames"], 5400);
    EXPECT_TRUE(p["holes"][0]["player"].get<bool>());
    EXPECT_GT(p["holes"][0]["score"].get<int>(), 0) << "the bot swallows on its own";
}

TEST_F(AutoplayRunTest, AGameTimeLimitStopsTheRunAndTheMatchItCutsIsNotReported) {
    AutoRun run = Run("t", "--autoplay --mode 1 --matches 3 --seed 2 --frames 6000");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u) << run.errors;
    Line(run.lines[0], 1, 1, 7);
    EXPECT_NE(run.errors.find("match 2 stopped after 600 frames"), std::string::npos) << run.errors;

    // Exactly one match's worth: that match is finished and reported, nothing more starts.
    AutoRun exact = Run("u", "--autoplay --mode 1 --seed 2 --seconds 90");
    ASSERT_EQ(exact.status, 0) << exact.errors;
    ASSERT_EQ(exact.lines.size(), 1u) << exact.errors;
    EXPECT_EQ(exact.errors.find("stopped after"), std::string::npos) << exact.errors;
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
    // each run (the first on a machine or a later one) gives the same lines.
    const fs::path home = root / "home";
    fs::create_directories(home);
    auto run = [&] {
        std::string command =
            fmt::format("XDG_DATA_HOME={} {} --headless --autoplay --mode 1 --matches 1 --seed 3 2>/dev/null",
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

TEST_F(AutoplayRunTest, TheSameSeedGivesTheSameLinesWhateverTheDataFolderHolds) {
    // A fresh folder, the same folder again (its profile now there), and one with a stray file:
    // what the rest of the program allocated before a match must not change the match.
    auto lines = [&](const std::string& data) {
        AutoRun run = Run(data, "--autoplay --mode 2 --matches 2 --seed 21");
        std::vector<ojson> out;
        for (const std::string& text : run.lines) {
            ojson line = ojson::parse(text, nullptr, false);
            if (line.is_discarded()) continue;
            line.erase("wall_seconds");
            out.push_back(line);
        }
        return out;
    };
    const std::vector<ojson> fresh = lines("a");
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(lines("a"), fresh) << "with the profile the first run saved";
    fs::create_directories(root / "b");
    std::ofstream(root / "b" / "notes.txt") << std::string(7777, 'x');
    EXPECT_EQ(lines("b"), fresh) << "with an unrelated file beside it";
}
