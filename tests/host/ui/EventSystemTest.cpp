/*
 * Drives scripted taps and drags through a UiWorld and checks which objects hear them. A press is
 * resolved by a raycast that orders hits front first and respects masks, groups and raycast flags;
 * the event then climbs from the hit object to a handler. Click counters, EventLog and PassOn make
 * the outcome visible. Input takes effect as frames run, so a test that plays its own script must
 * step frames before it looks at the result.
 */
#include "host/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/Mask.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiWorld.h"

using namespace host;
using uitest::UiWorld;

namespace {

// A button that counts its clicks.
Button* CountingButton(GameObject* o, int* clicks) {
    // The listener keeps the raw pointer, so the counter must stay alive as long as clicks can
    // arrive.
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
}

// Every event an object hears, by name.
struct EventLog : Component,
                  IPointerEnterHandler,
                  IPointerExitHandler,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    std::vector<std::string> heard;
    void OnPointerEnter(PointerEventData&) override { heard.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { heard.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { heard.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { heard.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { heard.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { heard.push_back("begin"); }
    void OnDrag(PointerEventData&) override {
        // Runs of drag events collapse into one entry, so the expected lists do not depend on how
        // many steps a drag takes.
        if (heard.empty() || heard.back() != "drag") heard.push_back("drag");
    }
    void OnEndDrag(PointerEventData&) override { heard.push_back("end"); }
};

// A strip that takes clicks and hands each on to everything under it, as a screen's
// pass-through part does.
struct PassOn : Component, IPointerClickHandler {
    int seen = 0;
    void OnPointerClick(PointerEventData& e) override {
        ++seen;
        auto* system = EventSystem::Current();
        // RaycastAll reports hits the strip itself covers, so the event can be sent to objects a
        // normal click would never reach. It goes out as a submit, which a button answers by
        // running its click listeners.
        for (auto& hit : system->RaycastAll(e.position)) {
            GameObject* o = hit.gameObject.Get();
            // An earlier submit may have destroyed a later hit, so the handle is checked for null.
            // The strip, itself among the hits, is passed over.
            if (!o || o == gameObject()) continue;
            // A new event for each target keeps anything one handler sets on it from reaching the
            // next.
            BaseEventData submit;
            ui::Execute<ISubmitHandler>(o, submit, &ISubmitHandler::OnSubmit);
        }
    }
};

}  // namespace

TEST(EventSystemTest, AClickReachesTheFrontMostButtonOnly) {
    UiWorld ui;
    int back = 0, front = 0;
    CountingButton(ui.Picture("Back", {100, 100, 200, 200}), &back);
    CountingButton(ui.Picture("Front", {150, 150, 200, 200}), &front);  // later sibling: drawn over Back

    // Back spans 100 to 300 and Front 150 to 350 on both axes, so (200, 200) lies in both and
    // (120, 120) in Back alone.
    ui.Tap({200, 200});  // where both overlap
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    ui.Tap({120, 120});  // Back alone
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 1);
    ui.Tap({600, 600});  // nothing
    EXPECT_EQ(back + front, 2);
}

TEST(EventSystemTest, AHigherSortingOrderIsInFrontWhateverTheOrderOfCreation) {
    UiWorld ui;
    GameObject* popup = ui.MakeCanvas("Popup", 5);
    GameObject* later = ui.MakeCanvas("Later", 0);
    int onPopup = 0, onBase = 0, onLater = 0;
    CountingButton(ui.Picture("Base", {0, 0, 300, 300}), &onBase);
    CountingButton(ui.Picture("Pop", {0, 0, 300, 300}, popup), &onPopup);
    CountingButton(ui.Picture("Late", {0, 0, 300, 300}, later), &onLater);

    ui.Tap({50, 50});
    EXPECT_EQ(onPopup, 1);
    EXPECT_EQ(onBase + onLater, 0);
    // With order 5 gone, the remaining canvases tie and creation order decides.
    popup->SetActive(false);
    ui.Tap({50, 50});
    EXPECT_EQ(onLater, 1) << "equal sorting order: the later canvas is in front";
    EXPECT_EQ(onBase, 0);
}

TEST(EventSystemTest, ACanvasGroupThatDoesNotBlockLetsTheClickThrough) {
    UiWorld ui;
    int under = 0;
    CountingButton(ui.Picture("Button", {100, 100, 200, 200}), &under);
    GameObject* cover = ui.Box("Cover", {0, 0, 720, 1280});
    auto* group = cover->AddComponent<CanvasGroup>();
    ui.Picture("Shade", {0, 0, 720, 1280}, cover);

    ui.Tap({150, 150});
    EXPECT_EQ(under, 0) << "a blocking cover takes the tap";
    // The flag sits on Cover but acts on its child Shade, the picture that was taking the tap.
    group->blocksRaycasts = false;
    ui.Tap({150, 150});
    EXPECT_EQ(under, 1);
    // A group that switches interaction off keeps its buttons from clicking.
    auto* buttonGroup = GameObject::Find("Button")->AddComponent<CanvasGroup>();
    buttonGroup->interactable = false;
    ui.Tap({150, 150});
    EXPECT_EQ(under, 1);
}

TEST(EventSystemTest, MasksClipHitsAndHiddenOrSwitchedOffTargetsTakeNone) {
    UiWorld ui;
    GameObject* view = ui.Box("View", {100, 100, 100, 100});
    view->AddComponent<RectMask2D>();
    int clicks = 0;
    GameObject* wide = ui.Picture("Wide", {0, 0, 300, 100}, view);  // reaches out to x = 400
    CountingButton(wide, &clicks);

    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    ui.Tap({350, 150});  // on the button but outside the mask
    EXPECT_EQ(clicks, 1);

    // Each switch is tried alone: the raycast flag is turned back on before the button is made
    // non-interactable, so neither result can hide the other.
    wide->GetComponent<Image>()->raycastTarget = false;
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    wide->GetComponent<Image>()->raycastTarget = true;
    wide->GetComponent<Button>()->SetInteractable(false);
    ui.Tap({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, AClickOnALabelBubblesUpToItsButton) {
    UiWorld ui;
    int clicks = 0;
    GameObject* button = ui.Picture("Button", {100, 100, 200, 80});
    CountingButton(button, &clicks);
    ui.Picture("Icon", {10, 10, 40, 40}, button);

    // Child positions count from the parent's corner, so the icon covers 110 to 150 on screen and
    // (120, 120) hits it before the button.
    ui.Tap({120, 120});  // on the icon, which has no handler of its own
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, AnEventGoesDownUpClickAndDragsStartPastTheThreshold) {
    UiWorld ui;
    GameObject* pad = ui.Picture("Pad", {0, 0, 400, 400});
    auto* log = pad->AddComponent<EventLog>();

    ui.Tap({100, 100});
    EXPECT_EQ(log->heard, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

    log->heard.clear();
    ui.Drag({100, 100}, {104, 100}, 4);  // under the 10-pixel threshold: still a click
    EXPECT_EQ(log->heard, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));

    log->heard.clear();
    // 100 pixels passes the threshold, so begin and drag appear. The pad handles both press and
    // drag, so the click survives, and it comes before the end of the drag.
    ui.Drag({100, 100}, {200, 100}, 5);
    EXPECT_EQ(log->heard,
              (std::vector<std::string>{"enter", "down", "begin", "drag", "up", "click", "end", "exit"}))
        << "a drag that stays on the object that took the press still clicks it";
}

TEST(EventSystemTest, ADragTakenByAScrollViewCancelsTheButtonsClick) {
    UiWorld ui;
    GameObject* view = ui.Picture("View", {0, 0, 400, 400});
    GameObject* content = ui.Box("Content", {0, -800, 400, 1200}, view);  // its top at the view's top
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = RectTransform::Of(content);
    scroll->horizontal = false;
    int clicks = 0;
    CountingButton(ui.Picture("Entry", {0, 800, 400, 100}, content), &clicks);  // the view's lowest 100

    // The drag starts on the entry but is handled by the view above it, and that change of owner
    // cancels the press. The content is 1200 high in a 400 high view, so it has room to follow the
    // finger 200 up, carrying the entry from y 0 to about 200. The 120 frames let the motion
    // settle before the next tap.
    ui.Drag({200, 50}, {200, 250}, 10);
    EXPECT_EQ(clicks, 0);
    ui.Frames(120);
    ui.Tap({200, 50});
    EXPECT_EQ(clicks, 0) << "the list moved: the entry is no longer under the finger";
}

TEST(EventSystemTest, ATapShorterThanAFrameStillClicks) {
    UiWorld ui;
    int clicks = 0;
    CountingButton(ui.Picture("Button", {0, 0, 100, 100}), &clicks);
    // Down and up share time 0 and so fall in the same frame; comparing just the finger's state
    // between frames would miss the press.
    ui.input.Play({{0, ScriptStep::Action::Down, 0, {50, 50}}, {0, ScriptStep::Action::Up, 0, {50, 50}}});
    ui.Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST(EventSystemTest, AClickListenerMayDestroyItsButton) {
    UiWorld ui;
    GameObject* button = ui.Picture("Button", {0, 0, 100, 100});
    auto* b = button->AddComponent<Button>();
    int after = 0;
    // The button dies while its own click is being sent out, so the listener list must outlast it.
    // Neither button nor b may be used after this tap, which is why the check looks the object up
    // by name.
    b->onClick.AddListener([button] { DestroyImmediate(button); });
    b->onClick.AddListener([&after] { ++after; });
    ui.Tap({50, 50});
    EXPECT_EQ(after, 1) << "the other listeners of that click still run";
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
    ui.Tap({50, 50});  // nothing left to hit, nothing touched
}

TEST(EventSystemTest, AnEventTriggerCallsItsCallbacksPerEventKind) {
    UiWorld ui;
    GameObject* picture = ui.Picture("Picture", {0, 0, 200, 200});
    auto* trigger = picture->AddComponent<EventTrigger>();
    int downs = 0, clicks = 0, drags = 0;
    trigger->On(EventTriggerType::PointerDown).AddListener([&](BaseEventData&) { ++downs; });
    trigger->On(EventTriggerType::PointerClick).AddListener([&](BaseEventData&) { ++clicks; });
    trigger->On(EventTriggerType::Drag).AddListener([&](BaseEventData& e) {
        ++drags;
        EXPECT_NE(dynamic_cast<PointerEventData*>(&e), nullptr);
    });
    ui.Tap({50, 50});
    // The drag moves 100 / 5 = 20 pixels a step, past the threshold at once, so all 5 steps count
    // as drags. It also adds a second down and, as it ends on the same picture, a second click.
    ui.Drag({50, 50}, {150, 50}, 5);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(drags, 5);
}

TEST(EventSystemTest, RaycastAllListsEverythingUnderThePointFrontFirst) {
    UiWorld ui;
    ui.Picture("A", {0, 0, 300, 300});
    GameObject* b = ui.Picture("B", {0, 0, 200, 200});
    ui.Picture("C", {0, 0, 100, 100}, b);
    ui.Frames(1);
    std::vector<std::string> names;
    for (auto& hit : ui.events.RaycastAll({50, 50})) names.push_back(hit.gameObject->name());
    // A child is in front of its parent, and a later sibling in front of an earlier one.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_TRUE(ui.events.RaycastAll({NAN, 50}).empty());
}

TEST(EventSystemTest, PressingElsewhereDeselects) {
    UiWorld ui;
    GameObject* button = ui.Picture("Button", {0, 0, 100, 100});
    auto* b = button->AddComponent<Button>();
    ui.Tap({50, 50});
    EXPECT_EQ(ui.events.currentSelectedGameObject(), button);
    EXPECT_EQ(b->currentState(), Selectable::State::Selected);
    // Selection outlasts the release of the first tap. A press on empty space clears it in the
    // event system and in the button's state together.
    ui.Tap({500, 500});
    EXPECT_EQ(ui.events.currentSelectedGameObject(), nullptr);
    EXPECT_EQ(b->currentState(), Selectable::State::Normal);
}

TEST(EventSystemTest, AWidgetCanPassItsClickOnToWhatLiesBehindIt) {
    UiWorld ui;
    int first = 0, second = 0;
    CountingButton(ui.Picture("Btn_A", {0, 0, 200, 200}), &first);
    CountingButton(ui.Picture("Btn_B", {0, 0, 200, 200}), &second);
    auto* strip = ui.Picture("Strip", {0, 0, 720, 200})->AddComponent<PassOn>();
    // Btn_B fully covers Btn_A, so a plain click could reach one of them at most; both counts come
    // from the strip's loop.
    ui.Tap({100, 100});
    EXPECT_EQ(strip->seen, 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}
