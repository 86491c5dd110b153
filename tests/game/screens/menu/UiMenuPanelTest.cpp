// The main menu driven by taps on a stepped clock: what a new player sees and how the first
// match starts, the once-per-second save, the mode button's unlock, levels on the way back, the
// online reward mark, the skin arrows, the speed-up shop, the daily coin gift, the start
// button's offers and the videos the menu grants.
#include "game/screens/menu/UiMenuPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/core/ObjectExtend.h"
#include "game/ads/WechatAdsManager.h"
#include "game/match/HoleSkin.h"
#include "game/match/MatchTestSupport.h"
#include "game/match/SceneMgr.h"
#include "game/screens/menu/ComingSoonPanels.h"
#include "game/screens/menu/MenuTestSupport.h"
#include "game/screens/menu/UiMenuMediator.h"
#include "game/screens/menu/UiUpLevelPanel.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "game/screens/tips/UiTipsNetPanel.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"

using Gulpan::UiMenuMediator;
using Gulpan::UiMenuPanel;
using NembraEngine::PanelRoot;
using NembraEngine::UiPanel;

namespace {

// Prepares a profile, opens the real menu and then taps and steps time, checking the result in the
// profile, the cached panels, the log and the analytics. The helpers look panels up by name on
// their layer, so hidden ones are found as well. The menu takes most decisions when it is shown,
// so the profile and the flags of CommonData have to be set before OpenMenu or a further Show. The
// profile, the flags and the tables are static, and tests with several cases run TearDown and
// SetUp between them.
class UiMenuPanelTest : public menutest::MenuTest {
  protected:
    host::GameObject* Root(UiMenuPanel* menu) { return menu->gameObject(); }
    // Reads the cached tip panel whether or not it is still shown. The placeholder means that no
    // tip was ever made since SetUp.
    std::string LastTip() {
        auto* tip = dynamic_cast<Gulpan::UiTipsNetPanel*>(OnLayer(PanelRoot::TipsPanel(), "UiTipsNetPanel"));
        return tip ? tip->Content() : "<no tip>";
    }
    Gulpan::UiLoadingPanel* Loading() {
        // The cast gives null both when nothing is cached and when a panel of another type holds
        // the name.
        return dynamic_cast<Gulpan::UiLoadingPanel*>(OnLayer(PanelRoot::PopPanel(), "UiLoadingPanel"));
    }
    // The HUD was opened on the window layer (what it does next is its own business).
    bool HudOpened() { return OnLayer(PanelRoot::WinPanel(), "UiPlayPanel") != nullptr; }
    // After two matches the online reward screen opens over a new menu; the player closes it.
    void CloseOnlineReward(UiMenuPanel* menu) {
        UiPanel* online = menu->GetChildPanel("UiOlineAwardPanel");
        // The reward screen is expected exactly when more than one match was played, so a profile
        // with one match never gets here with it open.
        ASSERT_EQ(Shown(online), Profile().PlayGameCount > 1);
        if (Shown(online)) Tap(online, "Frame/Btn_Close");
        EXPECT_FALSE(Shown(online));
        EXPECT_TRUE(Shown(menu));
    }
    // Whether the menu's badge shows that tier with that star lit (whether or not the group is shown).
    static bool BadgeStar(UiMenuPanel* menu, int tier, int star) {
        host::Transform* t =
            menu->transform()->Find("Obj_Anchor_LeftUp/BadgeBack/Tr_Bedge/" + std::to_string(tier));
        host::Transform* s = t ? t->Find("Star" + std::to_string(star)) : nullptr;
        // Looks at the own switches of the tier and the star, because the group around them may be
        // hidden behind a pop-up.
        return t && s && t->gameObject()->activeSelf() && s->gameObject()->activeSelf();
    }
    bool HasEvent(const std::string& name) {
        auto events = Analytics();
        return std::find(events.begin(), events.end(), name) != events.end();
    }
};

TEST_F(UiMenuPanelTest, ANewPlayerSeesOnlyTheStartButtonAndTheNameAndStartsAtOnce) {
    UiMenuPanel* menu = OpenMenu();
    ASSERT_TRUE(menu);
    host::GameObject* root = Root(menu);
    EXPECT_TRUE(Shown(root, "Obj_Anchor_Bottom/Btn_Start"));
    EXPECT_TRUE(Shown(root, "Obj_Anchor_LeftUp/Input_Name"));
    for (const char* hidden :
         {"Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode", "Obj_Anchor_Bottom/Obj_botBtn/Btn_SpeedUp",
          "Obj_Anchor_Bottom/Obj_botBtn/Btn_onlineAward", "Tr_BtnsGrid/Btn_Skin", "Tr_BtnsGrid/Btn_Map",
          "Tr_BtnsGrid/Btn_Luckynd"})
        EXPECT_FALSE(Shown(root, hidden)) << hidden;
    EXPECT_EQ(TextOf(root, "Obj_Anchor_LeftUp/Input_Name/Text"), "神秘洞主");

    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    EXPECT_FALSE(Shown(menu)) << "the menu makes way for the loading screen";
    // The menu is only hidden, so it can still be found and its offer panel inspected.
    EXPECT_FALSE(Shown(Gulpan::UiMenuPanel::Find()->gameObject(), "Img_StartButSpeedUpBack"))
        << "no offer first time";
    ASSERT_TRUE(Loading());
    EXPECT_TRUE(Shown(Loading()));
    // The tap reports the start and picks the scene at once; only the HUD and GameStart wait for
    // the loading screen.
    EXPECT_TRUE(HasEvent("EventID[10000]"));
    EXPECT_TRUE(HasEvent("play_classic"));
    EXPECT_EQ(Gulpan::CommonData::SceneName, "City");
    EXPECT_TRUE(menutest::GameStartSpy::modes.empty()) << "the match waits for the loading screen";
    EXPECT_FALSE(HudOpened());

    // Long enough for the loading screen to finish, after which the HUD opens and GameStart is
    // sent once.
    Seconds(2);
    EXPECT_TRUE(HudOpened());
    EXPECT_EQ(menutest::GameStartSpy::modes, std::vector<int>{2});
    EXPECT_EQ(Profile().CurMapId, 0);
    EXPECT_EQ(Profile().UserName, "神秘洞主") << "the name field's text is the player's name";
}

TEST_F(UiMenuPanelTest, WithoutALoadingScreenTheMatchStartsAtOnceAfterOneLine) {
    // Another panel already holds the loading screen's name on the pop-up layer.
    PanelRoot::PopPanel()->NewChildPanel<UiPanel>("Elsewhere/UiLoadingPanel",
                                                  NembraEngine::LoadType::Resources, {});
    UiMenuPanel* menu = OpenMenu();
    log_.Clear();
    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    EXPECT_EQ(log_.Count("could not be opened; the match starts at once"), 1);
    // No time is stepped between the tap and these checks, so the match must have started within
    // the tap's own three frames.
    EXPECT_TRUE(HudOpened());
    EXPECT_EQ(menutest::GameStartSpy::modes, std::vector<int>{2});
}

// Counts "CoinUpdate".
struct CoinUpdateSpy {
    // Static for the plain function handler; the test sets it to zero itself, because the fixture
    // does not know this counter.
    static inline int count = 0;
    static void On() { ++count; }
};

TEST_F(UiMenuPanelTest, TheLinkRewardShowsWithItsIconOnceADayAndPaysOnTheWayBack) {
    // Answers at once with success instead of going to the network, so the only delay left is the
    // menu's own.
    Gulpan::WechatAdsManager::SetIconFetcher(
        [](const std::string&, size_t, std::function<void(bool, std::string)> done) { done(true, "png"); });
    Gulpan::WechatAdsManager::Instance()->SetInitData(
        {0, "", {{"wxapp1", "https://icons.test/1.png", "user1"}}});
    CoinUpdateSpy::count = 0;
    // Kept in a variable so that the same handler can be taken off at the end; the fixture's
    // TearDown removes only its own spy.
    auto spy = NembraEngine::EventHandler::Function(&CoinUpdateSpy::On);
    NembraEngine::EventControl::AddListener(nullptr, "CoinUpdate", spy);

    UiMenuPanel* menu = OpenMenu();
    EXPECT_FALSE(Shown(menu->Btn_Link->gameObject()));
    // With the two frames of OpenMenu this makes 176 frames, just short of the 180 in 3 seconds;
    // the 12 frames of the next wait take it past them.
    Seconds(2.9f);
    EXPECT_FALSE(Shown(menu->Btn_Link->gameObject()))
        << "the icon is asked for 3 seconds after the menu shows";
    Seconds(0.2f);
    ASSERT_TRUE(Shown(menu->Btn_Link->gameObject()));
    Tap(menu, "Obj_Anchor_RightUp/Btn_Link");
    // The tap uses up today's reward but pays nothing yet. The pair of pause calls below plays
    // leaving the game and coming back, and the second one pays.
    EXPECT_FALSE(Profile().IsExistLinkReward);
    EXPECT_EQ(Profile().CurCoin, 0) << "paid when the player comes back";
    Gulpan::WechatAdsManager::Instance()->OnApplicationPause(true);
    Gulpan::WechatAdsManager::Instance()->OnApplicationPause(false);
    EXPECT_EQ(Profile().CurCoin, 100);
    EXPECT_FALSE(Shown(menu->Btn_Link->gameObject()));
    EXPECT_EQ(CoinUpdateSpy::count, 1);
    auto* tip = dynamic_cast<Gulpan::UiTipsCoinPanel*>(OnLayer(PanelRoot::TipsPanel(), "UiTipsCoinPanel"));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->Content(), "+100");

    // Taken today: the next show has no icon left and keeps the button hidden.
    log_.Clear();
    // A new Show starts the three seconds again, so the wait is repeated before the button is
    // checked.
    menu->Show();
    Seconds(3.1f);
    EXPECT_FALSE(Shown(menu->Btn_Link->gameObject()));
    EXPECT_EQ(log_.Count("WX Texture Is Null"), 1);
    NembraEngine::EventControl::RemvoeListener(nullptr, "CoinUpdate", spy);
    Gulpan::WechatAdsManager::SetIconFetcher(nullptr);
}

TEST_F(UiMenuPanelTest, AMatchStartedAnotherWayTakesTheMenuAndThePreviewAway) {
    UiMenuPanel* menu = OpenMenu();
    ASSERT_TRUE(menu->Mediator()->Skin);
    // Sent directly, without the start button, so the menu must react to the event itself and put
    // both its panel and the preview away.
    NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 2);
    EXPECT_FALSE(Shown(menu));
    EXPECT_FALSE(menu->Mediator()->Skin->gameObject()->activeSelf());
}

TEST_F(UiMenuPanelTest, AMapThatIsNotOwnedStartsNothing) {
    UiMenuPanel* menu = OpenMenu();
    // A new profile does not own map 3.
    NembraEngine::EventControl::Dispatch(nullptr, "ChooseLevel", 3);
    // As long as a normal start needs in the other tests, so a delayed start would have shown up
    // by now.
    Seconds(2);
    EXPECT_TRUE(Shown(menu));
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(menutest::GameStartSpy::modes.empty());
}

TEST_F(UiMenuPanelTest, TheProfileIsSavedEverySecondAndCountersWaitForTheFirstMatch) {
    UiMenuPanel* menu = OpenMenu();
    ASSERT_TRUE(menu);
    // Reads the saved file and not the profile in memory; -1 tells a file that cannot be read from
    // a saved count of zero.
    auto coins = [&] {
        auto json = matchtest::ReadProfileFile(ProfileFile());
        return json ? (*json)["CurCoin"].get<int>() : -1;
    };
    ASSERT_EQ(coins(), 0) << "saved at once when the menu is made";
    Profile().CurCoin = 321;
    // About 32 frames have passed since the menu was opened, so the first one-second tick is still
    // ahead. The next wait brings it to about 65, past frame 60.
    Seconds(0.5f);
    EXPECT_EQ(coins(), 0) << "not before the next tick";
    Seconds(0.55f);
    EXPECT_EQ(coins(), 321) << "within a second of the change";

    Seconds(5);
    EXPECT_EQ(Profile().TimerCount, 0) << "no online time before the first match";
    // Hiding the menu must not stop its timer: with one match played, three seconds give three
    // ticks, and each one counts online time and saves.
    menu->Hide();  // during a match the tick goes on
    Profile().PlayGameCount = 1;
    Profile().CurCoin = 7;
    Seconds(3);
    EXPECT_EQ(Profile().TimerCount, 3);
    EXPECT_EQ(coins(), 7);
}

TEST_F(UiMenuPanelTest, TheModeButtonOpensTheModeChoiceFromTheThirdMatch) {
    struct Case {
        int played;
        Gulpan::LanguageType language;
        const char* tip;
        bool opens;
    } cases[] = {
        {2, Gulpan::LanguageType::Chinese, "第三局解锁", false},
        {2, Gulpan::LanguageType::English, "Unlock Third", false},
        {3, Gulpan::LanguageType::Chinese, "<no tip>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        TearDown();
        SetUp();
        Profile().PlayGameCount = c.played;
        UiMenuPanel* menu = OpenMenu();
        // Set after the menu is open, since SetUp returns to Chinese; the tip looks its text up
        // only when the button is tapped.
        Gulpan::MultiLanguageMgr::LType = c.language;
        // Both 2 and 3 matches bring up the online reward, which would otherwise lie over the mode
        // button.
        CloseOnlineReward(menu);
        // The lock mark goes at three matches, the same limit that decides whether the tap opens
        // the choice or only shows a tip.
        EXPECT_EQ(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode/Obj_mode"), c.played < 3);
        Tap(menu, "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode");
        EXPECT_EQ(LastTip(), c.tip);
        EXPECT_EQ(Shown(OnLayer(PanelRoot::WinPanel(), "UiModelChoosePanel")), c.opens);
        EXPECT_EQ(Shown(menu), !c.opens);
        EXPECT_EQ(HasEvent("success_unlockmode"), c.opens);
    }
}

TEST_F(UiMenuPanelTest, TwoLevelsOnTheWayBackShowOnePopUpWithTheFinalLevel) {
    Profile().PlayGameCount = 1;
    // A return from a match would normally open the capsule draw, so this also checks that the
    // level pop-up takes its place.
    Gulpan::CommonData::ResultBackToMain = true;
    // 90 in all: level 1 takes 30 and leaves 60, level 2 takes 50 and leaves 10, so the player
    // ends on level 3 with 10 and sees one pop-up for both steps.
    Profile().CurExp = 30 + 50 + 10;  // levels 1 and 2 need 30 and 50
    UiMenuPanel* menu = OpenMenu();
    EXPECT_EQ(Profile().Level, 3);
    EXPECT_EQ(Profile().CurExp, 10);

    auto* up = dynamic_cast<Gulpan::UiUpLevelPanel*>(OnLayer(PanelRoot::WinPanel(), "UiUpLevelPanel"));
    ASSERT_TRUE(up);
    EXPECT_TRUE(Shown(up));
    EXPECT_EQ(up->LabNextLevel->text, "小坑三星");
    EXPECT_FALSE(Shown(OnLayer(PanelRoot::WinPanel(), "UiAwardPanel"))) << "one pop-up only";
    EXPECT_FALSE(Shown(Root(menu), "Obj_Anchor_LeftUp"));
    // The bar shows what is left against the need of the new level: 10 of the 70 for level 3.
    EXPECT_FLOAT_EQ(menu->ExpSlider->fillAmount(), 10.0f / 70.0f);
    // Tier 1, third star (drawn while the groups wait behind the pop-up).
    EXPECT_TRUE(BadgeStar(menu, 1, 3));
    EXPECT_FALSE(BadgeStar(menu, 2, 1));

    // The three groups of the menu were hidden while the pop-up was open and return when it
    // closes.
    Tap(up, "Tr_content/Btn_X");
    EXPECT_FALSE(Shown(up));
    EXPECT_TRUE(Shown(Root(menu), "Obj_Anchor_LeftUp"));
    EXPECT_TRUE(Shown(Root(menu), "Obj_Anchor_RightUp"));
    EXPECT_TRUE(Shown(Root(menu), "Obj_Anchor_Bottom"));
}

TEST_F(UiMenuPanelTest, Level21BecomesTheLastLevelAndTheBadgeAndBarStop) {
    Profile().Level = 21;
    // Level 21 needs 1080, so 540 fills half the bar.
    Profile().CurExp = 540;
    Profile().PlayGameCount = 1;
    UiMenuPanel* menu = OpenMenu();
    const float bar = menu->ExpSlider->fillAmount();
    EXPECT_FLOAT_EQ(bar, 0.5f);
    EXPECT_TRUE(BadgeStar(menu, 5, 5));

    // 3080 less the 1080 of level 21 leaves 2000 at level 22. That level has no row of its own, so
    // the bar stays at the half drawn before and the badge at its last star.
    Profile().CurExp = 1080 + 2000;
    menu->Show();
    EXPECT_EQ(Profile().Level, 22);
    EXPECT_EQ(Profile().CurExp, 2000) << "experience keeps growing at the top";
    EXPECT_FLOAT_EQ(menu->ExpSlider->fillAmount(), bar);
    EXPECT_TRUE(BadgeStar(menu, 5, 5));
    auto* up = dynamic_cast<Gulpan::UiUpLevelPanel*>(OnLayer(PanelRoot::WinPanel(), "UiUpLevelPanel"));
    ASSERT_TRUE(Shown(up));
    EXPECT_EQ(up->LabNextLevel->text, "小坑一星") << "no name above level 21: the layout's stays";
    log_.Clear();
    // Shown once more at the top: the level must stay, and the lack of a further row must not be
    // logged as an error.
    menu->Show();
    EXPECT_EQ(Profile().Level, 22) << "no level above 22";
    EXPECT_EQ(log_.Count("Excel/exp"), 0) << "the last level is not a missing row";
}

TEST_F(UiMenuPanelTest, TheOnlineRewardMarkFollowsThePlayTime) {
    struct Case {
        int timer;  // before the menu's first tick
        bool step1, step2;
        bool shown;
    } cases[] = {
        {418, true, false, false},  // 419
        {419, true, false, true},   // 420: stage 2
        {419, true, true, false},
        {5, false, false, true},  // stage 1 is ready at any time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        TearDown();
        SetUp();
        // One match is enough for online time to count, but too few for the reward screen to open
        // by itself over the mark.
        Profile().PlayGameCount = 1;
        Profile().TimerCount = c.timer;
        Profile().awardStep1 = c.step1;
        Profile().awardStep2 = c.step2;
        UiMenuPanel* menu = OpenMenu();
        // The first tick falls into the two frames of OpenMenu, so each case is judged one second
        // later than its number: 419 is checked as 420, where stage 2 begins.
        EXPECT_EQ(Profile().TimerCount, c.timer + 1);
        EXPECT_EQ(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_onlineAward/Obj_freeIcon"), c.shown);
        // The mark, its pulsing animation and the mediator's flag must agree in every case.
        EXPECT_EQ(menu->Mediator()->onlineScale.IsActive(), c.shown);
        EXPECT_EQ(menu->Mediator()->isShowOnlineAward, c.shown);
    }
    // One second later the 419 case reaches stage 2.
    TearDown();
    SetUp();
    Profile().PlayGameCount = 1;
    Profile().TimerCount = 418;
    Profile().awardStep1 = true;
    UiMenuPanel* menu = OpenMenu();
    EXPECT_FALSE(menu->Mediator()->isShowOnlineAward);
    // 60 more frames bring exactly one more tick, from 419 to 420, and the open menu must notice
    // it without a new Show.
    Seconds(1);
    EXPECT_EQ(Profile().TimerCount, 420);
    EXPECT_TRUE(menu->Mediator()->isShowOnlineAward);
    EXPECT_TRUE(menu->Mediator()->onlineScale.IsActive());
}

TEST_F(UiMenuPanelTest, TheSkinArrowsWrapAroundTheOwnedSkins) {
    // Starting from 7, the last of 0, 3 and 7, right wraps to 0, left wraps back to 7, left again
    // gives 3 and right returns to 7.
    Profile().SkinList = {{0}, {3}, {7}};
    Profile().CurSkin = 7;
    Profile().PlayGameCount = 1;
    UiMenuPanel* menu = OpenMenu();
    struct Step {
        const char* button;
        int skin;
    } steps[] = {{"Btn_skinright", 0}, {"Btn_skinleft", 7}, {"Btn_skinleft", 3}, {"Btn_skinright", 7}};
    for (const Step& s : steps) {
        Tap(menu, s.button);
        EXPECT_EQ(Profile().CurSkin, s.skin) << s.button;
    }
    EXPECT_TRUE(host::PlatformServices::LastNativeAdFlag());

    // The preview hole stands in the scene, six times as large, swallowing nothing.
    host::GameObject* canvas = Gulpan::SceneMgr::Instance()->SceneCanvas.Get();
    ASSERT_TRUE(canvas);
    Gulpan::HoleSkin* skin = menu->Mediator()->Skin.Get();
    ASSERT_TRUE(skin);
    host::Transform* hole = skin->transform();
    // The preview hangs on the scene's canvas, so it is not part of the menu's own tree and needs
    // its own clean-up.
    EXPECT_EQ(hole->parent(), canvas->transform());
    EXPECT_EQ(hole->localScale(), host::Vector3(6, 6, 6));
    EXPECT_EQ(hole->position(), host::Vector3(0, 0, -12));
    ASSERT_TRUE(hole->Find("ColliderTrigger"));
    EXPECT_FALSE(hole->Find("ColliderTrigger")->gameObject()->activeSelf());
    int previews = 0;
    // Counts the direct children that carry a HoleSkin: after four switches a preview that was not
    // removed would make this more than one.
    for (int i = 0; i < canvas->transform()->childCount(); ++i)
        previews +=
            canvas->transform()->GetChild(i)->gameObject()->GetComponent<Gulpan::HoleSkin>() != nullptr;
    EXPECT_EQ(previews, 1) << "each switch replaces the preview";
}

TEST_F(UiMenuPanelTest, TheSpeedUpShopSellsOnlyWhatTheCoinsPayFor) {
    struct Case {
        int coins;
        const char* button;
        int coinsAfter, items;
        const char* tip;
        const char* event;
    } cases[] = {
        {49, "Btn_BuyOne", 49, 0, "能量不足！", nullptr},
        {50, "Btn_BuyOne", 0, 1, "获得疯狂加速 X 1", "CoinBuySpeedUpOne"},
        {249, "Btn_BuyFive", 249, 0, "能量不足！", nullptr},
        {250, "Btn_BuyFive", 0, 5, "获得疯狂加速 X 5", "CoinBuySpeedUpFive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.coins));
        TearDown();
        SetUp();
        Profile().PlayGameCount = 1;
        Profile().CurCoin = c.coins;
        UiMenuPanel* menu = OpenMenu();
        Tap(menu, "Obj_Anchor_Bottom/Obj_botBtn/Btn_SpeedUp");
        ASSERT_TRUE(Shown(Root(menu), "Img_SpeedUpBack"));
        EXPECT_TRUE(HasEvent("ClickBtnSpeedUp"));
        Tap(menu, std::string("Img_SpeedUpBack/Frame/") + c.button);
        EXPECT_EQ(Profile().CurCoin, c.coinsAfter);
        EXPECT_EQ(Profile().speedUpPropsNum, c.items);
        EXPECT_EQ(LastTip(), c.tip);
        // The label must follow the purchase at once, and after a refusal it must still show the
        // old sum.
        EXPECT_EQ(TextOf(Root(menu), "Obj_Anchor_LeftUp/CoinBack/Lab_Coin"), std::to_string(c.coinsAfter));
        // The refused cases name no event, so nothing about analytics is checked for them.
        if (c.event) {
            EXPECT_TRUE(HasEvent(c.event));
        }
        Tap(menu, "Img_SpeedUpBack/Frame/Btn_SpeedUpClose");
        EXPECT_FALSE(Shown(Root(menu), "Img_SpeedUpBack"));
    }
}

TEST_F(UiMenuPanelTest, TheMenusVideosGrantOnlyTheirOwnKeyAndOnlyWhenTheyEndWell) {
    struct Case {
        const char* button;
        const char* key;
        host::PlatformServices::Outcome outcome;
        int items;
        const char* tip;
        int buffLines;
    } cases[] = {
        {"Img_SpeedUpBack/Frame/Btn_AdsBuy", "goumaijiasu", host::PlatformServices::Outcome::Failure, 0,
         "<no tip>", 0},
        {"Img_SpeedUpBack/Frame/Btn_AdsBuy", "goumaijiasu", host::PlatformServices::Outcome::Success, 2,
         "购买成功！", 0},
        {"Obj_Anchor_Bottom/Tr_awardAddTips/Btn_AwardAddTips", "buffjiacheng",
         host::PlatformServices::Outcome::Success, 0, "<no tip>", 1},
        {"Obj_Anchor_Bottom/Tr_awardAddTips/Btn_AwardAddTips", "buffjiacheng",
         host::PlatformServices::Outcome::Failure, 0, "<no tip>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) +
                     (c.outcome == host::PlatformServices::Outcome::Success ? " ok" : " failed"));
        TearDown();
        SetUp();
        Profile().PlayGameCount = 1;
        // The answer is scripted per key before the tap, because the video asks for it when it is
        // shown.
        host::PlatformServices::ScriptAnswer(c.key, {c.outcome, 0.0f, {}});
        UiMenuPanel* menu = OpenMenu();
        // The button for this key is inside the shop, which has to be opened first; the bonus
        // button lies on the menu itself.
        if (std::string(c.key) == "goumaijiasu") Tap(menu, "Obj_Anchor_Bottom/Obj_botBtn/Btn_SpeedUp");
        Tap(menu, c.button);
        Frames(2);
        // A failed video counts as shown too, so the number is 1 in every case; only the items,
        // the tip or the log line tell the outcomes apart.
        EXPECT_EQ(host::PlatformServices::ShownVideos().at(c.key), 1);
        EXPECT_EQ(Profile().speedUpPropsNum, c.items);
        EXPECT_EQ(LastTip(), c.tip);
        EXPECT_EQ(log_.Count("Buff加成处理."), c.buffLines);
        EXPECT_FALSE(Gulpan::CommonData::awardAdd) << "the bonus is granted by its own offer panel";
    }
}

TEST_F(UiMenuPanelTest, TheDailyCoinGiftPaysAtOnceAndRollsTheCounterForSevenSeconds) {
    Gulpan::CommonData::coinAward = true;
    Profile().CurCoin = 20;
    UiMenuPanel* menu = OpenMenu();
    // The profile gets 20 + 150 = 170 as soon as the menu shows. What follows is only the display
    // catching up, so it must not pay a second time.
    EXPECT_EQ(Profile().CurCoin, 170);
    EXPECT_FALSE(Gulpan::CommonData::coinAward);
    auto* tip = dynamic_cast<Gulpan::UiTipsCoinPanel*>(OnLayer(PanelRoot::TipsPanel(), "UiTipsCoinPanel"));
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->Content(), "+150");
    host::GameObject* root = Root(menu);
    const char* coin = "Obj_Anchor_LeftUp/CoinBack/Lab_Coin";
    EXPECT_FALSE(Shown(root, "Obj_Anchor_LeftUp/CoinFly/Tr_FlyCoinIcon")) << "the coin waits for the tip";

    // The coin starts to fly only once the tip is hidden, and the roll of the counter comes after
    // that.
    if (Shown(tip)) tip->Hide();  // the tip has had its time
    Frames(2);
    EXPECT_TRUE(Shown(root, "Obj_Anchor_LeftUp/CoinFly/Tr_FlyCoinIcon"));
    Seconds(Gulpan::UiMenuMediator::kFlyTime);
    EXPECT_FALSE(Shown(root, "Obj_Anchor_LeftUp/CoinFly/Tr_FlyCoinIcon")) << "landed";
    EXPECT_LT(std::stoi(TextOf(root, coin)), 40) << "the roll starts from the coins before the gift";
    // An even roll from 20 to 170 would stand near 163 after 6.7 of the 7 seconds; the wide bounds
    // leave room for other curves. The further 0.4 s passes the end, where the label must match
    // the profile exactly.
    Seconds(6.7f);
    const int rolling = std::stoi(TextOf(root, coin));
    EXPECT_GT(rolling, 100);
    EXPECT_LT(rolling, 170) << "still rolling after 6.7 of 7 seconds";
    Seconds(0.4f);
    EXPECT_EQ(TextOf(root, coin), "170");
}

TEST_F(UiMenuPanelTest, TheStartButtonOffersASpeedUpInClassicAndASkinInSurvival) {
    Profile().PlayGameCount = 1;
    // With a single skin there are still skins to offer, which the second half of the chain
    // depends on.
    Profile().SkinList = {{0}};
    UiMenuPanel* menu = OpenMenu();
    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    EXPECT_TRUE(Shown(Root(menu), "Img_StartButSpeedUpBack"));
    EXPECT_TRUE(Shown(Root(menu), "Btn_StartSpeedUpClose"));
    // The value goes to 1 with the speed-up offer and to 2 when the skin offer follows it.
    EXPECT_EQ(Profile().openMainSkinOrSpeedUp, 1);
    EXPECT_TRUE(HasEvent("OpenKaiJuSpeedUp"));
    EXPECT_FALSE(Loading());

    // Refused: not every skin is owned, so the skin offer follows; closing it starts the match.
    Tap(menu, "Btn_StartSpeedUpClose");
    EXPECT_FALSE(Shown(Root(menu), "Img_StartButSpeedUpBack"));
    EXPECT_EQ(Profile().openMainSkinOrSpeedUp, 2);
    UiPanel* offer = OnLayer(PanelRoot::WinPanel(), "UiSkinAdsPanel");
    ASSERT_TRUE(Shown(offer));
    EXPECT_TRUE(HasEvent("OpenAdsSkin"));
    Tap(offer, "Frame/Btn_Play");
    Seconds(2);
    EXPECT_TRUE(HudOpened());
    // Exactly one start, although two offers lay between the tap and the match.
    EXPECT_EQ(menutest::GameStartSpy::modes, std::vector<int>{2});

    // Survival goes to the skin offer straight away.
    TearDown();
    SetUp();
    Profile().PlayGameCount = 1;
    Profile().GameModel = 2;
    // The earlier pointers belong to panels that TearDown cleared, so the menu and later the offer
    // are fetched again.
    menu = OpenMenu();
    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    EXPECT_FALSE(Shown(Root(menu), "Img_StartButSpeedUpBack"));
    offer = OnLayer(PanelRoot::WinPanel(), "UiSkinAdsPanel");
    ASSERT_TRUE(Shown(offer));
    // Closing the offer does not go back to the menu; like its play button, it leads on to the
    // match.
    Tap(offer, "Frame/Btn_Close");
    EXPECT_TRUE(Shown(Loading()));
    Seconds(2);
    // Classic sends the same 2, so this argument does not tell the modes apart; the analytics
    // event on the next line does.
    EXPECT_EQ(menutest::GameStartSpy::modes, std::vector<int>{2});
    EXPECT_TRUE(HasEvent("play_champion"));
}

TEST_F(UiMenuPanelTest, ThePreMatchVideoGivesOneItemAndStartsTheMatch) {
    Profile().PlayGameCount = 1;
    // This video has its own key and gives one item, while the one in the shop gives two.
    host::PlatformServices::ScriptAnswer("kaijugoumaijiasu",
                                         {host::PlatformServices::Outcome::Success, 0.0f, {}});
    UiMenuPanel* menu = OpenMenu();
    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    Tap(menu, "Img_StartButSpeedUpBack/Frame/Btn_BuyStartUp");
    EXPECT_FALSE(Shown(Root(menu), "Img_StartButSpeedUpBack"));
    EXPECT_EQ(Profile().speedUpPropsNum, 1);
    EXPECT_EQ(Profile().CurrRwCompletion[2], 1) << "counted as a watched video";
    // The offer needs no further tap: the reward itself closes it and goes on to the loading
    // screen.
    ASSERT_TRUE(Loading());
    Seconds(2);
    EXPECT_TRUE(HudOpened());
}

TEST_F(UiMenuPanelTest, TheWayBackFromAMatchOpensTheCapsuleDrawUnlessAnOnlineRewardWaits) {
    struct Case {
        int played;
        bool onlineReady;
        bool capsule;
    } cases[] = {{1, true, true}, {3, true, true}, {5, false, true}, {5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        TearDown();
        SetUp();
        Profile().PlayGameCount = c.played;
        // The reward of stage 1 is ready as long as it has not been taken, hence the reversed
        // flag.
        Profile().awardStep1 = !c.onlineReady;
        UiMenuPanel* menu = OpenMenu();
        EXPECT_FALSE(Shown(OnLayer(PanelRoot::WinPanel(), "UiAwardPanel"))) << "not on a plain start";
        // Set only after the menu was opened once, so the same menu is tried on a plain start and
        // then on a return.
        Gulpan::CommonData::ResultBackToMain = true;
        menu->Show();
        auto* award = dynamic_cast<Gulpan::UiAwardPanel*>(OnLayer(PanelRoot::WinPanel(), "UiAwardPanel"));
        EXPECT_EQ(Shown(award), c.capsule);
        if (c.capsule) {
            EXPECT_TRUE(award->InResultMode());
        }
        EXPECT_EQ(Shown(menu), !c.capsule);
        // This line is logged once when the draw is held back and not at all when it opens.
        EXPECT_EQ(log_.Count("3333"), c.capsule ? 0 : 1);
        // The flag is used up in both outcomes, so the next Show counts as a plain one.
        EXPECT_FALSE(Gulpan::CommonData::ResultBackToMain);
    }
}

TEST_F(UiMenuPanelTest, TheTagsShowTheModeAndTheMapWithTheirColours) {
    Profile().PlayGameCount = 3;
    Profile().GameModel = 2;
    Profile().CurMapId = 2;
    // Map 2 is put among the owned maps as well as being chosen.
    Profile().CityList = {{0}, {2}};
    Profile().SetMaxScore(812, 2);
    UiMenuPanel* menu = OpenMenu();
    EXPECT_EQ(menu->Lab_Mode->text, "生存模式");
    EXPECT_EQ(menu->Lab_Map->text, "侏罗纪");
    EXPECT_EQ(menu->Lab_maxScore->text, "最高分：812");
    EXPECT_EQ(menu->Img_ModeTag->color, NembraEngine::ObjectExtend::ConvertToColor("a85fd2"));
    // The table's colour for map 2 carries a trailing blank; it still reads.
    EXPECT_EQ(menu->Img_MapTag->color, NembraEngine::ObjectExtend::ConvertToColor("b9552e"));
    EXPECT_TRUE(menu->Img_ModeTag->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode/Obj_modelTips"))
        << "a free play is left";
    EXPECT_FALSE(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode/Obj_modeTitle"));

    Profile().GameModel = 3;
    // With one play counted in both modes no free play is left, so the tips mark gives way to the
    // title.
    Profile().challengeFreeCount = Profile().personalFreeCount = 1;
    // Redraws from the changed profile without a new Show, which would also run the offers of the
    // menu.
    menu->Mediator()->RefreshUI();
    EXPECT_EQ(menu->Lab_maxScore->text, "最佳进度：0%");
    EXPECT_FALSE(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode/Obj_modelTips"));
    EXPECT_TRUE(Shown(Root(menu), "Obj_Anchor_Bottom/Obj_botBtn/Btn_Mode/Obj_modeTitle"));
}

TEST_F(UiMenuPanelTest, MissingTableRowsAndTextsLogOneLineAndTheMenuGoesOn) {
    struct Case {
        const char* what;
        void (*breakIt)();
        const char* line;
    } cases[] = {
        {"exp table", [] { Gulpan::ConfigMgr::UserLevelConfig.Clear(); }, "no row '1' in Excel/exp"},
        {"skins table", [] { Gulpan::ConfigMgr::SkinConfig.Clear(); }, "load hole error..."},
        {"texts", [] { Gulpan::MultiLanguageMgr::_languageConfig.Clear(); },
         "no text 10501 in Excel/language"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Done after SetUp, which loads the tables and texts again; that also repairs them for the
        // next case.
        c.breakIt();
        Profile().PlayGameCount = 1;
        // Cleared just before the menu opens, so that exactly one line has to come from making and
        // showing it.
        log_.Clear();
        UiMenuPanel* menu = OpenMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(log_.Count(c.line), 1);
        EXPECT_TRUE(Shown(menu));
        // Tap fails on anything hidden or missing, so these two taps prove that the start button
        // and its offer still work.
        Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
        Tap(menu, "Img_StartButSpeedUpBack/Frame/Btn_BuyStartUp");
    }
    // Without its row a level never rises: the whole experience stays where it was.
    TearDown();
    SetUp();
    Gulpan::ConfigMgr::UserLevelConfig.Clear();
    // Plenty for several levels with the table in place, so staying at level 1 with all 5000 shows
    // that the climb stops when the row is missing.
    Profile().CurExp = 5000;
    OpenMenu();
    EXPECT_EQ(Profile().Level, 1);
    EXPECT_EQ(Profile().CurExp, 5000);

    // A map without a scenes row starts nothing.
    TearDown();
    SetUp();
    Gulpan::ConfigMgr::ScenesConfig.Clear();
    UiMenuPanel* menu = OpenMenu();
    log_.Clear();
    Tap(menu, "Obj_Anchor_Bottom/Btn_Start");
    // A new profile is on map 0, which is the key that the start looks up. Without the row neither
    // the loading screen nor GameStart may follow, even after the usual two seconds.
    EXPECT_EQ(log_.Count("no row '0' in Excel/scenes"), 1);
    EXPECT_FALSE(Loading());
    Seconds(2);
    EXPECT_TRUE(menutest::GameStartSpy::modes.empty());
}

}  // namespace
