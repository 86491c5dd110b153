// The UI manager, its layers and the panel contract, driven by scripted taps on a stepped
// clock: panels open on their layers, come from the cache the second time, find their named
// controls, route clicks by button name and are destroyed 60 seconds after closing.
#include "framework/ui/UiPanel.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/SceneSingleton.h"
#include "framework/core/Utility.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiMediator.h"
#include "framework/ui/UiRoot.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/RectTransform.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using host::GameObject;

namespace {

// Seconds() counts on 60 frames a second, so the two must change together.
constexpr float kFrame = 1.0f / 60.0f;
// The last segment of a path names the panel's object and is its key in the parent's cache. The
// tests look this one up as "UiTipsCoinPanel".
constexpr const char* kCoinPath = "UI/UiTips/UiTipsCoinPanel";
constexpr const char* kShopPath = "UI/UiShop/UiShopPanel";

// A screen that records the buttons it hears and the order of its creation steps.
struct UiTipsCoinPanel : UiPanel {
    std::vector<std::string> clicked;
    void BtnClick(GameObject* btn) override { clicked.push_back(btn ? btn->name() : "(none)"); }
};

// Points at a vector local to one test, so that test must set it back to null before it returns.
// While it is null, the creation hooks record nothing.
std::vector<std::string>* g_order = nullptr;

struct UiShopMediator : UiMediator {
    UiPanel* seenPanel = nullptr;
    void Awake() override {
        // The base Awake runs first, and Panel() is read straight after it, so seenPanel shows
        // whether a mediator can already reach its panel during its own creation.
        UiMediator::Awake();
        seenPanel = Panel();
        if (g_order) g_order->push_back("mediator");
    }
};

struct UiShopPanel : UiPanel {
    std::any firstArg;
    host::Vector2 sizeAtCreation{-1, -1};
    void Awake() override {
        // Recorded before the base class runs, while the mediator is added last, so a correct
        // creation reads "panel", then "mediator".
        if (g_order) g_order->push_back("panel");
        UiPanel::Awake();
        // Keeps the argument as it was at creation, so a test can tell it from the ones given with
        // other requests. The list may be empty.
        if (!Args().empty()) firstArg = Args()[0];
        // Read only after the base Awake, by which time the panel must have its size. The starting
        // value of -1 would show that creation never ran.
        sizeAtCreation = host::RectTransform::Of(gameObject())->sizeDelta();
        AddMediator<UiShopMediator>();
    }
};

struct OtherPanel : UiPanel {};

// Each test gets a fresh engine with the UI manager started on a 720 x 1280 screen. The members
// are built before the constructor body, so Init already runs with an engine and an input system
// in place.
class UiPanelTest : public ::testing::Test {
  protected:
    UiPanelTest() : previousRoot_(host::Resources::ContentRoot()) {
        host::RegisterUiComponents();
        host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "ui_panels");
        host::Screen::SetResolution(720, 1280);
        UiManager::Instance()->Init();
        // This must follow Init, which sets a landscape size of 1280 x 720; the other way round
        // the tests would run with the wrong size.
        UiManager::SetSize({720, 1280});
    }
    ~UiPanelTest() override {
        // The singletons are cleared in the destructor body, while the engine still exists,
        // because members are destroyed only after the body. The panel size, resolution and
        // content root are static and would otherwise carry over into the next test.
        SceneSingletonBuffer::Clear();
        UiManager::FixedSize = {0, 0};
        host::Screen::SetResolution(720, 1280);
        host::Resources::SetContentRoot(previousRoot_);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just below a whole
    // number does not lose one. 59.5 s becomes 3570 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    void Tap(host::Vector2 p) {
        // The press falls on the first frame and the release on the next; the three frames below
        // play both and leave one over.
        input.Play({{0, host::ScriptStep::Action::Down, 0, p}, {1, host::ScriptStep::Action::Up, 0, p}});
        Frames(3);
    }
    static UiPanel* Win() { return PanelRoot::WinPanel(); }

    std::filesystem::path previousRoot_;
    testsupport::LogCapture log;
    host::Engine engine;
    // A reference to a subsystem added to the engine, so it must be declared after the engine.
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
};

}  // namespace

TEST_F(UiPanelTest, StartUpBuildsTheUiRootWithItsCameraCanvasLayersAndEventSystem) {
    UiManager* manager = UiManager::Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject()->name(), "[UiManager]");
    // The fixture has already asked for the manager several times, yet it woke only once.
    EXPECT_EQ(log.Count("UiManager Awake..."), 1);

    UiRoot* root = manager->UiRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->gameObject()->name(), "UiRoot");
    EXPECT_EQ(root->transform()->parent(), manager->transform());
    EXPECT_EQ(UiRoot::uiRoot(), root);
    ASSERT_EQ(root->transform()->childCount(), 3);
    EXPECT_EQ(root->transform()->GetChild(0)->gameObject()->name(), "UiCamera");
    EXPECT_EQ(root->transform()->GetChild(1)->gameObject()->name(), "UiCanvas");
    EXPECT_EQ(root->transform()->GetChild(2)->gameObject()->name(), "EventSystem");

    host::Camera* camera = root->UiCamera()->Camera();
    ASSERT_TRUE(camera);
    // Clearing only depth keeps the picture drawn by cameras of lower depth, so the UI is laid
    // over the scene.
    EXPECT_EQ(camera->clearFlags, host::CameraClearFlags::Depth);
    // A mask with only bit 5 set: the UI camera draws layer 5 and nothing else, so the canvas has
    // to be on that layer, as checked below.
    EXPECT_EQ(camera->cullingMask.value, 1 << 5);
    EXPECT_EQ(camera->depth, 10);

    UiCanvas* canvas = root->UiCanvas();
    ASSERT_TRUE(canvas->Canvas() && canvas->Scaler());
    EXPECT_EQ(canvas->gameObject()->layer(), 5);
    EXPECT_EQ(canvas->Canvas()->renderMode, host::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->Canvas()->worldCamera.Get(), camera);
    EXPECT_TRUE(canvas->gameObject()->GetComponent<host::GraphicRaycaster>());
    EXPECT_EQ(canvas->Scaler()->referenceResolution, host::Vector2(720, 1280));  // after SetSize
    EXPECT_TRUE(root->UIEventSystem()->EventSystem() && root->UIEventSystem()->InputModule());

    // The layers, siblings in drawing order, each cached by the panel root under its name.
    UiPanel* panelRoot = UiManager::PanelRoot();
    ASSERT_TRUE(panelRoot);
    // The panel root sits on the canvas object itself, which makes the three layers direct
    // children of the canvas.
    EXPECT_EQ(panelRoot->gameObject(), canvas->gameObject());
    ASSERT_TRUE(PanelRoot::WinPanel() && PanelRoot::PopPanel() && PanelRoot::TipsPanel());
    // The accessors return the base type, so the cast is what shows that each layer was made with
    // its own class.
    EXPECT_TRUE(dynamic_cast<WinPanel*>(PanelRoot::WinPanel()));
    EXPECT_TRUE(dynamic_cast<PopPanel*>(PanelRoot::PopPanel()));
    EXPECT_TRUE(dynamic_cast<TipsPanel*>(PanelRoot::TipsPanel()));
    const char* names[] = {"Win", "Pop", "Tips"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(canvas->transform()->GetChild(i)->gameObject()->name(), names[i]);
        EXPECT_TRUE(panelRoot->GetChildPanel(names[i]));
    }
    EXPECT_EQ(PanelRoot::WinPanel()->ParentPanel(), panelRoot);
    // The panel root leaves the canvas's rect to the canvas: it spans the screen.
    Frames(1);
    EXPECT_EQ(host::RectTransform::Of(canvas->gameObject())->rect().size(), host::Vector2(720, 1280));

    // A second request finds the same manager.
    EXPECT_EQ(UiManager::Instance(), manager);
}

TEST_F(UiPanelTest, SetSizeDerivesThePanelSizeAndMatchModeFromTheScreenShape) {
    struct Case {
        int w, h;
        host::Vector2 fixed;
        float match;
        const char* line;
    };
    // In portrait the width stays 720 and the height follows the screen: 720 * 1920 / 1080 = 1280.
    // Otherwise the height is 1280 and the width follows: 1280 * 1920 / 1080 = 2275.6. A square
    // screen counts as landscape. The scaler matches the width at 0 and the height at 1.
    const Case cases[] = {
        {1080, 1920, {720, 1280}, 0, "Portrait adaptive...:(720.0, 1280.0)"},
        {1920, 1080, {1280.0f * 1920.0f / 1080.0f, 1280}, 1, "Landscape adaptive...:(2275.6, 1280.0)"},
        {1080, 1080, {1280, 1280}, 1, "Landscape adaptive...:(1280.0, 1280.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The fixture's own SetSize on a 720 x 1280 screen already logged the same line as the
        // portrait case, so only the increase is compared.
        const int before = log.Count(c.line);
        ASSERT_TRUE(host::Screen::SetResolution(c.w, c.h));
        UiManager::SetSize({720, 1280});
        EXPECT_EQ(UiManager::FixedSize, c.fixed);
        // Size() keeps the design size that was passed in; only FixedSize follows the shape of the
        // screen.
        EXPECT_EQ(UiManager::Size(), host::Vector2(720, 1280));
        EXPECT_EQ(UiManager::Instance()->UiRoot()->UiCanvas()->Scaler()->matchWidthOrHeight, c.match);
        EXPECT_EQ(log.Count(c.line), before + 1);
    }
}

TEST_F(UiPanelTest, InitSetsLandscapeReferenceAndAZeroResolutionLeavesTheScalerAlone) {
    UiCanvas* canvas = UiManager::Instance()->UiRoot()->UiCanvas();
    // A second Init puts the landscape size back over the portrait one chosen by the fixture.
    UiManager::Instance()->Init();
    EXPECT_EQ(UiManager::Size(), host::Vector2(1280, 720));
    EXPECT_EQ(canvas->Scaler()->referenceResolution, host::Vector2(1280, 720));
    // The call returns the canvas even when it ignores the value, so calls can be chained.
    EXPECT_EQ(canvas->SetReferenceResolution({0, 0}), canvas);
    EXPECT_EQ(canvas->Scaler()->referenceResolution, host::Vector2(1280, 720));
    canvas->SetReferenceResolution({720, 1280});
    EXPECT_EQ(canvas->Scaler()->referenceResolution, host::Vector2(720, 1280));
}

TEST_F(UiPanelTest, PanelsOpenOnTheirLayersAndTheSecondOpenComesFromTheCache) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    ASSERT_TRUE(coin);
    coin->Show();
    EXPECT_EQ(coin->gameObject()->name(), "UiTipsCoinPanel");
    EXPECT_EQ(coin->transform()->parent(), Win()->transform());
    EXPECT_EQ(coin->ParentPanel(), Win());
    EXPECT_EQ(coin->ResPath(), kCoinPath);
    EXPECT_EQ(coin->DelayCloseTime(), 60);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), coin);
    // The typed lookup takes the class name as the key, so it works only for panels whose class is
    // named like the last segment of their path.
    EXPECT_EQ(Win()->GetChildPanel<UiTipsCoinPanel>(), coin);

    // Pop and Tips are separate caches: the same path there builds another copy.
    auto* onTips = PanelRoot::TipsPanel()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    ASSERT_TRUE(onTips);
    EXPECT_NE(onTips, coin);
    EXPECT_EQ(onTips->transform()->parent(), PanelRoot::TipsPanel()->transform());
    EXPECT_EQ(PanelRoot::PopPanel()->GetChildPanel("UiTipsCoinPanel"), nullptr);

    // Hidden, then with its close pending: both times the same object, nothing new loaded.
    coin->Hide();
    EXPECT_EQ(Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {}), coin);
    // Close hides the panel at once but leaves it cached until the delay has passed, which is why
    // the next request still finds it.
    coin->Close(false);
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {}), coin);
    EXPECT_EQ(Win()->transform()->childCount(), 1);
    EXPECT_FALSE(coin->gameObject()->activeSelf());  // a cache hit is not shown

    // Shown before the delay expires: the pending close does nothing.
    host::Ref<UiTipsCoinPanel> alive(coin);
    coin->Show();
    // One second more than the delay, so the pending close has come due by the time of the checks.
    Seconds(61);
    ASSERT_TRUE(alive);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), coin);
}

TEST_F(UiPanelTest, AClosedPanelIsDestroyedSixtySecondsLaterAndLeavesTheCache) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    coin->Show();
    // The reference turns false when the panel is destroyed. The raw pointer does not, so it must
    // not be followed after the delay.
    host::Ref<UiTipsCoinPanel> alive(coin);
    coin->Close(false);
    // 59.5 s is just short of the 60 s delay, and the extra second below goes past it, to 60.5 s.
    Seconds(59.5f);
    ASSERT_TRUE(alive);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), coin);
    Seconds(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), nullptr);
    EXPECT_EQ(Win()->GetChildPanel<UiTipsCoinPanel>(), nullptr);
    // The next open builds a new one.
    auto* again = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->gameObject()->activeSelf());
}

TEST_F(UiPanelTest, APanelShownAndHiddenAgainWithoutCloseStillGoesWhenTheOldDelayExpires) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    host::Ref<UiTipsCoinPanel> alive(coin);
    coin->Close(false);
    Seconds(30);
    // Showing the panel does not stop the delay, which still counts from the close at 0 s. What
    // matters is whether the panel is visible when it runs out: shown at 30 s, hidden at 40 s, it
    // is alive at 59.5 s and gone by 60.5 s.
    coin->Show();
    Seconds(10);
    coin->Hide();
    Seconds(19.5f);
    ASSERT_TRUE(alive);
    Seconds(1);
    EXPECT_FALSE(alive);
}

TEST_F(UiPanelTest, AHiddenParentLayerCountsAsHiddenWhenTheDelayExpires) {
    auto* coin = PanelRoot::PopPanel()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    host::Ref<UiTipsCoinPanel> alive(coin);
    coin->Close(false);
    // The panel itself stays switched on from here, so only its hidden layer can make it count as
    // hidden when the delay ends.
    coin->Show();
    PanelRoot::PopPanel()->Hide();  // shown itself, but not active in the hierarchy
    Seconds(61);
    EXPECT_FALSE(alive);
    PanelRoot::PopPanel()->Show();
}

TEST_F(UiPanelTest, CloseImmediateDestroysNowAndTheNextOpenBuildsANewObject) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    host::Ref<UiTipsCoinPanel> alive(coin);
    coin->CloseImmediate(false);
    // The object is hidden and out of the cache at once, but destroyed only in the next frame, so
    // the old pointer may still be used here.
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), nullptr);
    auto* fresh = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    ASSERT_TRUE(fresh);
    // The old object still exists at this point, so the new one cannot have taken its address and
    // the comparison means something.
    EXPECT_NE(fresh, coin);
    Frames(1);
    EXPECT_FALSE(alive);
    // When the old panel is finally destroyed, it must not take the new entry of the same name out
    // of the cache.
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), fresh);
}

TEST_F(UiPanelTest, DestroyingAPanelCancelsEveryPendingCloseOfItsName) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    auto* twin = PanelRoot::PopPanel()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    host::Ref<UiTipsCoinPanel> twinAlive(twin);
    // The twin's close is pending first. Pending closes are found by object name, so two panels of
    // one name on different layers share them.
    twin->Close(false);
    coin->CloseImmediate(false);  // same object name: the twin's close goes with it
    Seconds(61);
    // Without its pending close the twin outlives the delay, but it stays hidden as Close left it.
    EXPECT_TRUE(twinAlive);
    EXPECT_FALSE(twin->gameObject()->activeSelf());
}

TEST_F(UiPanelTest, APathWithoutSlashMakesAnEmptyRectAndNeverLoads) {
    // Without a slash the text serves only as the object's name and cache key, even where a
    // resource of that name exists.
    auto* tips = Win()->NewChildPanel<OtherPanel>("UiTipsPanel", LoadType::Resources, {});
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->gameObject()->name(), "UiTipsPanel");
    EXPECT_TRUE(host::RectTransform::Of(tips->gameObject()));
    EXPECT_EQ(tips->transform()->childCount(), 0);  // Resources/UiTipsPanel was not copied
    // Created at once, so it already has its size and an empty control map.
    EXPECT_EQ(host::RectTransform::Of(tips->gameObject())->sizeDelta(), UiManager::FixedSize);
    EXPECT_TRUE(tips->UIComponents.empty());
}

TEST_F(UiPanelTest, AMissingResourceGivesAnEmptyObjectNamedAfterTheLastSegment) {
    auto* missing = Win()->NewChildPanel<OtherPanel>("UI/Nowhere/UiGonePanel", LoadType::Resources, {});
    // A failed load still returns a panel, so a null check does not reveal it. It shows up when a
    // control is asked for, and the lookup then throws.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->gameObject()->name(), "UiGonePanel");
    EXPECT_EQ(Win()->GetChildPanel("UiGonePanel"), missing);
    EXPECT_THROW(missing->Control<host::Text>("Lab_Coin"), std::out_of_range);
}

TEST_F(UiPanelTest, NamedChildrenAreBoundByTheirPrefix) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    GameObject* o = coin->gameObject();
    // Find returns null for a path that does not exist and the helper follows the result
    // unchecked, so it may be given only children the stored panel has.
    auto child = [&](const char* path) { return o->transform()->Find(path)->gameObject(); };

    // The prefix before the underscore decides what is stored under the full name: a component,
    // the transform or the object itself. The caller must ask for that same type.
    EXPECT_EQ(coin->Control<host::Button>("Btn_Close"), child("Btn_Close")->GetComponent<host::Button>());
    EXPECT_EQ(coin->Control<host::Transform>("Tr_bg"), child("Tr_bg")->transform());
    EXPECT_EQ(coin->Control<GameObject>("Obj_flag"), child("Obj_flag"));  // inactive ones too
    EXPECT_EQ(coin->Control<host::RectTransform>("RectTr_box"), host::RectTransform::Of(child("RectTr_box")));
    EXPECT_EQ(coin->Control<host::Image>("Img_icon"), child("Img_icon")->GetComponent<host::Image>());
    EXPECT_TRUE(coin->Control<host::RawImage>("RawImg_pic"));
    EXPECT_TRUE(coin->Control<host::Toggle>("Tgl_music"));
    EXPECT_TRUE(coin->Control<host::Slider>("Slider_volume"));
    EXPECT_TRUE(coin->Control<host::Scrollbar>("Scrlbar_list"));
    EXPECT_TRUE(coin->Control<host::ScrollRect>("ScrlRect_list"));
    EXPECT_TRUE(coin->Control<host::InputField>("Input_name"));

    // Depth first: the Lab_Coin under Btn_Buy wins over the one under Tr_bg, with a warning.
    ASSERT_TRUE(coin->Control<host::Text>("Lab_Coin"));
    EXPECT_EQ(coin->Control<host::Text>("Lab_Coin")->text, "first");
    EXPECT_EQ(log.Count("UiComponent name is repeat...Lab_Coin"), 1);

    // No button, no prefix, no "_", unknown prefix: nothing registered.
    EXPECT_FALSE(coin->HasControl("Btn_Plain"));
    EXPECT_FALSE(coin->HasControl("Close_Btn"));
    EXPECT_FALSE(coin->HasControl("Lab"));
    EXPECT_FALSE(coin->HasControl("Pic_x"));
    // The twelve controls fetched above and Btn_Buy. The second Lab_Coin adds no entry.
    EXPECT_EQ(coin->UIComponents.size(), 13u);
}

TEST_F(UiPanelTest, ATapReachesThePanelsHandlerWithTheButtonsObject) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    coin->Show();
    Frames(1);
    Tap({360, 640});   // Btn_Close, at the panel's centre
    // Screen y grows upwards, so 300 below the centre is 640 - 300 = 340.
    Tap({360, 340});   // Btn_Buy, 300 below
    Tap({700, 1200});  // nothing there
    EXPECT_EQ(coin->clicked, (std::vector<std::string>{"Btn_Close", "Btn_Buy"}));
    // Every button below the panel is wired, whatever its name binds.
    host::Transform* closeBtn = coin->transform()->Find("Close_Btn");
    // Close_Btn has no entry in the control map, as its name does not start with a known prefix,
    // yet its click must still arrive.
    closeBtn->gameObject()->GetComponent<host::Button>()->Press();
    EXPECT_EQ(coin->clicked.back(), "Close_Btn");
    // A hidden panel hears nothing.
    coin->Hide();
    Tap({360, 640});
    // Btn_Close, Btn_Buy and Close_Btn were recorded before; the tap on the hidden panel adds no
    // fourth.
    EXPECT_EQ(coin->clicked.size(), 3u);
}

TEST_F(UiPanelTest, AButtonInsideANestedComponentIsReportedToBoth) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    GameObject* buy = coin->transform()->Find("Btn_Buy")->gameObject();
    // A nested part made on the same tree after the panel: it wires the buttons below it.
    GameObject* wrapper = GameObject::CreateWithRect("Part", coin->transform());
    // The button must be moved before the part is added, because the part looks for the buttons
    // below it when it is created.
    buy->transform()->SetParent(wrapper->transform(), false);
    struct Part : UiComponent {
        std::vector<std::string> heard;
        void BtnClick(GameObject* btn) override { heard.push_back(btn->name()); }
    };
    auto* part = wrapper->AddComponent<Part>();
    // One press calls two listeners: the panel wired the button at its own creation, and the part
    // added its listener without replacing that one.
    buy->GetComponent<host::Button>()->Press();
    EXPECT_EQ(part->heard, (std::vector<std::string>{"Btn_Buy"}));
    EXPECT_EQ(coin->clicked, (std::vector<std::string>{"Btn_Buy"}));
    EXPECT_TRUE(part->HasControl("Btn_Buy"));
    EXPECT_TRUE(part->HasControl("Lab_Coin"));
}

TEST_F(UiPanelTest, AHandlerThatClosesItsPanelAtOnceIsSafe) {
    struct Closing : UiPanel {
        // Runs inside the button's press, so the panel asks for its own end while its code is
        // still being called. The object goes only in the next frame, after the handler has
        // returned.
        void BtnClick(GameObject*) override { CloseImmediate(false); }
    };
    // The cache key comes from the path and not from the class, so this panel is also found as
    // "UiTipsCoinPanel".
    auto* panel = Win()->NewChildPanel<Closing>(kCoinPath, LoadType::Resources, {});
    host::Ref<Closing> alive(panel);
    panel->transform()->Find("Btn_Close")->gameObject()->GetComponent<host::Button>()->Press();
    Frames(1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), nullptr);
}

TEST_F(UiPanelTest, AnInactiveStoredScreenRunsItsCreationAtTheFirstShow) {
    std::vector<std::string> order;
    g_order = &order;
    // The stored object is inactive, so the request only places and caches it. Its Awake, and with
    // it the mediator, waits for the first Show.
    auto* shop = Win()->NewChildPanel<UiShopPanel>(kShopPath, LoadType::Resources, {std::any(1)});
    ASSERT_TRUE(shop);
    EXPECT_TRUE(order.empty());  // placed, not yet created
    EXPECT_EQ(shop->GetMediator<UiShopMediator>(), nullptr);
    // A later request for another panel changes the arguments the shop will see.
    Win()->NewChildPanel<OtherPanel>("Elsewhere", LoadType::Resources, {std::any(2)});
    shop->Show();
    g_order = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"panel", "mediator"}));
    ASSERT_TRUE(shop->firstArg.has_value());
    // The arguments are not fixed when a panel is requested but read at its creation. The 2 meant
    // for the other panel has replaced the 1 given with the shop's own request.
    EXPECT_EQ(std::any_cast<int>(shop->firstArg), 2);
    EXPECT_EQ(shop->sizeAtCreation, UiManager::FixedSize);
    EXPECT_EQ(shop->ParentPanel(), Win());
    EXPECT_EQ(shop->Control<host::Text>("Lab_Title")->text, "shop");
    UiShopMediator* mediator = shop->GetMediator<UiShopMediator>();
    ASSERT_TRUE(mediator);
    EXPECT_EQ(mediator->Panel(), shop);
    EXPECT_EQ(mediator->seenPanel, shop);
    // Cached: a second open runs nothing again and keeps the first arguments.
    order.clear();
    g_order = &order;
    // A cache hit drops the new arguments: the 3 given here never reaches the shop, which keeps
    // its 2.
    EXPECT_EQ(Win()->NewChildPanel<UiShopPanel>(kShopPath, LoadType::Resources, {std::any(3)}), shop);
    shop->Hide();
    shop->Show();
    g_order = nullptr;
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(std::any_cast<int>(shop->Args()[0]), 2);
}

TEST_F(UiPanelTest, ACachedPanelOfAnotherClassGivesNoneOrABadCast) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    ASSERT_TRUE(coin);
    // The cached panel is of another class, so the typed request returns null instead of building
    // a second one. Callers have to check the result.
    EXPECT_EQ(Win()->NewChildPanel<OtherPanel>(kCoinPath, LoadType::Resources, {}), nullptr);
    // The object carries the name UiShopPanel but the class OtherPanel. The lookup below searches
    // by the first and then casts to the second, which throws where the request above returned
    // null.
    Win()->NewChildPanel<OtherPanel>("UiShopPanel", LoadType::Resources, {});
    EXPECT_THROW(Win()->GetChildPanel<UiShopPanel>(), std::bad_cast);
    EXPECT_EQ(Win()->GetChildPanel<UiTipsCoinPanel>(), coin);
    // The plain request takes whatever is cached.
    EXPECT_EQ(Win()->NewChildPanel(kCoinPath, {}), coin);
}

TEST_F(UiPanelTest, ABundlePanelAnnouncesItsObjectBeforeItsPanelIsTaken) {
    struct Watcher : host::Component {
        std::vector<std::string> seen;
        void OnAdd(GameObject* o) {
            // The suffix records whether the object already has a panel when it is announced. The
            // expected entry has none, so listeners can add their own components first.
            seen.push_back(o->name() + (o->GetComponent<UiPanel>() ? "+panel" : ""));
        }
    };
    GameObject* holder = GameObject::Create("Watcher");
    auto* watcher = holder->AddComponent<Watcher>();
    EventControl::AddListener(watcher, "AddLuaComponent", EventHandler::Bind(watcher, &Watcher::OnAdd));
    std::vector<std::string>& seen = watcher->seen;
    // Nothing is stored under this path, and the request still gives an object with a plain
    // UiPanel, as the exact type check shows.
    UiPanel* panel = Win()->NewChildPanel("UI/NotInABundle/UiBundlePanel", {});
    ASSERT_TRUE(panel);
    EXPECT_EQ(typeid(*panel), typeid(UiPanel));
    EXPECT_EQ(panel->gameObject()->name(), "UiBundlePanel");
    EXPECT_EQ(seen, (std::vector<std::string>{"UiBundlePanel"}));
    EXPECT_EQ(Win()->NewChildPanel("UI/NotInABundle/UiBundlePanel", {}), panel);
    // A cache hit announces nothing, so listeners act once for each object built.
    EXPECT_EQ(seen.size(), 1u);
    // The listener is bound to a component that dies with the test's engine, so it is removed
    // while that component still exists.
    EventControl::RemvoeListener(watcher);
}

TEST_F(UiPanelTest, NewPanelOpensASiblingThroughTheParent) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    // The new panel goes through the cache of the parent, here the Win layer, and becomes a
    // neighbour of the coin panel, not its child.
    UiPanel* sibling = coin->NewPanel("UI/Nowhere/UiNextPanel", {});
    ASSERT_TRUE(sibling);
    EXPECT_EQ(sibling->ParentPanel(), Win());
    EXPECT_EQ(Win()->GetChildPanel("UiNextPanel"), sibling);
    EXPECT_EQ(coin->NewPanel(kCoinPath, {}), coin);  // already in the parent's cache
    // The panel root's parent has no panel.
    EXPECT_EQ(UiManager::PanelRoot()->NewPanel("UI/Nowhere/X", {}), nullptr);
}

TEST_F(UiPanelTest, HideAllChildPanelHidesEveryCachedChild) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    auto* other = Win()->NewChildPanel<OtherPanel>("Other", LoadType::Resources, {});
    Win()->HideAllChildPanel();
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_FALSE(other->gameObject()->activeSelf());
    // Only the cached children are hidden; the layer stays active and can show new panels.
    EXPECT_TRUE(Win()->gameObject()->activeSelf());
    auto cached = Win()->CachedPanels();
    // The cache keeps the order in which the panels were requested, which the two name checks rely
    // on.
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].first, "UiTipsCoinPanel");
    EXPECT_EQ(cached[1].first, "Other");
}

TEST_F(UiPanelTest, APanelDestroyedFromOutsideLeavesTheCacheOnTheNextLookup) {
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    // This goes past Close and CloseImmediate, so the lookup itself has to notice that its entry
    // is dead. The frame below lets the destruction take effect.
    host::Destroy(coin->gameObject());
    Frames(1);
    EXPECT_EQ(Win()->GetChildPanel("UiTipsCoinPanel"), nullptr);
    EXPECT_TRUE(Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {}));
}

TEST_F(UiPanelTest, ScreenAdaptiveTakesThePanelSizeWhenItStarts) {
    host::Screen::SetResolution(1080, 2340);
    UiManager::SetSize({720, 1280});
    GameObject* o = GameObject::CreateWithRect("Bg", Win()->transform());
    o->AddComponent<ScreenAdaptive>();
    Frames(1);
    // The size comes from the screen's shape, not from the design height of 1280: 720 * 2340 /
    // 1080 = 1560. The component sets it when it starts, hence the one frame above.
    EXPECT_EQ(host::RectTransform::Of(o)->sizeDelta(), host::Vector2(720, 1560));
}

TEST_F(UiPanelTest, ThePointerIsOverTheUiOnlyWhereAGraphicTakesHits) {
    // Asked from a frame hook, as gameplay asks it.
    struct Probe : host::Component {
        std::vector<bool> over;
        void Update() override { over.push_back(Utility::IsPointerOver()); }
    };
    auto* coin = Win()->NewChildPanel<UiTipsCoinPanel>(kCoinPath, LoadType::Resources, {});
    coin->Show();
    auto* probe = GameObject::Create("Probe")->AddComponent<Probe>();
    Frames(1);
    input.Play({{0, host::ScriptStep::Action::Down, 0, {360, 640}},
                {1, host::ScriptStep::Action::Up, 0, {360, 640}},
                {2, host::ScriptStep::Action::Down, 0, {700, 1200}},
                {3, host::ScriptStep::Action::Up, 0, {700, 1200}}});
    // Drops the answer from the frame before the script, so that the index in the list equals the
    // frame of the script.
    probe->over.clear();
    Frames(5);
    // The checks below use indexes up to 2, so a shorter list has to end the test here.
    ASSERT_GE(probe->over.size(), 3u);
    EXPECT_TRUE(probe->over[0]);       // on Btn_Close
    EXPECT_FALSE(probe->over[2]);      // on nothing
    // Five frames were run, so this is index 4, the frame after the last release.
    EXPECT_FALSE(probe->over.back());  // no touch, no press
}
