// The tips layer's two announcement queues, driven by the events on a stepped clock and by
// taps on the map panel: one at a time per kind, each kind continued only by its own end.
#include "game/screens/tips/UiTipsPanel.h"

#include <string>
#include <vector>

#include "framework/core/ObjectExtend.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "game/screens/tips/UiSkinUnlockTipsPanel.h"
#include "game/screens/tips/UiUnlockMapPanel.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using Gulpan::UiSkinUnlockTipsPanel;
using Gulpan::UiTipsPanel;
using Gulpan::UiUnlockMapPanel;
using NembraEngine::EventControl;

namespace {

// The notice takes 0.2 + 1 + 0.2 seconds.
constexpr float kNoticeSeconds = 1.4f;

// Keeps the ids in the order they were heard, so a test can check both which level was chosen and
// that it was chosen once. The list is static and is cleared by the fixture.
struct ChooseLevelSpy {
    static inline std::vector<int> ids;
    static void On(int id) { ids.push_back(id); }
};

class UiTipsPanelTest : public tipstest::TipsTest {
  protected:
    // A constructor can't use ASSERT macros, so each test checks tips itself before using it.
    UiTipsPanelTest() {
        tips = UiTipsPanel::Open();
        ChooseLevelSpy::ids.clear();
        EventControl::AddListener(nullptr, "ChooseLevel",
                                  NembraEngine::EventHandler::Function(&ChooseLevelSpy::On));
    }
    // The spy was added without a target, so it has to be taken off by hand, with the same
    // function it was added with.
    ~UiTipsPanelTest() override {
        EventControl::RemvoeListener(nullptr, "ChooseLevel",
                                     NembraEngine::EventHandler::Function(&ChooseLevelSpy::On));
    }
    // Looked up on each call and not kept, because a closed panel is destroyed after a minute and
    // a later announcement builds a new one.
    UiSkinUnlockTipsPanel* Notice() { return tips->GetChildPanel<UiSkinUnlockTipsPanel>(); }
    UiUnlockMapPanel* MapPanel() { return tips->GetChildPanel<UiUnlockMapPanel>(); }
    // Needs an existing notice; there is no null check here.
    std::string NoticeName() { return Notice()->Control<host::Text>("Lab_Name")->text; }
    // The map card the map panel shows, or -1 when it is hidden.
    int MapShown() {
        // A panel that was destroyed and one that is only hidden both count as no map shown.
        UiUnlockMapPanel* panel = MapPanel();
        if (!panel || !Shown(panel)) return -1;
        host::Transform* cards = panel->Control<host::Transform>("Tr_TryMap");
        int shown = -1;
        for (int i = 0; i < cards->childCount(); ++i) {
            if (!cards->GetChild(i)->gameObject()->activeSelf()) continue;
            // EXPECT and not ASSERT, since the function returns an int and a fatal check can only
            // return from a void one.
            EXPECT_EQ(shown, -1) << "one card at a time";
            // Each card's object is named after its map id, so the name must start with a number
            // or stoi throws.
            shown = std::stoi(cards->GetChild(i)->gameObject()->name());
        }
        return shown;
    }
    // The table is keyed by the id as text, and column 1 holds the name that the notice shows.
    static std::string SkinName(int id) { return Gulpan::ConfigMgr::SkinConfig.At(std::to_string(id))[1]; }
    void CloseMapPanel() {
        Seconds(0.4f);  // the frame has popped in
        TapAt(265, 315);
    }

    UiTipsPanel* tips = nullptr;
};

TEST_F(UiTipsPanelTest, TheManagerSitsOnTheTipsLayerWithBothAnnouncementPanelsHidden) {
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->ParentPanel(), NembraEngine::PanelRoot::TipsPanel());
    EXPECT_EQ(tips->gameObject()->name(), "UiTipsPanel");
    // Opening again hands back the existing manager, so there aren't two of them listening for the
    // same unlocks.
    EXPECT_EQ(UiTipsPanel::Open(), tips);
    EXPECT_TRUE(tips->isCanPlay);
    ASSERT_TRUE(Notice());
    ASSERT_TRUE(MapPanel());
    EXPECT_FALSE(Shown(Notice()));
    EXPECT_FALSE(Shown(MapPanel()));
}

TEST_F(UiTipsPanelTest, TwoSkinUnlocksInARowAreAnnouncedOneAfterTheOther) {
    ASSERT_TRUE(tips);
    EventControl::Dispatch(nullptr, "Skin_Unlock", 7);
    // Sent while skin 7 is still being announced, so 9 only joins the buffer.
    EventControl::Dispatch(nullptr, "Skin_Unlock", 9);
    EXPECT_EQ(Analytics(), (std::vector<std::string>{"EventID:70000", "EventID:70000"}));
    EXPECT_TRUE(Shown(Notice()));
    EXPECT_EQ(NoticeName(), SkinName(7));
    // The skin's own colour on its picture (skin 7 is "fa8c16").
    host::Image* picture = NembraEngine::ObjectExtend::GetImageByName(Notice()->transform(), "Image_Skin");
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->color.r, 0xfa / 255.0f, 1e-3f);
    EXPECT_NEAR(picture->color.g, 0x8c / 255.0f, 1e-3f);
    EXPECT_NEAR(picture->color.b, 0x16 / 255.0f, 1e-3f);
    EXPECT_FALSE(tips->isCanPlay);
    // The id being announced stays at the front of the buffer until its notice ends, so 7 is still
    // there beside the waiting 9.
    EXPECT_EQ(tips->unLockSkinBuffer, (std::vector<int>{7, 9}));
    // It drops in from 200 above.
    EXPECT_FLOAT_EQ(Notice()->transform()->localPosition().y, 200.0f);
    // Past the 0.2 second drop and inside the 1 second hold, so the notice is at rest.
    Seconds(0.5f);
    EXPECT_NEAR(Notice()->transform()->localPosition().y, 0.0f, 0.01f);
    EXPECT_EQ(NoticeName(), SkinName(7));

    // Brings the clock to 1.45, just past the first notice's end at 1.4. That end removes 7 and
    // starts 9 at once.
    Seconds(kNoticeSeconds - 0.5f + 0.05f);
    EXPECT_EQ(NoticeName(), SkinName(9));
    EXPECT_EQ(tips->unLockSkinBuffer, (std::vector<int>{9}));
    EXPECT_FALSE(tips->isCanPlay);
    Seconds(kNoticeSeconds + 0.05f);
    EXPECT_TRUE(tips->unLockSkinBuffer.empty());
    EXPECT_TRUE(tips->isCanPlay);
    // A later one is announced at once again.
    EventControl::Dispatch(nullptr, "Skin_Unlock", 3);
    EXPECT_EQ(NoticeName(), SkinName(3));
}

TEST_F(UiTipsPanelTest, MapUnlocksQueueBehindTheOpenMapPanelUntilItIsClosed) {
    ASSERT_TRUE(tips);
    EventControl::Dispatch(nullptr, "Map_Unlock", 1);
    EventControl::Dispatch(nullptr, "Map_Unlock", 4);
    EXPECT_EQ(MapShown(), 1);
    // Much longer than a skin notice lasts, to show that no timer closes the map panel.
    Seconds(5);
    EXPECT_EQ(MapShown(), 1) << "the map panel waits for the player";
    // Closing is what ends a map announcement: it drops 1 from the buffer and shows 4 in the same
    // step, with no time in between.
    CloseMapPanel();
    EXPECT_EQ(MapShown(), 4);
    EXPECT_EQ(tips->unLockMapBuffer, (std::vector<int>{4}));
    CloseMapPanel();
    EXPECT_EQ(MapShown(), -1);
    EXPECT_TRUE(tips->unLockMapBuffer.empty());
    EXPECT_TRUE(tips->isCanPlay);
    // Closed panels are destroyed a minute later; the next announcement builds one anew.
    Seconds(61);
    EventControl::Dispatch(nullptr, "Map_Unlock", 2);
    EXPECT_EQ(MapShown(), 2);
}

TEST_F(UiTipsPanelTest, AMapUnlockDuringASkinNoticeWaitsAndLaterMapUnlocksFindItAndWaitToo) {
    ASSERT_TRUE(tips);
    EventControl::Dispatch(nullptr, "Skin_Unlock", 7);
    // The running notice holds isCanPlay false, so map 2 is stored but not shown.
    EventControl::Dispatch(nullptr, "Map_Unlock", 2);
    EXPECT_EQ(MapShown(), -1);
    Seconds(kNoticeSeconds + 0.1f);
    EXPECT_TRUE(tips->isCanPlay);
    EXPECT_EQ(MapShown(), -1) << "the skin's end does not continue the map queue";
    // A new unlock starts an announcement only when its id is alone in its buffer. Map 2 is still
    // waiting there, so 3 makes two and neither is shown, although isCanPlay is true.
    EventControl::Dispatch(nullptr, "Map_Unlock", 3);
    EXPECT_EQ(tips->unLockMapBuffer, (std::vector<int>{2, 3}));
    EXPECT_EQ(MapShown(), -1) << "two ids in the map buffer: nothing is announced";
    EXPECT_TRUE(tips->isCanPlay);
    // Skins still go on.
    EventControl::Dispatch(nullptr, "Skin_Unlock", 8);
    EXPECT_TRUE(Shown(Notice()));
    EXPECT_EQ(NoticeName(), SkinName(8));
}

TEST_F(UiTipsPanelTest, ASkinMissingFromTheTableNeverEndsSoTheQueueWaitsBehindIt) {
    ASSERT_TRUE(tips);
    EventControl::Dispatch(nullptr, "Skin_Unlock", 999);
    EventControl::Dispatch(nullptr, "Skin_Unlock", 7);
    // More than three full notices of 1.4 seconds, so 7 would have had its turn if 999 had ended.
    Seconds(5);
    EXPECT_EQ(tips->unLockSkinBuffer, (std::vector<int>{999, 7}));
    EXPECT_FALSE(tips->isCanPlay);
}

TEST_F(UiTipsPanelTest, PlayingTheNewMapAtOnceMakesItCurrentAndChoosesItWithoutContinuingTheQueue) {
    ASSERT_TRUE(tips);
    EventControl::Dispatch(nullptr, "Map_Unlock", 3);
    EventControl::Dispatch(nullptr, "Map_Unlock", 5);
    Seconds(0.4f);
    // Playing the map hides the panel by another path than the close button. The queue's end step
    // doesn't run, so 3 stays at the front of the buffer and isCanPlay stays false.
    TapAt(0, -260);  // Btn_Unlock
    EXPECT_EQ(Gulpan::HoleDataMgr::UserData.CurMapId, 3);
    EXPECT_EQ(ChooseLevelSpy::ids, std::vector<int>{3});
    EXPECT_EQ(MapShown(), -1);
    EXPECT_EQ(tips->unLockMapBuffer, (std::vector<int>{3, 5}));
    EXPECT_FALSE(tips->isCanPlay);
}

TEST_F(UiTipsPanelTest, AManagerDestroyedDuringANoticeHearsNothingMore) {
    ASSERT_TRUE(tips);
    // The raw pointer dangles once the manager is destroyed; the Ref turns false instead and can
    // still be checked.
    host::Ref<UiTipsPanel> alive(tips);
    EventControl::Dispatch(nullptr, "Skin_Unlock", 7);
    tips->CloseImmediate(false);
    Frames(1);
    EXPECT_FALSE(alive);
    // Runs past 1.4 seconds, when the notice would have ended and reported back to the manager
    // that is gone.
    Seconds(2);
    // Nothing is checked after these events; the test passes by getting through them without
    // touching the destroyed manager.
    EventControl::Dispatch(nullptr, "Skin_Unlock", 8);
    EventControl::Dispatch(nullptr, "Map_Unlock", 1);
    Frames(2);
}

}  // namespace
