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
    template <class F>
    int CountWhere(Box box, F pass) const {
        int n = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) n += pass(At(x, y)) ? 1 : 0;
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

constexpr Rgb kCream{0xFF, 0xF4, 0xE0};  // the panel's background
constexpr Rgb kInset{0xEE, 0xF1, 0xF6};  // the atlas's pale inset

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

    // The buttons are the atlas's nine-sliced pictures: rounded (their corners show the
    // background), the primary warm yellow-orange, the secondary sky blue with its white
    // settings icon, away from their labels.
    EXPECT_EQ(CountNear({40, 150, 3, 3}, kCream, 2), 9) << "the primary's rounded corner";
    EXPECT_EQ(CountNear({347, 150, 3, 3}, kCream, 2), 9);
    EXPECT_EQ(CountNear({370, 150, 3, 3}, kCream, 2), 9) << "the secondary's rounded corner";
    EXPECT_EQ(CountWhere({60, 170, 15, 60},
                         [](Rgb p) { return p.r >= 250 && p.g >= 165 && p.g <= 200 && p.b <= 60; }),
              15 * 60);
    EXPECT_EQ(CountWhere({376, 170, 10, 60}, [](Rgb p) { return p.r <= 110 && p.g >= 160 && p.b >= 230; }),
              10 * 60);
    EXPECT_GT(CountNear({388, 170, 56, 56}, {255, 255, 255}, 4), 600) << "the settings icon";

    // The toggle group shows exactly one check mark (an orange tick over the first box); the
    // other boxes show their pale inset.
    auto tick = [](Rgb p) { return p.r >= 240 && p.g >= 120 && p.g <= 160 && p.b <= 40; };
    int on = 0;
    for (int i = 0; i < 3; ++i) {
        const Box box{40 + i * 216 + 10, 286, 44, 44};
        const bool checked = CountWhere(box, tick) > 250;
        if (checked) ++on;
        EXPECT_EQ(checked, i == 0) << "toggle " << i;
        if (!checked) {
            EXPECT_EQ(CountWhere(box, tick), 0) << "toggle " << i;
            EXPECT_EQ(CountNear({box.x + 12, box.y + 12, 20, 20}, kInset, 2), 400) << "toggle " << i;
        }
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

TEST_F(GalleryRunTest, AnyScreenCanBeShownAloneOnTheTablesAndAScratchProfile) {
    struct Case {
        const char* panel;
        bool outsideAMatch;  // reads only tables, texts and the profile
    };
    for (const Case& c :
         {Case{"UiMenu", true}, Case{"UIModeChoose/UiModelChoosePanel", true},
          Case{"UiTips/UiUpLevelPanel", true}, Case{"UiSettlement", false}, Case{"UiPlay", false}}) {
        SCOPED_TRACE(c.panel);
        const fs::path picture = dir / "screen.png";
        fs::remove(picture);
        GameRun run = RunGame(
            fmt::format("--panel {} --data-dir {} --screenshot {}", c.panel, dir.string(), picture.string()));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(fs::exists(picture)) << run.output;
        EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
        // Every text, row and model such a screen asks for is there; one that shows a match may
        // say that there is none.
        if (c.outsideAMatch) {
            EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
        }
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.path() == picture) continue;
            EXPECT_EQ(e.path().filename(), "gulpan.log") << "a look at a screen keeps no profile";
        }
    }
}
