// The player info bar: the level check on showing, the badge, bar and coins it draws, and the
// coins following "CoinUpdate".
#include "game/screens/tips/UIPlayerInfoPanel.h"

#include <any>

#include "framework/core/ObjectExtend.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

using Gulpan::HoleDataMgr;
using Gulpan::UIPlayerInfoPanel;

namespace {

// Shows the player info bar with a prepared profile and reads the outcome back from its controls,
// its public fields and the level-up pop-up. The profile is the static HoleDataMgr::UserData, so
// the tests that show the bar write level and experience first. Experience costs are read from the
// level table through Need, so new costs in the table leave those checks valid, while tiers, stars
// and the level name are written out as fixed values.
class UIPlayerInfoPanelTest : public tipstest::TipsTest {
  protected:
    UIPlayerInfoPanel* Open() {
        return OpenOn<UIPlayerInfoPanel>(NembraEngine::PanelRoot::WinPanel(), UIPlayerInfoPanel::kResPath);
    }
    static int Need(int level) {
        return std::stoi(Gulpan::ConfigMgr::UserLevelConfig.At(std::to_string(level))[1]);
    }
    NembraEngine::UiPanel* UpLevel() {
        return NembraEngine::PanelRoot::TipsPanel()->GetChildPanel("UiUpLevelPanel");
    }
    // The tier shown and its number of stars shown; 0 and 0 when none.
    static std::pair<int, int> Badge(UIPlayerInfoPanel* p) {
        host::Transform* badge = p->Control<host::Transform>("Tr_Bedge");
        std::pair<int, int> shown{0, 0};
        // The tier number is the visible child's name, so the names must be numeric. If two tiers
        // were left visible, their stars would add up and the pair would be wrong. Level 8 gives
        // child "3" with two visible stars, so {3, 2}.
        for (int i = 0; i < badge->childCount(); ++i) {
            host::Transform* tier = badge->GetChild(i);
            if (!tier->gameObject()->activeSelf()) continue;
            shown.first = std::stoi(tier->gameObject()->name());
            for (int s = 0; s < tier->childCount(); ++s)
                shown.second += tier->GetChild(s)->gameObject()->activeSelf();
        }
        return shown;
    }
};

TEST_F(UIPlayerInfoPanelTest, ShowingDrawsTheBadgeTheExperienceBarAndTheCoins) {
    HoleDataMgr::UserData.Level = 8;
    HoleDataMgr::UserData.CurExp = Need(8) / 2;
    HoleDataMgr::UserData.CurCoin = 345;
    UIPlayerInfoPanel* bar = Open();
    ASSERT_TRUE(bar);
    bar->Show();
    EXPECT_EQ(Badge(bar), std::make_pair(3, 2));
    EXPECT_EQ(bar->DuanWei, 3);
    EXPECT_NEAR(bar->Control<host::Image>("Img_Exp")->fillAmount(),
                static_cast<float>(Need(8) / 2) / static_cast<float>(Need(8)), 1e-5f);
    EXPECT_EQ(bar->Control<host::Text>("Lab_Coin")->text, "345");
    EXPECT_EQ(bar->Bedge, Gulpan::ConfigMgr::UserLevelConfig.At("8")[2]);
    EXPECT_FALSE(UpLevel());
    HoleDataMgr::UserData.CurCoin = 400;
    NembraEngine::EventControl::Dispatch(nullptr, "CoinUpdate");
    EXPECT_EQ(bar->Control<host::Text>("Lab_Coin")->text, "400");
}

TEST_F(UIPlayerInfoPanelTest, EnoughExperienceGivesOneLevelPerShowingAndOpensTheLevelUpPopUp) {
    HoleDataMgr::UserData.Level = 1;
    HoleDataMgr::UserData.CurExp = Need(1) + Need(2) + 5;  // enough for two levels
    UIPlayerInfoPanel* bar = Open();
    ASSERT_TRUE(bar);
    bar->Show();
    EXPECT_EQ(HoleDataMgr::UserData.Level, 2);
    // Need(1) is spent and Need(2) + 5 stays, enough for another level that has to wait for the
    // next Show.
    EXPECT_EQ(HoleDataMgr::UserData.CurExp, Need(2) + 5);
    EXPECT_EQ(bar->UpLevelNeedExp, Need(2));
    ASSERT_TRUE(UpLevel());
    EXPECT_TRUE(Shown(UpLevel()));
    ASSERT_EQ(UpLevel()->Args().size(), 1u);
    EXPECT_EQ(std::any_cast<int>(UpLevel()->Args()[0]), 2);
    // The pop-up names the new level.
    host::GameObject* next =
        NembraEngine::ObjectExtend::GetChildByName(UpLevel()->gameObject(), "Lab_NextLevel");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetComponent<host::Text>()->text, "小坑二星");
    EXPECT_EQ(Badge(bar), std::make_pair(1, 2));
    bar->Show();
    EXPECT_EQ(HoleDataMgr::UserData.Level, 3);
    EXPECT_EQ(HoleDataMgr::UserData.CurExp, 5);
}

TEST_F(UIPlayerInfoPanelTest, PastTheTopLevelNothingPopsUpAndNothingIsDrawn) {
    HoleDataMgr::UserData.Level = 21;
    HoleDataMgr::UserData.CurExp = Need(21);
    HoleDataMgr::UserData.CurCoin = 9;
    UIPlayerInfoPanel* bar = Open();
    ASSERT_TRUE(bar);
    bar->Show();
    // The level still rises and the experience is spent, but level 22 brings no pop-up and the
    // coin label is not filled in; it would read 9 otherwise.
    EXPECT_EQ(HoleDataMgr::UserData.Level, 22);
    EXPECT_EQ(HoleDataMgr::UserData.CurExp, 0);
    EXPECT_FALSE(UpLevel());
    EXPECT_NE(bar->Control<host::Text>("Lab_Coin")->text, "9");
}

TEST_F(UIPlayerInfoPanelTest, TheBadgeShowsTierAndStarsOfTheLevel) {
    UIPlayerInfoPanel* bar = Open();
    ASSERT_TRUE(bar);
    struct Case {
        int level, tier, stars;
    };
    // Tiers differ in length: levels 1 to 3 are tier 1, 4 to 6 tier 2 and 7 to 11 tier 3, so level
    // 11 has 11 - 6 = 5 stars and level 12 starts tier 4 with one.
    for (const Case& c : {Case{1, 1, 1}, Case{3, 1, 3}, Case{4, 2, 1}, Case{6, 2, 3}, Case{7, 3, 1},
                          Case{11, 3, 5}, Case{12, 4, 1}, Case{21, 5, 5}}) {
        EXPECT_EQ(UIPlayerInfoPanel::SetDuanweiAndXing(bar->Control<host::Transform>("Tr_Bedge"), c.level),
                  c.tier);
        EXPECT_EQ(Badge(bar), std::make_pair(c.tier, c.stars)) << c.level;
    }
    // No child for the tier: everything is hidden.
    EXPECT_EQ(UIPlayerInfoPanel::SetDuanweiAndXing(bar->Control<host::Transform>("Tr_Bedge"), 30), 0);
    // Level 21 left tier 5 visible just before, so the old badge has to be cleared too.
    EXPECT_EQ(Badge(bar), std::make_pair(0, 0));
}

}  // namespace
