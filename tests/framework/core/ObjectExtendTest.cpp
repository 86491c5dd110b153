/*
 * Exercises the ObjectExtend helpers on a running host engine: finding children by name or path,
 * creating and resetting them, timers, small conversions, prefab loading, typed component getters
 * and pointer callbacks. The first fixture gives each test a fresh engine with one root object,
 * and time passes only when a test steps that engine. The second, further down, uses a UI world in
 * which taps and drags are scripted. Several helpers answer bad input with null or an empty child
 * instead of an error, so those cases are checked beside the normal ones.
 */
#include <gtest/gtest.h>

#include "framework/core/ObjectExtend.h"

#include <filesystem>

#include "framework/resources/SAssetBundleManager.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/RectTransform.h"
#include "host/physics/Collider.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace NembraEngine;
using host::GameObject;

namespace {

// Members are built in the order they are declared, so the log capture and the engine exist before
// the root object is created; keep root last.
class ObjectExtendTest : public ::testing::Test {
  protected:
    testsupport::LogCapture log;
    host::Engine engine;
    GameObject* root = GameObject::Create("Panel");
};

// A component type of the test's own, used to see that a child made for a component is named after
// its type and that the type can be looked up by name.
struct Marker : host::Component {
    int value = 0;
};

}  // namespace

TEST_F(ObjectExtendTest, GetChildByNameFindsAGrandchildAndPrefersTheEarlierBranch) {
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject* underA = GameObject::Create("Tr_bg", a->transform());
    GameObject::Create("Tr_bg", b->transform());
    // Both A and B have a Tr_bg below them. The one under A is returned because A is the earlier
    // sibling.
    EXPECT_EQ(ObjectExtend::GetChildByName(root, "Tr_bg"), underA);
    // A path is tried first.
    EXPECT_EQ(ObjectExtend::GetChildByName(root->transform(), "B/Tr_bg"), b->transform()->GetChild(0));
    EXPECT_EQ(ObjectExtend::GetChildByName(root, "Nothing"), nullptr);
    // A direct child wins over a deeper one found earlier in sibling order.
    GameObject* direct = GameObject::Create("Lab_title", root->transform());
    // Added under A, which comes before the direct child in sibling order, so a plain depth-first
    // search would meet this one first.
    GameObject::Create("Lab_title", a->transform());
    EXPECT_EQ(ObjectExtend::GetChildByName(root, "Lab_title"), direct);
}

TEST_F(ObjectExtendTest, CreatedChildrenGetTheDefaultPlacement) {
    GameObject* templ = GameObject::Create("Btn_ok");
    // Position and scale are moved away from the defaults so that the checks below prove a reset;
    // with an untouched template a plain copy would pass as well.
    templ->transform()->SetLocalPosition({5, 6, 7});
    templ->transform()->SetLocalScale({3, 3, 3});
    GameObject* copy = ObjectExtend::CreateLocalChild(root, templ);
    ASSERT_NE(copy, nullptr);
    // The copy carries the template's name unchanged, so a later search by name finds it.
    EXPECT_EQ(copy->name(), "Btn_ok");
    EXPECT_EQ(copy->transform()->parent(), root->transform());
    EXPECT_EQ(copy->transform()->localPosition(), host::Vector3(0, 0, 0));
    EXPECT_EQ(copy->transform()->localScale(), host::Vector3(1, 1, 1));
    // A null template gives no child. The cast gives the null pointer a type to pick the overload
    // by.
    EXPECT_EQ(ObjectExtend::CreateLocalChild(root, static_cast<GameObject*>(nullptr)), nullptr);

    GameObject* empty = ObjectExtend::CreateLocalEmptyChild(root, "Obj_list");
    EXPECT_EQ(empty->name(), "Obj_list");
    Marker* m = ObjectExtend::AddChildComponent<Marker>(root);
    EXPECT_EQ(m->gameObject()->name(), "Marker");
    // The component is looked up by its type name as text, the same name the child was given.
    EXPECT_TRUE(ObjectExtend::IsExistComponent(m->gameObject(), "Marker"));
    EXPECT_FALSE(ObjectExtend::IsExistComponent(empty, "Marker"));
}

TEST_F(ObjectExtendTest, ClearingAndHidingChildren) {
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    ObjectExtend::HideAllChild(root);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    ObjectExtend::ClearAllChild(root);
    // The count is read after one frame has been stepped, so the test does not depend on the
    // children being gone at the moment ClearAllChild returns.
    engine.Step(1.0f / 60);
    EXPECT_EQ(root->transform()->childCount(), 0);

    GameObject* c = GameObject::Create("c", root->transform());
    GameObject::Create("d", root->transform());
    // With c at index 0 and d at 1, moving c to the end makes it index 1 of the two.
    ObjectExtend::SetOverIndex(c);
    EXPECT_EQ(root->transform()->GetChild(1), c->transform());
}

TEST_F(ObjectExtendTest, InvokeFiresOnceAndTakesItsTimerAway) {
    int calls = 0;
    ObjectExtend::Invoke(root, 3, [&] { ++calls; });
    // The two runs fall on either side of the 3 second mark: 2.9 seconds is too early, and 2.9 +
    // 0.2 = 3.1 is past it.
    engine.RunFor(2.9f);
    EXPECT_EQ(calls, 0);
    engine.RunFor(0.2f);
    EXPECT_EQ(calls, 1);
    // The timer is a component on the object itself. It has to be gone after firing, or objects
    // would gather finished timers.
    EXPECT_EQ(root->GetComponent<STimer>(), nullptr);
    std::vector<float> seen;
    ObjectExtend::StartTimer(root, 3, [&](float v) { seen.push_back(v); });
    engine.RunFor(3.0f);
    // Four calls in three seconds: the first, with 3, comes at once and the others follow a second
    // apart down to 0.
    EXPECT_EQ(seen, (std::vector<float>{3, 2, 1, 0}));
    int reps = 0;
    ObjectExtend::InvokeRepeating(root, 0, 1, [&] { ++reps; });
    engine.RunFor(2.5f);
    // With no delay and a period of one second the calls fall at 0, 1 and 2 seconds, so 2.5
    // seconds hold three.
    EXPECT_EQ(reps, 3);
}

TEST_F(ObjectExtendTest, ACountDownWhoseFirstCallDestroysTheObjectReturnsNoTimer) {
    GameObject* doomed = GameObject::Create("Doomed");
    // The Ref turns false when its object is destroyed, so it can be tested afterwards; the raw
    // pointer would be left dangling.
    host::Ref<GameObject> alive(doomed);
    // The first call of a countdown is made inside StartTimer, so the object and its timer are
    // already gone when the function is about to return. It must notice this and return null
    // rather than a pointer to a destroyed timer.
    STimer* timer = ObjectExtend::StartTimer(doomed, 3, [&](float) { host::DestroyImmediate(alive.Get()); });
    EXPECT_EQ(timer, nullptr);
    EXPECT_FALSE(alive);
    // Lets a second pass, so that a timer which had outlived its object would get the chance to
    // run.
    engine.RunFor(1.0f);

    GameObject* kept = GameObject::Create("Kept");
    // Here the object lives on and the callback destroys only the timer component. The result must
    // still be null, so checking that the object exists is not enough.
    STimer* own = ObjectExtend::StartTimer(
        kept, 3, 0.5f, [&](float) { host::DestroyImmediate(kept->GetComponent<STimer>()); });
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(kept->GetComponent<STimer>(), nullptr);
}

TEST_F(ObjectExtendTest, Angle360MapsHeadingsIntoTheFullCircle) {
    struct Case {
        host::Vector3 v;
        float degrees;
    };
    // Angles start at +z and grow towards +x. The direction -x must read 270 and not -90, and the
    // y part is ignored: (1, 5, 1) gives the same 45 degrees as (1, 0, 1).
    const Case cases[] = {
        {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, 270}, {{1, 5, 1}, 45}};
    for (const auto& c : cases) EXPECT_NEAR(ObjectExtend::Angle360(c.v), c.degrees, 1e-3f);
}

TEST_F(ObjectExtendTest, ConvertToColorReadsSixHexDigits) {
    EXPECT_EQ(ObjectExtend::ConvertToColor("00FF00"), (host::Color{0, 1, 0, 1}));
    host::Color orange = ObjectExtend::ConvertToColor("FF8000");
    EXPECT_FLOAT_EQ(orange.r, 1);
    // 80 in hexadecimal is 128, and each channel is divided by 255, which gives about 0.502.
    EXPECT_NEAR(orange.g, 128 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(orange.b, 0);
    // Text that is not hexadecimal yields opaque black and a log line, not an exception.
    EXPECT_EQ(ObjectExtend::ConvertToColor("zz"), (host::Color{0, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("not a hexadecimal colour"));
}

TEST_F(ObjectExtendTest, CreateLocalChildByLoadWithABadPathGivesAnEmptyChildNamedAfterTheLastSegment) {
    struct Case {
        const char* path;
        NembraEngine::LoadType type;
        const char* name;
    };
    // The child's name is what follows the last slash, or the whole path when there is none; a
    // path that ends in a slash leaves nothing for the name. The same path is tried with both load
    // types, as the fallback must not depend on where loading failed.
    for (const Case& c : std::vector<Case>{{"UI/UiMenu/UiMenuPanel", LoadType::Resources, "UiMenuPanel"},
                                           {"UI/UiMenu/UiMenuPanel", LoadType::AssetBundle, "UiMenuPanel"},
                                           {"Plain", LoadType::Resources, "Plain"},
                                           {"Trailing/", LoadType::Resources, ""}}) {
        GameObject* child = ObjectExtend::CreateLocalChildByLoad(root, c.path, c.type);
        // Callers get a usable object even when loading fails, so a null check on the result does
        // not tell them whether the prefab was found.
        ASSERT_NE(child, nullptr) << c.path;
        EXPECT_EQ(child->name(), c.name) << c.path;
        EXPECT_EQ(child->transform()->parent(), root->transform());
        EXPECT_EQ(child->transform()->childCount(), 0);
    }
    // The form without a load type goes to bundles.
    GameObject* child = ObjectExtend::CreateLocalChildByLoad(root, "Prefabs/Hole/Hole_9");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name(), "Hole_9");
    // The bundle name comes from the folders of the path, in lower case and joined by dots:
    // Prefabs/Hole becomes prefabs.hole.ld. The last segment is left out of it.
    EXPECT_TRUE(log.Contains("bundle file is not exist == prefabs.hole.ld"));
    // Unlike CreateLocalChildByLoad, Instantiate makes no empty object for a path that fails to
    // load; it returns null.
    EXPECT_EQ(ObjectExtend::Instantiate("Prefabs/Nothing", LoadType::Resources), nullptr);
    // The bundle loads above left a manager object behind, which is destroyed so that it does not
    // carry over into other tests.
    host::Destroy(SAssetBundleManager::Existing()->gameObject());
}

TEST_F(ObjectExtendTest, CreateLocalChildByLoadCopiesAPrefabThatLoads) {
    // The content root is static and outlasts this test, so it is remembered here and put back in
    // the last line.
    const auto previous = host::Resources::ContentRoot();
    host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "resources_content");
    GameObject* child = ObjectExtend::CreateLocalChildByLoad(root, "Prefabs/Badge", LoadType::Resources);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name(), "Badge");
    EXPECT_EQ(child->transform()->parent(), root->transform());
    EXPECT_EQ(child->transform()->childCount(), 2);  // the copy, not an empty stand-in
    EXPECT_EQ(child->transform()->localPosition(), host::Vector3(0, 0, 0));  // default placement
    GameObject* top = ObjectExtend::Instantiate("Prefabs/Badge", LoadType::Resources);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->transform()->parent(), nullptr);
    // The prefab's own position survives when it is created at the top level, whereas the same
    // prefab added as a child above was reset to zero.
    EXPECT_EQ(top->transform()->localPosition(), host::Vector3(3, 4, 5));
    host::Resources::SetContentRoot(previous);
}

TEST_F(ObjectExtendTest, RectChildrenGetAZeroAnchoredPositionAndSizeDelta) {
    GameObject* ui = ObjectExtend::CreateLocalEmptyRectTransform(root, "RectTr_box");
    ASSERT_NE(ui, nullptr);
    host::RectTransform* rect = ObjectExtend::GetRectTransform(ui);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition(), host::Vector2(0, 0));
    EXPECT_EQ(rect->sizeDelta(), host::Vector2(0, 0));
    EXPECT_EQ(rect->localScale(), host::Vector3(1, 1, 1));
    // Moves every value away from its default, so that the checks after SetDefaultTransform show a
    // real reset of the rect fields and the scale.
    rect->SetAnchoredPosition({5, 6});
    rect->SetSizeDelta({7, 8});
    rect->SetLocalScale({2, 2, 2});
    ObjectExtend::SetDefaultTransform(ui);
    EXPECT_EQ(rect->anchoredPosition(), host::Vector2(0, 0));
    EXPECT_EQ(rect->sizeDelta(), host::Vector2(0, 0));
    EXPECT_EQ(rect->localScale(), host::Vector3(1, 1, 1));
    // The root was made with a plain Create and has an ordinary transform, so there is no rect to
    // return. This is an answer, not an error.
    EXPECT_EQ(ObjectExtend::GetRectTransform(root), nullptr);
    EXPECT_EQ(ObjectExtend::GetRectTransform(static_cast<host::Transform*>(nullptr)), nullptr);
}

TEST_F(ObjectExtendTest, TypedGettersTakeTheComponentOfTheChildFoundByName) {
    // The label sits one level down, under Tr_top, so a getter that looked only at direct children
    // would miss it.
    GameObject* lab =
        GameObject::CreateWithRect("Lab_title", GameObject::Create("Tr_top", root->transform())->transform());
    host::Text* text = lab->AddComponent<host::Text>();
    GameObject* img = GameObject::CreateWithRect("Img_icon", root->transform());
    host::Image* image = img->AddComponent<host::Image>();
    GameObject* box = GameObject::Create("Box", root->transform());
    host::BoxCollider* collider = box->AddComponent<host::BoxCollider>();
    EXPECT_EQ(ObjectExtend::GetTextByName(root, "Lab_title"), text);
    // The same label reached by its path and from a Transform: the getters accept either kind of
    // start and either form of name.
    EXPECT_EQ(ObjectExtend::GetTextByName(root->transform(), "Tr_top/Lab_title"), text);
    EXPECT_EQ(ObjectExtend::GetImageByName(root, "Img_icon"), image);
    EXPECT_EQ(ObjectExtend::GetImageByName(root->transform(), "Lab_title"), nullptr);  // no image there
    EXPECT_EQ(ObjectExtend::GetTextByName(root, "Nothing"), nullptr);
    EXPECT_EQ(ObjectExtend::GetTextByName(static_cast<GameObject*>(nullptr), "Lab_title"), nullptr);
    EXPECT_EQ(ObjectExtend::GetBoxColliderByName(root->transform(), "Box"), collider);
    // This form takes the component from the given transform itself and does not search: the root
    // has a Box below it with a collider, yet the next check expects null for the root.
    EXPECT_EQ(ObjectExtend::GetBoxCollider(box->transform()), collider);
    EXPECT_EQ(ObjectExtend::GetBoxCollider(root->transform()), nullptr);
}

// --- the UI getters and the input wiring, on the host's UI with scripted taps and drags ---

#include "framework/core/EventTriggerListener.h"
#include "host/ui/InputField.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiWorld.h"

namespace {

// Gives each test its own UI world, whose frames, taps and drags are driven by the test, so input
// arrives at known points.
class ObjectExtendUiTest : public ::testing::Test {
  protected:
    testsupport::LogCapture log;
    uitest::UiWorld ui;
};

}  // namespace

TEST_F(ObjectExtendUiTest, TypedGettersFindTheChildThenItsWidget) {
    GameObject* panel = ui.Box("Panel", {0, 0, 720, 1280});
    // The widgets hang below this row and not directly below the panel, so each getter has to go
    // down a level to find its child by name.
    GameObject* row = ui.Box("Row", {0, 0, 10, 10}, panel);
    auto* raw = ui.Box("RawImg_a", {0, 0, 10, 10}, row)->AddComponent<host::RawImage>();
    auto* btn = ui.Box("Btn_a", {0, 0, 10, 10}, row)->AddComponent<host::Button>();
    auto* tgl = ui.Box("Tgl_a", {0, 0, 10, 10}, row)->AddComponent<host::Toggle>();
    auto* sld = ui.Box("Slider_a", {0, 0, 10, 10}, row)->AddComponent<host::Slider>();
    auto* bar = ui.Box("Scrlbar_a", {0, 0, 10, 10}, row)->AddComponent<host::Scrollbar>();
    auto* input = ui.Box("Input_a", {0, 0, 10, 10}, row)->AddComponent<host::InputField>();
    auto* scroll = ui.Box("ScrlRect_a", {0, 0, 10, 10}, row)->AddComponent<host::ScrollRect>();
    EXPECT_EQ(ObjectExtend::GetRawImageByName(panel, "RawImg_a"), raw);
    EXPECT_EQ(ObjectExtend::GetButtonByName(panel->transform(), "Row/Btn_a"), btn);
    EXPECT_EQ(ObjectExtend::GetToggleByName(panel, "Tgl_a"), tgl);
    EXPECT_EQ(ObjectExtend::GetSliderByName(panel->transform(), "Slider_a"), sld);
    EXPECT_EQ(ObjectExtend::GetScrollbarByName(panel, "Scrlbar_a"), bar);
    EXPECT_EQ(ObjectExtend::GetInputFieldByName(panel, "Input_a"), input);
    EXPECT_EQ(ObjectExtend::GetScrollRectByName(panel->transform(), "ScrlRect_a"), scroll);
    // The child without that widget, a missing child, no start: none.
    EXPECT_EQ(ObjectExtend::GetToggleByName(panel, "Btn_a"), nullptr);
    EXPECT_EQ(ObjectExtend::GetSliderByName(panel, "Slider_missing"), nullptr);
    EXPECT_EQ(ObjectExtend::GetButtonByName(static_cast<GameObject*>(nullptr), "Btn_a"), nullptr);
    EXPECT_EQ(ObjectExtend::GetScrollRectByName(static_cast<host::Transform*>(nullptr), "x"), nullptr);
}

TEST_F(ObjectExtendUiTest, SetBtnOnClickListenerWiresEveryButtonOnceInDepthFirstSiblingOrder) {
    GameObject* top = ui.Picture("Top", {0, 0, 50, 50});
    GameObject* a = ui.Picture("A", {100, 0, 50, 50}, top);
    GameObject* a1 = ui.Picture("A1", {100, 100, 50, 50}, a);
    // Has no button of its own but a child that has one, so the walk must go on through objects
    // without a button.
    GameObject* plain = ui.Box("Plain", {0, 0, 1, 1}, top);
    GameObject* b = ui.Picture("B", {300, 0, 50, 50}, top);
    GameObject* deep = ui.Picture("Deep", {300, 300, 50, 50}, plain);
    for (GameObject* o : {top, a, a1, b, deep}) o->AddComponent<host::Button>();

    std::vector<std::string> wired;
    const std::vector<GameObject*> visited =
        ObjectExtend::SetBtnOnClickListener(top, [&](GameObject* o) { wired.push_back(o->name()); });
    // Each child before its own subtree, children in sibling order: not breadth first.
    EXPECT_EQ(visited, (std::vector<GameObject*>{top, a, a1, deep, b}));
    // The top itself, buttons below a plain object and nested ones are all wired.
    for (GameObject* o : {top, a, a1, b, deep}) o->GetComponent<host::Button>()->Press();
    // The entries follow the order of the presses in the loop, with B before Deep, and not the
    // order in which the buttons were wired.
    EXPECT_EQ(wired, (std::vector<std::string>{"Top", "A", "A1", "B", "Deep"}));
    std::vector<int> ids;
    for (GameObject* o : {top, a, a1, deep, b}) {
        // Adds an empty listener just to learn its id, which shows how many were added before it.
        // It stays on the button and is counted again at the end of the test.
        ids.push_back(o->GetComponent<host::Button>()->onClick.AddListener([] {}));
    }
    // Ids count per button: the next one is 2 on each, so each was wired exactly once.
    for (int id : ids) EXPECT_EQ(id, 2);

    // A real tap on A1 reaches the action with A1's object.
    wired.clear();
    ui.Frames(1);
    // The tap hits the middle of the 50 by 50 picture: 100 + 100 + 25 = 225 across and 0 + 100 +
    // 25 = 125 down.
    ui.Tap({225, 125});  // A1: at (100, 100) inside A, which sits at (100, 0)
    EXPECT_EQ(wired, (std::vector<std::string>{"A1"}));

    // No action or no object: nothing is wired.
    EXPECT_TRUE(ObjectExtend::SetBtnOnClickListener(top, nullptr).empty());
    EXPECT_TRUE(
        ObjectExtend::SetBtnOnClickListener(nullptr, [&](GameObject*) { wired.push_back("x"); }).empty());
    // One listener from the wiring and one from the id check make two, so neither refused call
    // added anything.
    EXPECT_EQ(top->GetComponent<host::Button>()->onClick.listenerCount(), 2u);
}

TEST_F(ObjectExtendUiTest, PointerCallbacksArriveThroughTheListenerAndReplaceEachOther) {
    GameObject* pic = ui.Picture("Pic", {100, 100, 200, 200});
    std::vector<std::string> heard;
    ObjectExtend::OnClick(pic, [&](GameObject* o) { heard.push_back("old click " + o->name()); });
    // Replaces the first click callback instead of joining it, so "old click" must not turn up
    // among the entries heard.
    ObjectExtend::OnClick(pic, [&](GameObject* o) { heard.push_back("click " + o->name()); });
    ObjectExtend::OnDown(pic, [&](GameObject*) { heard.push_back("down"); });
    ObjectExtend::OnUp(pic, [&](GameObject*) { heard.push_back("up"); });
    ObjectExtend::OnEnter(pic, [&](GameObject*) { heard.push_back("enter"); });
    ObjectExtend::OnExit(pic, [&](GameObject*) { heard.push_back("exit"); });
    ObjectExtend::OnClick(pic, nullptr);  // no action: the click callback stays
    // All the callbacks are kept in one EventTriggerListener, which the first call adds and later
    // calls reuse.
    EXPECT_EQ(pic->GetComponents<EventTriggerListener>().size(), 1u);

    ui.Tap({150, 150});
    // One tap gives the whole sequence in this order, with the click after the release and the
    // exit last.
    EXPECT_EQ(heard, (std::vector<std::string>{"enter", "down", "up", "click Pic", "exit"}));
}

TEST_F(ObjectExtendUiTest, OnDragReceivesThePointersMovement) {
    GameObject* pic = ui.Picture("Pic", {100, 100, 400, 400});
    host::Vector2 total{0, 0};
    int calls = 0;
    ObjectExtend::OnDrag(pic, [&](host::Vector2 delta) {
        total += delta;
        ++calls;
    });
    // The pointer moves by 200 across and 100 down in ten steps, so each step is twice as wide as
    // it is high.
    ui.Drag({150, 150}, {350, 250}, 10);
    EXPECT_GT(calls, 1);
    // Every step after the drag began: together they reach the end point (minus the steps
    // before the threshold was passed, which go to the begin-drag).
    EXPECT_GT(total.x, 0);
    // The exact sum depends on how many steps went by before the drag began, but each step keeps
    // the ratio of two to one, so the sum does too.
    EXPECT_NEAR(total.y, total.x / 2, 0.01f);
    EXPECT_LE(total.x, 200.0f);
}

TEST_F(ObjectExtendUiTest, ACallbackThatDestroysItsObjectIsSafe) {
    GameObject* pic = ui.Picture("Pic", {100, 100, 200, 200});
    int clicks = 0;
    // Destroyed at once, in the middle of the press, so the release that follows in the same tap
    // finds no object to click.
    ObjectExtend::OnDown(pic, [&](GameObject* o) { host::DestroyImmediate(o); });
    ObjectExtend::OnClick(pic, [&](GameObject*) { ++clicks; });
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ObjectExtendUiTest, GetPreferredWidthAsksTheLabelsOwnSettings) {
    // Without a label the width is 0, so callers need not check for null first.
    EXPECT_EQ(ObjectExtend::GetPreferredWidth(nullptr), 0);
    auto* lab = ui.Box("Lab_a", {0, 0, 10, 10})->AddComponent<host::Text>();
    lab->text = "";
    // Compared with the label's own answer and not with a number, so the test does not depend on
    // font metrics.
    EXPECT_EQ(ObjectExtend::GetPreferredWidth(lab), lab->preferredWidth());
}
