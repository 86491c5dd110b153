// The framework's pass-through strip: a tap on it reaches every UI object under it too.
#include "framework/ui/SUiPassEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/Selectable.h"
#include "host/ui/UiWorld.h"

using host::GameObject;

namespace {

// What an object under the strip hears.
struct Heard : host::Component,
               host::IPointerDownHandler,
               host::IPointerUpHandler,
               host::IPointerClickHandler,
               host::ISubmitHandler,
               host::IDragHandler {
    std::vector<std::string> log;
    void OnPointerDown(host::PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(host::PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(host::PointerEventData&) override { log.push_back("click"); }
    void OnSubmit(host::BaseEventData&) override { log.push_back("submit"); }
    // A drag is reported again for each move, so a run of reports is logged as one entry. The
    // check for an empty log must come first, because back() needs an element.
    void OnDrag(host::PointerEventData&) override {
        if (log.empty() || log.back() != "drag") log.push_back("drag");
    }
};

}  // namespace

TEST(SUiPassEventTest, ATapOnTheStripReachesEveryObjectBehindIt) {
    uitest::UiWorld ui;
    auto* back = ui.Picture("Back", {0, 0, 400, 400})->AddComponent<Heard>();
    auto* middle = ui.Picture("Middle", {50, 50, 300, 300})->AddComponent<Heard>();
    // The strip is made last, over the other two, and the tap at (100, 100) falls inside all three
    // rectangles.
    GameObject* strip = ui.Picture("Strip", {0, 0, 720, 600});
    auto* own = strip->AddComponent<Heard>();
    strip->AddComponent<NembraEngine::SUiPassEvent>();

    ui.Tap({100, 100});
    // Objects behind the strip get a submit between the up and the click. That entry marks events
    // passed on by the strip, since the strip's own log below has none.
    const std::vector<std::string> expected{"down", "up", "submit", "click"};
    EXPECT_EQ(middle->log, expected);
    EXPECT_EQ(back->log, expected);
    // The strip itself hears its own events once, from the event system.
    EXPECT_EQ(own->log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST(SUiPassEventTest, ButtonsBehindBothHearTheClick) {
    uitest::UiWorld ui;
    int first = 0, second = 0;
    // Both buttons have the same rectangle and both lie under the strip, so each counter depends
    // on the strip passing the tap on.
    ui.Picture("First", {0, 0, 400, 400})->AddComponent<host::Button>()->onClick.AddListener([&] {
        ++first;
    });
    ui.Picture("Second", {0, 0, 400, 400})->AddComponent<host::Button>()->onClick.AddListener([&] {
        ++second;
    });
    ui.Picture("Strip", {0, 0, 720, 600})->AddComponent<NembraEngine::SUiPassEvent>();
    ui.Tap({100, 100});
    // One tap presses each button behind once, not once for the submit and again for the click.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(SUiPassEventTest, DragsAreNotHandledByTheStrip) {
    uitest::UiWorld ui;
    GameObject* panel = ui.Box("Panel", {0, 0, 720, 1280});
    auto* parent = panel->AddComponent<Heard>();
    // The strip is a child of the panel here, not just in front of it: bubbling follows the parent
    // chain, so a mere neighbour behind the strip would not get the drag.
    ui.Picture("Strip", {0, 0, 720, 600}, panel)->AddComponent<NembraEngine::SUiPassEvent>();
    ui.Drag({100, 100}, {300, 100}, 10);
    // The drag bubbles up to the parent that handles it.
    EXPECT_NE(std::find(parent->log.begin(), parent->log.end(), "drag"), parent->log.end());
}

TEST(SUiPassEventTest, AReceiverThatDestroysAnotherIsSafe) {
    uitest::UiWorld ui;
    GameObject* victim = ui.Picture("Victim", {0, 0, 400, 400});
    auto* killer = ui.Picture("Killer", {0, 0, 400, 400});
    // Kill acts on the down event, the first of the tap, so the up, submit and click that follow
    // must cope with a receiver that is already gone.
    struct Kill : host::Component, host::IPointerDownHandler {
        host::Ref<GameObject> target;
        void OnPointerDown(host::PointerEventData&) override {
            // The reference turns false once its object is destroyed, which keeps a repeated down
            // from destroying it twice. DestroyImmediate takes effect during the call, while the
            // strip is still handing out the tap.
            if (target) host::DestroyImmediate(target.Get());
        }
    };
    killer->AddComponent<Kill>()->target = victim;
    // Heard makes the victim a receiver too, so it is in line for the very events during which it
    // disappears.
    victim->AddComponent<Heard>();
    ui.Picture("Strip", {0, 0, 720, 600})->AddComponent<NembraEngine::SUiPassEvent>();
    ui.Tap({100, 100});
    // The killer outlives the tap and can still be asked; its reference to the victim must no
    // longer lead to an object.
    EXPECT_FALSE(host::Ref<GameObject>(killer->GetComponent<Kill>()->target.Get()));
}
