// The widget gallery opened alone by the executable and drawn offscreen: its picture is checked
// region by region where the panel places its widgets, and the frame's draw calls stay few.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include <fmt/format.h>

#include "app/GameRun.h"
#include "host/render/Png.h"

namespace fs = std::filesystem;

namespace {

using apptest::GameRun;

GameRun RunGame(const std::string& args) {
    return apptest::RunShell(fmt::format("SDL_VIDEODRIVER=dummy {} {} 2>&1", GULPAN_EXE, args));
}

struct Rgb {
    int r, g, b;
};

// A rectangle in picture pixels, top-left origin (as the panel lays its widgets out).
struct Box {
    int x, y, w, h;
};

class GalleryRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gulpan-gallery-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * picture.width + x) * 4;
        return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    }
    // Pixels of the box within `tolerance` of the colour on every channel.
    int CountNear(Box box, Rgb colour, int tolerance) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                Rgb p = At(x, y);
                if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                    std::abs(p.b - colour.b) <= tolerance)
                    ++n;
            }
        return n;
    }
    // Dark text pixels in the box.
    int Ink(Box box) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                Rgb p = At(x, y);
                if (p.r + p.g + p.b < 3 * 110) ++n;
            }
        return n;
    }

    fs::path dir;
    host::Picture picture;
};

constexpr Rgb kOrange{0xFF, 0xA7, 0x26};
constexpr Rgb kSky{0x4F, 0xC3, 0xF7};
constexpr Rgb kBoxGrey{0xE0, 0xD6, 0xC8};
constexpr Rgb kCream{0xFF, 0xF4, 0xE0};

}  // namespace

TEST_F(GalleryRunTest, TheGalleryDrawsBothScriptsItsButtonsOneToggleOnAndClipsItsListInFewDrawCalls) {
    const fs::path shot = dir / "gallery.png";
    GameRun run = RunGame("--panel Gallery --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(R"((\d+) draw calls \((\d+) UI\))")))
        << run.output;
    const int drawCalls = std::stoi(m[1]);
    EXPECT_GT(std::stoi(m[2]), 0) << run.output;
    EXPECT_LE(drawCalls, 10) << "texts, colours and masks of one screen batch together";

    std::string error;
    auto png = host::Png::Read(shot, &error);
    ASSERT_TRUE(png) << error;
    picture = std::move(*png);
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 1280);

    // The title is centred on its white bar, Chinese first then Latin: ink on both sides, none
    // at the bar's ends.
    const Box title{20, 20, 680, 110};
    EXPECT_GT(Ink({title.x + 60, title.y, 220, title.h}), 800) << "the Chinese half of the title";
    EXPECT_GT(Ink({title.x + 300, title.y, 320, title.h}), 800) << "the Latin half of the title";
    EXPECT_EQ(Ink({title.x, title.y, 40, title.h}), 0);
    // The button labels too, in both scripts.
    EXPECT_GT(Ink({40 + 40, 150, 130, 100}), 300) << "开始游戏";
    EXPECT_GT(Ink({40 + 190, 150, 100, 100}), 150) << "Play";

    // The primary button is warm orange, the secondary sky blue, away from their labels.
    const Box primaryEdge{44, 154, 30, 92}, secondaryEdge{374, 154, 30, 92};
    EXPECT_EQ(CountNear(primaryEdge, kOrange, 6), primaryEdge.w * primaryEdge.h);
    EXPECT_EQ(CountNear(secondaryEdge, kSky, 6), secondaryEdge.w * secondaryEdge.h);

    // The toggle group shows exactly one check mark: the first toggle's.
    int on = 0;
    for (int i = 0; i < 3; ++i) {
        const Box mark{40 + i * 216 + 24, 275 + 27, 16, 16};
        const bool checked = CountNear(mark, kOrange, 6) == mark.w * mark.h;
        EXPECT_TRUE(checked || CountNear(mark, kBoxGrey, 6) == mark.w * mark.h) << "toggle " << i;
        if (checked) ++on;
        EXPECT_EQ(checked, i == 0) << "toggle " << i;
    }
    EXPECT_EQ(on, 1);

    // The list is longer than its view: the rows below the mask are not drawn over the gap
    // between the scroll view and the input field.
    const Box gap{40, 1118, 600, 20};
    EXPECT_EQ(CountNear(gap, kCream, 4), gap.w * gap.h);
    EXPECT_GT(Ink({60, 1065, 300, 50}), 100) << "the last row in view is drawn (cut by the mask)";
}

TEST_F(GalleryRunTest, APanelThatDoesNotExistExitsWith1AndOneLine) {
    GameRun run = RunGame("--panel NoSuchScreen --screenshot " + (dir / "x.png").string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << run.output;
    EXPECT_NE(run.output.find("NoSuchScreen"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(GalleryRunTest, InTheWindowThePanelShowsForTheFramesAskedAndLeavesOnlyTheLog) {
    GameRun run = apptest::RunShell(fmt::format(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy {} --data-dir {} --panel Gallery --frames 5 2>&1",
        GULPAN_EXE, dir.string()));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[window]"), std::string::npos) << run.output;
    // A look at a screen plays nothing and keeps no profile.
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "gulpan.log") << run.output;
}
