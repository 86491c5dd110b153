/*
 * Feeds raw touch, mouse, key, stick and text events into an InputSystem and checks what the
 * static Input readers answer after the next engine step. Events sent between two steps belong to
 * the frame of the second one, so the order is: send, step, read. Edges such as down and up last
 * one frame, while held state carries over. The cases also cover malformed values, floods of
 * events, loss of focus, a scripted drag, and an engine that has no input system at all.
 */
#include "host/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Utf8.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What an Update saw of the primary pointer, frame by frame.
struct PointerLog : Component {
    std::vector<PointerState> seen;
    // Samples from inside Update, as game code would, so the index in the list is the number of
    // the frame.
    void Update() override { seen.push_back(Input::primary()); }
};

class InputTest : public ::testing::Test {
  protected:
    Engine engine;
    // Must stay declared after the engine: members are initialized in order of declaration, and
    // this one calls into the engine.
    InputSystem& input = engine.AddSubsystem<InputSystem>();
};

TEST_F(InputTest, AFingerGoesThroughItsPhasesOneFrameAtATime) {
    input.TouchDown(3, {100, 200});
    engine.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes an index among the current touches, not a finger id: finger 3 sits at index
    // 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    engine.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << "no move: it rests";

    input.TouchMove(3, {110, 200});
    input.TouchMove(3, {130, 190});
    engine.Step(kFrame);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 190));
    // Measured from last frame's (100, 200): the moves (10, 0) and (20, -10) make (30, -10).
    EXPECT_EQ(t.deltaPosition, Vector2(30, -10)) << "the moves of one frame add up";

    input.TouchUp(3, {130, 190});
    engine.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "an ended touch is seen for one frame";
    engine.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "out of range answers an ended touch";
}

TEST_F(InputTest, EveryReaderOfAFrameSeesTheSamePressAndATapShorterThanAFrameIsBothDownAndUp) {
    auto* log = GameObject::Create("reader")->AddComponent<PointerLog>();
    input.MouseDown(MouseButton::Left, {5, 6});
    engine.Step(kFrame);
    input.MouseUp(MouseButton::Left, {7, 8});
    engine.Step(kFrame);
    input.TouchDown(0, {50, 60});
    // Pressed and released before one step, so both edges fall into that frame while held reads
    // false. Code that polls held alone would miss the tap.
    input.TouchUp(0, {50, 60});
    engine.Step(kFrame);
    engine.Step(kFrame);

    ASSERT_EQ(log->seen.size(), 4u);
    struct Want {
        bool down, held, up;
        Vector2 position;
    };
    // One row per frame. In the last row the finger is gone and the pointer is back at the mouse's
    // last position, (7, 8), not where the tap was.
    const Want want[] = {{true, true, false, {5, 6}},
                         {false, false, true, {7, 8}},
                         {true, false, true, {50, 60}},
                         {false, false, false, {7, 8}}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log->seen[i].down, want[i].down);
        EXPECT_EQ(log->seen[i].held, want[i].held);
        EXPECT_EQ(log->seen[i].up, want[i].up);
        EXPECT_EQ(log->seen[i].position, want[i].position);
    }
}

TEST_F(InputTest, TheFirstFingerIsThePrimaryPointerAndKeepsItWhileOthersComeAndGo) {
    input.MouseDown(MouseButton::Left, {1, 1});
    input.TouchDown(7, {10, 10});
    engine.Step(kFrame);
    EXPECT_EQ(Input::primary().position, Vector2(10, 10)) << "a finger wins over the mouse";
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the mouse is still read on its own";

    input.TouchDown(8, {90, 90});
    input.TouchMove(7, {20, 10});
    engine.Step(kFrame);
    EXPECT_EQ(Input::primary().position, Vector2(20, 10));
    // Finger 8 went down in this frame, but finger 7 is still the primary one, so the press does
    // not appear here.
    EXPECT_FALSE(Input::primary().down);

    input.TouchUp(7, {20, 10});
    engine.Step(kFrame);
    EXPECT_TRUE(Input::primary().up);
    // Finger 7 keeps the pointer through the frame that shows its release, and finger 8 takes over
    // one frame later. No down edge marks the change, so the position jumps with held already
    // true.
    engine.Step(kFrame);
    EXPECT_EQ(Input::primary().position, Vector2(90, 90)) << "the next finger takes over, already held";
    EXPECT_TRUE(Input::primary().held);
    EXPECT_FALSE(Input::primary().down);
}

TEST_F(InputTest, KeysReportTheirEdgesOnceAndHeldKeysStayHeld) {
    input.KeyDown(KeyCode::W);
    input.KeyDown(KeyCode::W);  // auto-repeat from the window
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    // A step without new events clears the down edge and leaves the key held.
    engine.Step(kFrame);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    input.KeyUp(KeyCode::W);
    engine.Step(kFrame);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, KeysAndMouseButtonsOutsideTheKnownOnesAreIgnored) {
    // Covers values just below the range, exactly at Count, which is already outside, and far
    // above it.
    const KeyCode bad[] = {static_cast<KeyCode>(-1), KeyCode::Count,
                           static_cast<KeyCode>(static_cast<int>(KeyCode::Count) + 1000)};
    for (KeyCode key : bad) {
        input.KeyDown(key);
        engine.Step(kFrame);
        EXPECT_FALSE(Input::GetKeyDown(key));
        EXPECT_FALSE(Input::GetKey(key));
        input.KeyUp(key);
        engine.Step(kFrame);
        EXPECT_FALSE(Input::GetKeyUp(key));
    }
    // The readers take plain ints, so out of range numbers can reach them as easily as the event
    // calls. Three is the first number past the known buttons.
    for (int button : {-1, 3, 1000}) {
        input.MouseDown(static_cast<MouseButton>(button), {1, 1});
        engine.Step(kFrame);
        EXPECT_FALSE(Input::GetMouseButtonDown(button)) << button;
        EXPECT_FALSE(Input::GetMouseButton(button)) << button;
        EXPECT_FALSE(input.MouseButtonHeld(static_cast<MouseButton>(button))) << button;
        input.MouseUp(static_cast<MouseButton>(button), {1, 1});
        engine.Step(kFrame);
        EXPECT_FALSE(Input::GetMouseButtonUp(button)) << button;
    }
}

TEST_F(InputTest, LosingFocusLetsGoOfEverything) {
    input.TouchDown(1, {3, 3});
    input.MouseDown(MouseButton::Right, {3, 3});
    input.KeyDown(KeyCode::Space);
    engine.Step(kFrame);
    // The release shows up in the next step, as normal up edges for keys and buttons. A touch ends
    // as Canceled instead of Ended, so game code can tell it from a lifted finger.
    input.ReleaseAll();
    engine.Step(kFrame);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::primary().up);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    engine.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, BrokenPositionsAreDroppedAndAFloodOfMovesNeverEatsTheRelease) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component is enough to drop the press. Finger 0 then counts as not down, and the
    // proper press further on starts a new touch.
    input.TouchDown(0, {nan, 1});
    input.TouchDown(0, {1, inf});
    engine.Step(kFrame);
    EXPECT_EQ(Input::touchCount(), 0);

    input.TouchDown(0, {0, 0});
    for (int i = 0; i < 10000; ++i) input.TouchMove(0, {static_cast<float>(i), 0});
    input.TouchUp(0, {9999, 0});
    engine.Step(kFrame);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Both edges of the touch have to survive the flood: the press sent before the 10000 moves and
    // the release sent after them.
    EXPECT_TRUE(Input::primary().down);
    EXPECT_TRUE(Input::primary().up);
}

TEST_F(InputTest, AFloodOfPressesIsReportedOnceAFrameAndKeepsTheNewest) {
    testsupport::LogCapture log;
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < 10000; ++i) input.KeyDown(i % 2 ? KeyCode::A : KeyCode::D);
        // Sent last, so a limit that turned away new events once it was full would lose this
        // press.
        input.KeyDown(KeyCode::Space);
        engine.Step(kFrame);
        EXPECT_TRUE(Input::GetKey(KeyCode::Space)) << "the newest press is kept";
        // Lets go of the keys so that the second flood starts from nothing held and Space has to
        // get through again. The two floods then account for the two messages counted at the end.
        input.ReleaseAll();
        engine.Step(kFrame);
    }
    EXPECT_EQ(log.Count("input events in one frame"), 2);
}

TEST_F(InputTest, AScriptedDragPlaysOverTheComingFramesLikeAFinger) {
    auto* log = GameObject::Create("reader")->AddComponent<PointerLog>();
    input.Play(DragScript({0, 0}, {40, 80}, 4));
    EXPECT_TRUE(input.IsPlaying());
    // Four moves of (10, 20) follow the press: frame 0 presses at (0, 0), frame 2 is at (20, 40),
    // frame 4 at (40, 80), frame 5 releases and frame 6 is idle.
    for (int i = 0; i < 7; ++i) engine.Step(kFrame);
    EXPECT_FALSE(input.IsPlaying());
    ASSERT_EQ(log->seen.size(), 7u);
    EXPECT_TRUE(log->seen[0].down);
    EXPECT_EQ(log->seen[0].position, Vector2(0, 0));
    EXPECT_EQ(log->seen[2].position, Vector2(20, 40));
    EXPECT_EQ(log->seen[4].position, Vector2(40, 80));
    EXPECT_TRUE(log->seen[4].held);
    EXPECT_TRUE(log->seen[5].up);
    EXPECT_FALSE(log->seen[6].held);
}

TEST_F(InputTest, TheSteerAxisGivesKeysFullDeflectionAndTheStickADeadZone) {
    const float diagonal = std::sqrt(0.5f);
    const float dz = InputSystem::kStickDeadZone;
    struct Case {
        const char* what;
        std::vector<KeyCode> keys;
        Vector2 stick;
        Vector2 steer;
    };
    // Past the dead zone the stick is rescaled to (length - dz) / (1 - dz), so halfway through the
    // rest of the range gives 0.5 and there is no jump at the edge. Longer results are cut to
    // length 1, as in the corner (1, 1), which gives 0.707 on both axes. One component that is not
    // a number rests the whole stick.
    const std::vector<Case> cases = {
        {"nothing", {}, {0, 0}, {0, 0}},
        {"up", {KeyCode::UpArrow}, {0, 0}, {0, 1}},
        {"W", {KeyCode::W}, {0, 0}, {0, 1}},
        {"S", {KeyCode::S}, {0, 0}, {0, -1}},
        {"left", {KeyCode::LeftArrow}, {0, 0}, {-1, 0}},
        {"D", {KeyCode::D}, {0, 0}, {1, 0}},
        {"up and right", {KeyCode::UpArrow, KeyCode::RightArrow}, {0, 0}, {diagonal, diagonal}},
        {"A and S", {KeyCode::A, KeyCode::S}, {0, 0}, {-diagonal, -diagonal}},
        {"left and right cancel", {KeyCode::LeftArrow, KeyCode::D}, {0, 0}, {0, 0}},
        {"up and W are one up", {KeyCode::UpArrow, KeyCode::W}, {0, 0}, {0, 1}},
        {"keys win over the stick", {KeyCode::RightArrow}, {0, 1}, {1, 0}},
        {"stick drift", {}, {dz * 0.9f, 0}, {0, 0}},
        {"stick just past the dead zone", {}, {0, -(dz + (1 - dz) * 0.5f)}, {0, -0.5f}},
        {"stick full", {}, {-1, 0}, {-1, 0}},
        {"stick corner", {}, {1, 1}, {diagonal, diagonal}},
        {"stick out of range", {}, {7, 0}, {1, 0}},
        {"stick not a number", {}, {std::numeric_limits<float>::quiet_NaN(), 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.keys) input.KeyDown(k);
        input.SetStick(c.stick);
        engine.Step(kFrame);
        EXPECT_NEAR(Input::steer().x, c.steer.x, 1e-5f) << c.what;
        EXPECT_NEAR(Input::steer().y, c.steer.y, 1e-5f) << c.what;
        // Keeps one case's keys and stick from leaking into the next.
        input.ReleaseAll();
        engine.Step(kFrame);
        EXPECT_EQ(Input::steer(), Vector2(0, 0)) << c.what << ": letting go of everything rests the stick";
    }
}

TEST_F(InputTest, TypedTextIsForItsFrameAndBrokenOrFloodingTextIsTamed) {
    input.TypeText("ab");
    input.TypeText("\xE4\xB8\xAD");  // 中
    engine.Step(kFrame);
    EXPECT_EQ(Input::inputString(), "ab\xE4\xB8\xAD");
    engine.Step(kFrame);
    EXPECT_EQ(Input::inputString(), "");

    // 0xFF cannot occur in UTF-8 and 0xC3 is a lead byte with nothing after it. They are replaced
    // one by one, giving two replacement characters.
    input.TypeText("x\xFF\xC3");
    engine.Step(kFrame);
    EXPECT_EQ(Input::inputString(), "x\xEF\xBF\xBD\xEF\xBF\xBD")
        << "broken bytes become replacement characters";

    // A flood of three-byte characters is cut at the limit, on a character boundary.
    std::string flood;
    // The limit counts bytes and this adds as many characters, so the flood is three times too
    // long. The single "a" sent first shifts the character boundaries by one byte.
    for (size_t i = 0; i < InputSystem::kMaxTextPerFrame; ++i) flood += "\xE4\xB8\xAD";
    input.TypeText("a");
    input.TypeText(flood);
    input.TypeText("tail");
    engine.Step(kFrame);
    const std::string got = Input::inputString();
    EXPECT_LE(got.size(), InputSystem::kMaxTextPerFrame);
    // A character that no longer fits leaves at most two bytes unused, so the length stays within
    // three of the limit.
    EXPECT_GE(got.size(), InputSystem::kMaxTextPerFrame - 3);
    EXPECT_TRUE(IsValidUtf8(got));
    EXPECT_EQ(got.find("tail"), std::string::npos);

    input.Compose("zhong", 1, 3);
    engine.Step(kFrame);
    EXPECT_EQ(Input::compositionString().text, "zhong");
    EXPECT_EQ(Input::compositionString().start, 1);
    EXPECT_EQ(Input::compositionString().length, 3);
    engine.Step(kFrame);
    EXPECT_EQ(Input::compositionString().text, "zhong") << "a composition stays until it changes";
    input.Compose("", 0, 0);
    engine.Step(kFrame);
    EXPECT_EQ(Input::compositionString().text, "");
}

TEST(InputWithoutASystemTest, ReadersAnswerNothingPressed) {
    Engine engine;
    // No InputSystem was added, so the readers meet a null system and have to answer with resting
    // values.
    EXPECT_EQ(Input::System(), nullptr);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(5));
    EXPECT_FALSE(Input::primary().held);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

}  // namespace
