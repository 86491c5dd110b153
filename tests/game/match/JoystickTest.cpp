/*
 * Drives the joystick through the engine with simulated fingers, mouse, keys and a stick, and
 * checks what it reports and where its base and knob end up. A test builds the small canvas tree,
 * feeds input, then steps frames; the reports arrive during those steps and are collected by the
 * fixture. The event for moves and the screen size are shared by the whole process, so the fixture
 * sets them before each test and puts them back afterwards. The last parts of the chain are
 * covered too: the subscriber list by itself, reading the fields from JSON, and real SDL events
 * going through a window.
 */
#include "game/match/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/match/ControlComponents.h"
#include "host/content/ComponentRegistry.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/platform/Json.h"
#include "host/platform/Screen.h"
#include "host/platform/Window.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "support/LogCapture.h"

using Gulpan::Joystick;
using Gulpan::JoystickData;
using Gulpan::JoystickEvent;
using host::Vector2;
using host::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;

// A HUD-like tree: a canvas scaled from 720 x 1280, the joystick's base with its image and
// the knob below it. The base rests at (360, 300) in screen pixels.
class JoystickTest : public ::testing::Test {
  protected:
    // At 720 x 1280 a canvas unit is one pixel, so the tests can use pixel offsets as canvas
    // units. OnTouchMove is static and is cleared first, so that only this fixture listens. The
    // subscriber stores a copy of each report, which later frames cannot change.
    void SetUp() override {
        host::Screen::SetResolution(720, 1280);
        Joystick::OnTouchMove.Clear();
        Joystick::OnTouchMove.Add([this](JoystickData& d) { reports.push_back(d); });
    }
    // The subscriber captures this fixture, so it must be gone before the fixture is destroyed.
    // The size is put back because one test doubles it.
    void TearDown() override {
        Joystick::OnTouchMove.Clear();
        host::Screen::SetResolution(720, 1280);
    }

    // Builds the tree; change the joystick's settings in configure, before it starts.
    template <class F>
    void Build(F&& configure) {
        host::GameObject* canvasObject = host::GameObject::Create("Canvas");
        canvasObject->AddComponent<host::Canvas>();
        canvasObject->AddComponent<host::CanvasScaler>();
        host::GameObject* base = host::GameObject::Create("Joystick", canvasObject->transform());
        base->transform()->SetPosition({360, 300, 0});
        baseImage = base->AddComponent<host::Image>();
        host::GameObject* knobObject = host::GameObject::Create("Knob", base->transform());
        knobImage = knobObject->AddComponent<host::Image>();
        knob = knobObject->transform();
        joy = base->AddComponent<Joystick>();
        joy->joystick = knob;
        configure(*joy);
        // The joystick must have its knob and settings by now: the step that starts it also
        // converts touchArea and applies the visibility.
        engine.Step(kFrame);  // starts
    }
    void Build() {
        Build([](Joystick&) {});
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // On an unlocked joystick a drag that starts inside the area gives one report per move frame.
    // With frames = 4 there are six steps and four reports, since the finger is on the centre when
    // it goes down and the lift reports nothing.
    void Drag(Vector2 from, Vector2 to, int frames) {
        input.Play(host::DragScript(from, to, frames));
        Frames(frames + 2);  // down, the moves, the lift
    }
    Vector3 BasePosition() const { return joy->transform()->position(); }

    host::Engine engine;
    // Declared after engine because its initialiser uses engine; the two must keep this order.
    host::InputSystem& input = engine.AddSubsystem<host::InputSystem>();
    std::vector<JoystickData> reports;
    Joystick* joy = nullptr;
    host::Transform* knob = nullptr;
    host::Image* baseImage = nullptr;
    host::Image* knobImage = nullptr;
};

TEST_F(JoystickTest, AFingerDownMovesTheBaseThereAndADragReportsItsDirection) {
    int downs = 0, ups = 0;
    Build();
    joy->OnTouchDown.Add([&] { ++downs; });
    joy->OnTouchUp.Add([&] { ++ups; });

    // The touch point becomes the centre, so the offset on this frame is zero and only OnTouchDown
    // fires.
    input.TouchDown(0, {100, 200});
    Frames(1);
    EXPECT_EQ(BasePosition(), Vector3(100, 200, 0)) << "the base jumps to the finger";
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(reports.empty()) << "the finger rests on the centre";
    EXPECT_TRUE(joy->isOnArea);

    // The finger is now (30, 40) from its start, a length of 50, which over the radius of 200
    // gives a power of 0.25. It moves on the first of the two frames and rests on the second, yet
    // both report.
    input.TouchMove(0, {130, 240});
    Frames(2);
    ASSERT_EQ(reports.size(), 2u) << "one report every frame the finger is off-centre, moving or not";
    EXPECT_NEAR(reports[0].radians, std::atan2(40.0f, 30.0f), 1e-6f);
    EXPECT_NEAR(reports[0].power, 50.0f / 200.0f, 1e-6f);
    EXPECT_TRUE(joy->isDragged);
    EXPECT_NEAR(knob->localPosition().x, 30, 1e-4f);
    EXPECT_NEAR(knob->localPosition().y, 40, 1e-4f);

    // The finger lifts while still off-centre, so a report here would show up in the count below.
    input.TouchUp(0, {130, 240});
    Frames(1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0)) << "the base goes back to its rest";
    EXPECT_EQ(knob->localPosition(), Vector3(0));
    EXPECT_FALSE(joy->isOnArea);
    EXPECT_FALSE(joy->isDragged);
    Frames(3);
    EXPECT_EQ(reports.size(), 2u) << "nothing on the release frame and after it";
}

TEST_F(JoystickTest, ATouchOutsideTheAreaDoesNothingUntilLiftedAndPutDownInside) {
    int downs = 0;
    // The area is in fractions of the screen: the full width and the lower half, up to y = 640 of
    // 1280. The first drag goes down at y = 1000, outside it.
    Build([](Joystick& j) { j.touchArea = {0, 0, 1, 0.5f}; });
    joy->OnTouchDown.Add([&] { ++downs; });

    // Goes down in the top half, then slides into the area without lifting.
    Drag({360, 1000}, {200, 100}, 10);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0));
    EXPECT_EQ(knob->localPosition(), Vector3(0));

    // A new touch that begins inside works at once, with one report for each of the four move
    // frames.
    Drag({200, 100}, {200, 180}, 4);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(reports.size(), 4u);
}

TEST_F(JoystickTest, AFingerWithinTheDeadZoneOfItsStartReportsNothing) {
    Build();
    input.TouchDown(0, {300, 300});
    Frames(1);
    // An offset of 0.005 is under the 0.01 limit, and staying there for five frames does not add
    // up to a drag.
    input.TouchMove(0, {300.005f, 300});
    Frames(5);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(joy->isDragged);
    EXPECT_EQ(knob->localPosition(), Vector3(0));

    // The distance is measured from where the finger went down, so this is 0.02 and not the 0.015
    // since the last move.
    input.TouchMove(0, {300.02f, 300});
    Frames(1);
    ASSERT_EQ(reports.size(), 1u) << "just past 0.01 canvas units it steers";
    EXPECT_NEAR(reports[0].radians, 0, 1e-4f);
}

TEST_F(JoystickTest, TheDirectionDoesNotDependOnTheDragLengthAndTheKnobStopsAtItsRadius) {
    Build();
    struct Case {
        Vector2 offset;
        float radians, angle, angle360, power;
        Vector3 knob;
    };
    // Power is the length over 200, capped at 1: 10 gives 0.05, while 500 gives 1 and leaves the
    // knob at 200. The angle runs from -180 to 180, and angle360 adds 360 to the negative ones, so
    // -135 becomes 225. The last case has a length of about 42.4, hence a power of about 0.212.
    const Case cases[] = {
        {{0, 10}, kPi / 2, 90, 90, 0.05f, {0, 10, 0}},
        {{0, 500}, kPi / 2, 90, 90, 1, {0, 200, 0}},
        {{10, 0}, 0, 0, 0, 0.05f, {10, 0, 0}},
        {{-40, 0}, kPi, 180, 180, 0.2f, {-40, 0, 0}},
        {{0, -300}, -kPi / 2, -90, 270, 1, {0, -200, 0}},
        {{-30, -30}, -3 * kPi / 4, -135, 225, std::sqrt(1800.0f) / 200, {-30, -30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        reports.clear();
        // From here the longest offsets, 500 up and 300 down, still end on the screen.
        const Vector2 start{360, 600};
        Drag(start, start + c.offset, 3);
        ASSERT_FALSE(reports.empty());
        // The last report belongs to the final move frame, when the finger has reached the full
        // offset.
        const JoystickData& d = reports.back();
        EXPECT_NEAR(d.radians, c.radians, 1e-5f);
        EXPECT_NEAR(d.angle, c.angle, 1e-3f);
        EXPECT_NEAR(d.angle360, c.angle360, 1e-3f);
        EXPECT_NEAR(d.power, c.power, 1e-5f);
        EXPECT_NEAR(d.angle, d.radians * 57.29578f, 1e-4f);
        EXPECT_EQ(knob->localPosition(), Vector3(0)) << "back at rest after the lift";
    }
    // Where the knob stood on the last drag frame.
    reports.clear();
    // Drag ends with a lift, which resets the knob, so this time the finger stays down: 500 up is
    // held at 200.
    input.TouchDown(0, {360, 600});
    Frames(1);
    input.TouchMove(0, {360, 1100});
    Frames(1);
    EXPECT_NEAR(knob->localPosition().y, 200, 1e-4f);
    EXPECT_NEAR(knob->localPosition().x, 0, 1e-4f);
}

TEST_F(JoystickTest, ALockedJoystickMeasuresFromTheKnobsRestAndItsBaseStays) {
    Build([](Joystick& j) { j.locked = true; });
    // Down far from the knob, which rests at the base's (360, 300).
    input.TouchDown(0, {500, 600});
    Frames(1);
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0));
    ASSERT_EQ(reports.size(), 1u) << "away from the knob's rest already on the frame it goes down";
    // The offset runs from the rest at (360, 300) to the finger at (500, 600), so it is (140, 300)
    // before the finger has moved at all.
    EXPECT_NEAR(reports[0].radians, std::atan2(300.0f, 140.0f), 1e-5f);
    EXPECT_EQ(joy->touchOrigin, Vector3(360, 300, 0));

    input.TouchUp(0, {500, 600});
    Frames(1);
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0));
    EXPECT_EQ(knob->localPosition(), Vector3(0));

    // A locked base stays wherever the layout puts it, also when the finger lifts.
    joy->transform()->SetPosition({200, 250, 0});
    // Had the lift put back the position from the start, the base would be at (360, 300) again.
    Drag({500, 600}, {520, 600}, 2);
    EXPECT_EQ(BasePosition(), Vector3(200, 250, 0));
    EXPECT_EQ(knob->localPosition(), Vector3(0));
}

TEST_F(JoystickTest, AnAreaInCanvasUnitsBecomesFractionsReachingToTheFarEdges) {
    // Twice the reference size: a canvas unit is two pixels.
    host::Screen::SetResolution(1440, 2560);
    // Each value is divided by the canvas size in units: 360 / 720 and 640 / 1280 give 0.5, and
    // 720 / 720 and 1280 / 1280 give 1.
    Build([](Joystick& j) { j.touchArea = {360, 640, 720, 1280}; });
    EXPECT_FLOAT_EQ(joy->scaleFactor, 2);
    EXPECT_EQ(joy->touchArea, (host::Rect{0.5f, 0.5f, 1, 1}));

    // The area's corner is at pixel (720, 1280), so x = 700 misses it although y is well inside.
    // The next drag, at (800, 1300), is past the corner both ways.
    Drag({700, 2000}, {700, 2100}, 3);
    EXPECT_TRUE(reports.empty()) << "left of the area's corner";
    Drag({800, 1300}, {800, 1320}, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].power, 10.0f / 200.0f, 1e-6f) << "20 pixels are 10 canvas units";
}

TEST_F(JoystickTest, TheMouseSteersLikeAFinger) {
    Build();
    // With the left button held, 60 pixels straight up is a direction of 90 degrees.
    input.MouseDown(host::MouseButton::Left, {200, 200});
    Frames(1);
    input.MouseMove({200, 260});
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NEAR(reports[0].angle360, 90, 1e-3f);
}

TEST_F(JoystickTest, SwitchingTheJoystickOffPutsItBackAtRestAndStopsReports) {
    Build();
    input.TouchDown(0, {100, 100});
    Frames(1);
    input.TouchMove(0, {100, 150});
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_NE(BasePosition(), Vector3(360, 300, 0));

    // The reset happens inside the call: no frame is stepped before the checks.
    joy->SetJoystickEnabled(false);
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0));
    EXPECT_EQ(knob->localPosition(), Vector3(0));
    EXPECT_FALSE(joy->isOnArea);
    EXPECT_TRUE(joy->enabled()) << "the component itself stays on";
    input.TouchMove(0, {100, 250});
    Frames(3);
    EXPECT_EQ(reports.size(), 1u);

    // On again while the finger is still down: it counts only from a new touch.
    joy->SetJoystickEnabled(true);
    // The finger is still far from its old start, so a resumed touch would report on both frames.
    Frames(2);
    EXPECT_EQ(reports.size(), 1u);

    input.TouchUp(0, {100, 250});
    Frames(1);
    input.TouchDown(0, {100, 100});
    Frames(1);
    input.TouchMove(0, {100, 150});
    Frames(1);
    EXPECT_EQ(reports.size(), 2u);
    // The component switched off resets it too.
    joy->SetEnabled(false);
    // Here too the base is back with no frame in between, though the finger is still down.
    EXPECT_EQ(BasePosition(), Vector3(360, 300, 0));
    EXPECT_FALSE(joy->isDragged);
}

TEST_F(JoystickTest, VisibleShowsAndHidesTheImagesOnceStarted) {
    // Called from configure, before the joystick has started, so the value has to be kept until
    // the start. After that SetVisible changes the images at once, as the later checks need no
    // frame.
    Build([](Joystick& j) { j.SetVisible(false); });
    EXPECT_FALSE(baseImage->enabled()) << "applied at the start";
    EXPECT_FALSE(knobImage->enabled());
    joy->SetVisible(true);
    EXPECT_TRUE(baseImage->enabled());
    EXPECT_TRUE(knobImage->enabled());
    EXPECT_TRUE(joy->visible());
}

TEST_F(JoystickTest, ASubscriberThatDestroysTheJoystickDuringATouchIsSafe) {
    Build();
    // The object goes away in the middle of the joystick's own call, with the move and the lift
    // already fed in. After the event returns the joystick must not touch its members or report,
    // and the test must not use joy again.
    joy->OnTouchDown.Add([this] { host::DestroyImmediate(joy->gameObject()); });
    input.TouchDown(0, {100, 100});
    input.TouchMove(0, {100, 150});
    input.TouchUp(0, {100, 150});
    Frames(3);
    EXPECT_TRUE(reports.empty());
}

TEST(JoystickEventTest, SubscribersRunInOrderAndMayAddOrClearDuringACall) {
    JoystickEvent<int&> event;
    std::vector<std::string> calls;
    // Called with 7, this one records "first 7" and adds a subscriber. The second raises the value
    // to 8 and clears the list, so neither the third nor the added one gets a turn.
    event.Add([&](int& v) {
        calls.push_back("first " + std::to_string(v));
        event.Add([&](int&) { calls.push_back("added"); });
    });
    event.Add([&](int& v) {
        ++v;
        calls.push_back("second");
        // This drops the subscriber that is running, so the event has to keep it alive until it
        // returns.
        event.Clear();
    });
    event.Add([&](int&) { calls.push_back("cleared before its turn"); });
    event.Add(nullptr);
    EXPECT_EQ(event.size(), 3u) << "an empty subscriber is not kept";

    int value = 7;
    event(value);
    EXPECT_EQ(value, 8) << "subscribers see the same data";
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second"}));
    EXPECT_TRUE(event.empty());

    // A cleared event takes new subscribers again, and Invoke runs them just as the call operator
    // does.
    event.Add([&](int&) { calls.push_back("later"); });
    event.Invoke(value);
    EXPECT_EQ(calls.back(), "later");
    EXPECT_EQ(event.size(), 1u);
}

TEST_F(JoystickTest, ContentSetsTheJoysticksFieldsAndARadiusThatIsNoNumberIsRefused) {
    // Registration has to come before Find, which looks the type up by name.
    Gulpan::RegisterControlComponents();
    const host::ComponentType* type = host::ComponentRegistry::Find("Joystick");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->FieldNames(),
              (std::vector<std::string>{"joystick", "joystickRadius", "touchArea", "locked"}));

    host::GameObject* root = host::GameObject::Create("Joystick");
    // The "joystick" field names this child, so it must exist under root before the fields are
    // read.
    host::GameObject::Create("Knob", root->transform());
    auto* fresh = root->AddComponent<Joystick>();
    std::string error;
    // No frame is stepped in this test, so the checks see the values as ReadFields left them.
    ASSERT_TRUE(host::ComponentRegistry::ReadFields(
        *fresh, host::OrderedJson::parse(R"({"joystick": "Knob", "joystickRadius": 150, "locked": true,
                                     "touchArea": {"x": 0, "y": 0, "width": 1, "height": 0.6}})"),
        *root, &error))
        << error;
    EXPECT_EQ(fresh->joystick.Get(), root->transform()->Find("Knob"));
    EXPECT_EQ(fresh->joystickRadius, 150);
    EXPECT_TRUE(fresh->locked);
    EXPECT_EQ(fresh->touchArea, (host::Rect{0, 0, 1, 0.6f}));

    testsupport::LogCapture log;
    // Both values are numbers, but not above zero. Reading still succeeds; the radius stays at the
    // 150 from before and each attempt logs one message, which makes two.
    for (const char* bad : {R"({"joystickRadius": -5})", R"({"joystickRadius": 0})"}) {
        ASSERT_TRUE(
            host::ComponentRegistry::ReadFields(*fresh, host::OrderedJson::parse(bad), *root, &error));
        EXPECT_EQ(fresh->joystickRadius, 150);
    }
    EXPECT_EQ(log.Count("joystickRadius"), 2);
}

TEST_F(JoystickTest, KeysAndAStickSteerThroughTheSameReportAsAFinger) {
    Build();
    struct Case {
        const char* what;
        std::vector<host::KeyCode> keys;
        Vector2 stick;
        float radians;
        float power;
    };
    // The stick's travel beyond the dead zone is stretched to 0..1. The table's half-way push is
    // therefore dz plus half of what remains: were dz 0.2, a push of 0.6 would give (0.6 - 0.2) /
    // 0.8 = 0.5.
    const float dz = host::InputSystem::kStickDeadZone;
    for (const Case& c : std::vector<Case>{
             {"up is screen up", {host::KeyCode::UpArrow}, {0, 0}, kPi / 2, 1},
             {"A is left", {host::KeyCode::A}, {0, 0}, kPi, 1},
             {"W and D", {host::KeyCode::W, host::KeyCode::D}, {0, 0}, kPi / 4, 1},
             {"stick down, half way", {}, {0, -(dz + (1 - dz) / 2)}, -kPi / 2, 0.5f},
         }) {
        // Each case counts from zero. W and D together still have a power of 1, not the 1.41 of
        // their plain sum.
        reports.clear();
        for (host::KeyCode k : c.keys) input.KeyDown(k);
        input.SetStick(c.stick);
        Frames(3);
        ASSERT_EQ(reports.size(), 3u) << c.what << ": a report every frame it is held";
        EXPECT_NEAR(reports[0].radians, c.radians, 1e-5f) << c.what;
        EXPECT_NEAR(reports[0].power, c.power, 1e-5f) << c.what;
        EXPECT_TRUE(joy->isDragged) << c.what;
        // The knob is the report turned back into x and y: W and D at a radius of 200 put it at
        // about (141.4, 141.4).
        EXPECT_NEAR(knob->localPosition().x, std::cos(c.radians) * c.power * joy->joystickRadius, 1e-3f)
            << c.what;
        EXPECT_NEAR(knob->localPosition().y, std::sin(c.radians) * c.power * joy->joystickRadius, 1e-3f)
            << c.what;
        EXPECT_EQ(BasePosition(), Vector3(360, 300, 0)) << c.what << ": the base stays";

        // Lets go of the keys and the stick alike, so one call ends each kind of case.
        input.ReleaseAll();
        Frames(2);
        EXPECT_EQ(reports.size(), 3u) << c.what << ": let go, the reports stop";
        EXPECT_FALSE(joy->isDragged) << c.what;
        EXPECT_EQ(knob->localPosition(), Vector3(0)) << c.what << ": the knob is back at rest";
    }

    // A stick inside its dead zone steers nothing.
    input.SetStick({dz / 2, 0});
    // The 3 are those of the last case, as nothing has cleared the list since.
    Frames(2);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(JoystickTest, AFingerTakesOverFromTheKeysWhileItIsDown) {
    Build();
    input.KeyDown(host::KeyCode::UpArrow);
    Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    // The finger's zero offset counts as its own answer and does not fall back to the held key.
    input.TouchDown(0, {300, 300});
    Frames(1);
    EXPECT_EQ(knob->localPosition(), Vector3(0)) << "the finger rests on the centre: so does the knob";
    input.TouchMove(0, {400, 300});
    Frames(1);
    ASSERT_EQ(reports.size(), 2u) << "nothing from the keys while the finger rests";
    EXPECT_NEAR(reports[1].radians, 0, 1e-6f) << "the finger's direction, not the key's";
    input.TouchUp(0, {400, 300});
    // Two frames but one new report: the lift frame is silent, and the key is heard on the next.
    Frames(2);
    ASSERT_EQ(reports.size(), 3u) << "the held key steers again once the finger is up";
    EXPECT_NEAR(reports[2].radians, kPi / 2, 1e-6f);
}

TEST_F(JoystickTest, AMouseDragInTheWindowSteersScreenUpAsForwardPlusZ) {
    // The last argument, 0, keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    std::unique_ptr<host::Window> window = host::Window::Open(host::WindowSettings{}, &error);
    ASSERT_TRUE(window) << error;
    Build();
    // SDL_Event is a union, so for a motion event the motion fields are written last. Each call
    // pumps one event and steps one frame, so no two events share a frame.
    auto push = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = window->id();
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window->id();
            e.motion.x = x;
            e.motion.y = y;
        }
        SDL_PushEvent(&e);
        window->PumpEvents(&input);
        Frames(1);
    };
    push(SDL_MOUSEBUTTONDOWN, 200, 400);
    // Window y grows downwards, so going from 400 to 300 is up and has to come out as a positive
    // sine.
    push(SDL_MOUSEMOTION, 200, 300);  // up the window
    ASSERT_EQ(reports.size(), 1u);
    // The hole moves by (cos, 0, sin) of the report: up the screen is +z.
    EXPECT_NEAR(std::cos(reports[0].radians), 0, 1e-6f);
    EXPECT_NEAR(std::sin(reports[0].radians), 1, 1e-6f);
    // Measured from the press at (200, 400), the offset is (60, 0); measured from the previous
    // point it would also point down.
    push(SDL_MOUSEMOTION, 260, 400);  // to the right of where it went down
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NEAR(reports[1].radians, 0, 1e-6f) << "screen right is +x";
    push(SDL_MOUSEBUTTONUP, 260, 400);
    EXPECT_FALSE(joy->isDragged);
}

}  // namespace
