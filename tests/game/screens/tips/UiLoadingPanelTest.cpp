// The loading screen on a stepped clock: what Set puts on it, how many frames the bar takes,
// the status line frame by frame, and the finish action running once.
#include "game/screens/tips/UiLoadingPanel.h"

#include <set>
#include <string>
#include <vector>

#include "game/match/CSVHelper.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

using Gulpan::MultiLanguageMgr;
using Gulpan::UiLoadingPanel;

namespace {

// Runs the loading screen frame by frame through Open, Set and a counted action. Set takes a map
// number, a mode, a time and the action; it resets the texts and the bar, and the frames after it
// fill the bar, run the action and hide the screen. The time works as a speed: 2 takes 75 frames
// and 10 takes 15, which fits a step of time / 100 over a distance of 1.5.
class UiLoadingPanelTest : public tipstest::TipsTest {
  protected:
    UiLoadingPanel* Open() {
        return UiLoadingPanel::Open();
    }
    std::string Label(UiLoadingPanel* p, const char* name) { return p->Control<host::Text>(name)->text; }
};

TEST_F(UiLoadingPanelTest, SoloModeShowsItsTitleHintAndMapPictureAndRunsTheActionOnceAfter75Frames) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->currentText, MultiLanguageMgr::GetText(30000));
    int runs = 0;
    loading->Set(3, 3, 2, [&] { ++runs; });

    EXPECT_TRUE(Shown(loading));
    EXPECT_EQ(Label(loading, "Lab_Title"), MultiLanguageMgr::GetText(30004));
    // The hint is one part of a list separated by '|', picked at random, so any part is accepted;
    // more than one is needed for the choice to mean something.
    const auto hints = Gulpan::CSVHelper::Split(MultiLanguageMgr::GetText(31001), '|');
    ASSERT_GT(hints.size(), 1u);
    EXPECT_NE(std::find(hints.begin(), hints.end(), Label(loading, "Lab_desc")), hints.end());
    EXPECT_EQ(loading->Control<host::RawImage>("RawImg_bg")->texture, "Textures/LoadingBg/bg-3");
    EXPECT_FLOAT_EQ(loading->Control<host::Slider>("Slider_Progress")->value(), 0.05f);
    EXPECT_TRUE(loading->isMatch);

    const std::string entering = MultiLanguageMgr::GetText(30003);
    // 74 frames must pass without the action; the 75th runs it. In solo mode the line says
    // entering from the first frame, with no matching phase.
    for (int frame = 1; frame < 75; ++frame) {
        Frames(1);
        ASSERT_EQ(runs, 0) << "frame " << frame;
        ASSERT_EQ(Label(loading, "Lab_pipei"), entering) << "frame " << frame;
        ASSERT_TRUE(Shown(loading));
    }
    Frames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loading->isMatch);
    EXPECT_FALSE(Shown(loading));
    EXPECT_FALSE(loading->finishLoad);
    Frames(120);
    EXPECT_EQ(runs, 1);
}

TEST_F(UiLoadingPanelTest, TheBarTakesAsManyFramesAsTheTimeSaysAndTheOtherModesNameThemselves) {
    struct Case {
        int mode;
        float time;
        int frames;
        int title;
        int hints;
    };
    const Case cases[] = {
        {1, 2, 75, 30001, 31001},
        {2, 2, 75, 30002, 31002},
        {1, 10, 15, 30001, 31001},
        {3, 10, 15, 30004, 31001},
    };
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " time " + std::to_string(c.time));
        int runs = 0;
        loading->Set(0, c.mode, c.time, [&] { ++runs; });
        EXPECT_EQ(Label(loading, "Lab_Title"), MultiLanguageMgr::GetText(c.title));
        const auto hints = Gulpan::CSVHelper::Split(MultiLanguageMgr::GetText(c.hints), '|');
        EXPECT_NE(std::find(hints.begin(), hints.end(), Label(loading, "Lab_desc")), hints.end());
        Frames(c.frames - 1);
        EXPECT_EQ(runs, 0);
        Frames(1);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(Shown(loading));
    }
}

TEST_F(UiLoadingPanelTest, OutsideSoloTheStatusLineSaysMatchingUntilHalfwayThenEntering) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    loading->Set(1, 1, 2, [] {});
    const std::string matching = MultiLanguageMgr::GetText(30000);
    const std::string entering = MultiLanguageMgr::GetText(30003);
    ASSERT_NE(matching, entering);
    EXPECT_EQ(Label(loading, "Lab_pipei"), matching);
    // index 0.5 + 0.02 a frame: progress passes 0.5 on frame 26.
    Frames(25);
    // After 25 frames the index is 0.5 + 25 * 0.02 = 1.0, half of 2, so progress is 0.5 and not
    // yet past it. The small margin takes up the rounding of 25 additions.
    EXPECT_LE(loading->Progress(), 0.5f + 1e-5f);
    EXPECT_EQ(Label(loading, "Lab_pipei"), matching);
    Frames(1);
    EXPECT_GT(loading->Progress(), 0.5f);
    EXPECT_EQ(Label(loading, "Lab_pipei"), entering);
    EXPECT_NEAR(loading->Control<host::Slider>("Slider_Progress")->value(), loading->Progress(), 1e-6f);
}

TEST_F(UiLoadingPanelTest, BackFromAMatchTheStatusLineAndTitleAreHidden) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    // The flag is static and Set goes by it, so it has to be changed before the call and put back
    // afterwards.
    Gulpan::CommonData::SetGameOver(true);
    loading->Set(2, 1, 10, [] {});
    EXPECT_FALSE(Shown(loading->Control<host::Text>("Lab_pipei")));
    EXPECT_FALSE(Shown(loading->Control<host::Text>("Lab_Title")));
    // Time 10 needs 15 frames, so 20 end the first load before Set starts the next.
    Frames(20);
    Gulpan::CommonData::SetGameOver(false);
    loading->Set(2, 1, 10, [] {});
    EXPECT_TRUE(Shown(loading->Control<host::Text>("Lab_pipei")));
    EXPECT_TRUE(Shown(loading->Control<host::Text>("Lab_Title")));
}

TEST_F(UiLoadingPanelTest, TheHintIsDrawnFromEveryPartOfTheList) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    const auto hints = Gulpan::CSVHelper::Split(MultiLanguageMgr::GetText(31002), '|');
    std::set<std::string> seen;
    // No frames run, so only the draw in Set is tried. With ten evenly drawn hints the chance that
    // 200 draws miss one is about 10 * 0.9^200, below one in a million.
    for (int i = 0; i < 200; ++i) {
        loading->Set(0, 2, 2, {});
        seen.insert(Label(loading, "Lab_desc"));
    }
    EXPECT_EQ(seen, std::set<std::string>(hints.begin(), hints.end()));
}

TEST_F(UiLoadingPanelTest, AnActionThatDestroysTheScreenEndsTheLoadingWithoutTouchingIt) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    host::Ref<UiLoadingPanel> alive(loading);
    int runs = 0;
    loading->Set(1, 1, 10, [&] {
        ++runs;
        // The panel is destroyed inside its own action, so after the call it must not read or
        // write a member.
        loading->CloseImmediate(false);
    });
    Frames(30);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(alive);
}

TEST_F(UiLoadingPanelTest, ABadTimeStillFillsTheBar) {
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    // Unusable times still give a working pace and not a bar that stands still or runs backwards,
    // so 75 frames are enough for zero, a negative value and NaN.
    for (float bad : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        int runs = 0;
        loading->Set(0, 1, bad, [&] { ++runs; });
        Frames(75);
        EXPECT_EQ(runs, 1) << bad;
    }
}

}  // namespace
