// The executable's offscreen picture of a match the bot plays, HUD over the city: no display, a
// PNG of the size asked for, the frame counted from the match's start.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include <fmt/format.h>

#include "app/GameRun.h"
#include "host/render/Png.h"

namespace fs = std::filesystem;

namespace {

using apptest::GameRun;

// SDL's dummy driver offers no real display, so a picture can only come from offscreen drawing.
// Standard error is joined to the output, where the tests look for log and usage text.
GameRun RunGame(const std::string& args) {
    return apptest::RunShell(fmt::format("SDL_VIDEODRIVER=dummy {} {} 2>&1", GULPAN_EXE, args));
}

// Returns the file's exact bytes, or an empty string if it cannot be opened.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ScreenshotRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gulpan-shot-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ScreenshotRunTest, APictureOfTheMatchIsWrittenAtTheSizeAskedAndTheSameSeedDrawsItAgain) {
    const fs::path a = dir / "a.png", b = dir / "b.png";
    // Both runs use this string and differ only in the file name added at its end, so a difference
    // between the pictures must come from the drawing.
    const std::string args = "--frames 30 --seed 2 --window 180x320 --screenshot ";
    GameRun first = RunGame(args + a.string());
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("Dispatch: GameStart"), std::string::npos) << "a match, not the menu\n"
                                                                           << first.output;
    std::string error;
    auto picture = host::Png::Read(a, &error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 180);
    EXPECT_EQ(picture->height, 320);
    // A city, not a cleared screen: many colours.
    std::set<uint32_t> colours;
    // Four bytes make one pixel, and the bound i + 3 keeps the last read inside the buffer. Red,
    // green and blue are packed into one number, so 255, 128, 0 becomes 0xFF8000; alpha is left
    // out so that it cannot add to the count of colours.
    for (size_t i = 0; i + 3 < picture->rgba.size(); i += 4)
        colours.insert(picture->rgba[i] << 16 | picture->rgba[i + 1] << 8 | picture->rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
    GameRun second = RunGame(args + b.string());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(Bytes(a), Bytes(b)) << "the same seed draws the same picture";
}

TEST_F(ScreenshotRunTest, AFileThatCannotBeWrittenOrOptionsThatDoNotFitAreRefused) {
    // The options are valid but the folders do not exist, so the run itself fails with 1. The
    // second run is refused for its options with 2, and must leave no file behind.
    GameRun unwritable =
        RunGame("--frames 2 --window 90x160 --screenshot " + (dir / "no" / "such" / "x.png").string());
    EXPECT_EQ(unwritable.status, 1) << unwritable.output;
    GameRun matches = RunGame("--frames 2 --matches 2 --autoplay --screenshot " + (dir / "x.png").string());
    EXPECT_EQ(matches.status, 2) << matches.output;
    EXPECT_NE(matches.output.find("usage: gulpan"), std::string::npos) << matches.output;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}
