/*
 * Drives a real GameLoop over an offscreen SDL window and checks how window events, frame time and
 * stop requests reach the engine. Events are pushed into SDL's queue and take effect when the loop
 * next runs a frame, so the tests push first and then call Frame or Run. The step and render
 * callbacks let a test watch a frame or act inside it. Application and Screen settings outlive a
 * single test, so the fixture puts them back afterwards.
 */
#include "host/platform/GameLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/platform/Application.h"
#include "host/platform/Screen.h"
#include "host/platform/Window.h"

using namespace host;

namespace {

// Records each pause message in order, so a test can check both the values and that none was sent
// twice.
struct PauseLog : Component {
    std::vector<bool> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

class GameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a video driver already chosen in the environment. This must come
        // before the window opens, because SDL reads the variable when its video part starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        runInBackground = Application::RunInBackground();
        frameRate = Application::TargetFrameRate();
        Application::SetTargetFrameRate(-1);
        std::string error;
        window = Window::Open(WindowSettings{}, &error);
        ASSERT_TRUE(window) << error;
        loop = std::make_unique<GameLoop>(*window, engine);
    }
    void TearDown() override {
        // The loop was built on a reference to the window, so it has to go first.
        loop.reset();
        window.reset();
        Application::SetRunInBackground(runInBackground);
        Application::SetTargetFrameRate(frameRate);
        Screen::SetResolution(720, 1280);
    }
    void PushWindowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        // The event carries this window's own id, as a real SDL window event would.
        e.window.windowID = window->id();
        e.window.event = static_cast<Uint8>(what);
        SDL_PushEvent(&e);
    }

    Engine engine;
    // A reference to the subsystem held by the engine, so it must be declared after the engine.
    InputSystem& input = engine.AddSubsystem<InputSystem>();
    std::unique_ptr<Window> window;
    std::unique_ptr<GameLoop> loop;
    bool runInBackground = false;
    int frameRate = -1;
};

}  // namespace

TEST_F(GameLoopTest, EachFrameStepsTheEngineAndDrawsIntoTheDrawable) {
    std::vector<std::pair<int, int>> drawn;
    loop->render = [&](int w, int h) { drawn.emplace_back(w, h); };
    EXPECT_EQ(loop->Run(3), 3);
    EXPECT_EQ(engine.frameCount(), 3u);
    ASSERT_EQ(drawn.size(), 3u);
    // Default window settings give a 405 by 720 drawable, the same 9:16 shape as 720 by 1280.
    EXPECT_EQ(drawn[0], std::make_pair(405, 720));

    window->SetSize(300, 600);
    loop->Run(1);
    EXPECT_EQ(drawn.back(), std::make_pair(300, 600)) << "the renderer hears of a resize";
}

TEST_F(GameLoopTest, ARealFrameTimeGoesIntoTheStepAndAStallIsClamped) {
    std::vector<float> steps;
    loop->step = [&](float dt) {
        steps.push_back(dt);
        // The callback steps the engine itself, so the clamped time also shows up in
        // unscaledDeltaTime below.
        engine.Step(dt);
    };
    loop->Run(1);
    // 250 ms is well above the limit of a tenth of a second, so the second step must equal the
    // limit exactly however long the sleep overruns.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    loop->Run(1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(steps[0], 0.0f);
    EXPECT_LE(steps[0], GameLoop::kMaxFrameTime);
    EXPECT_FLOAT_EQ(steps[1], GameLoop::kMaxFrameTime) << "a quarter-second stall runs as a tenth";
    EXPECT_FLOAT_EQ(engine.unscaledDeltaTime(), GameLoop::kMaxFrameTime);
}

TEST_F(GameLoopTest, LosingFocusPausesTheGameAndTellsTheComponentsThenResumes) {
    Application::SetRunInBackground(false);
    GameObject* object = GameObject::Create("Listener");
    PauseLog* log = object->AddComponent<PauseLog>();
    GameObject* off = GameObject::Create("Off");
    PauseLog* offLog = off->AddComponent<PauseLog>();
    off->SetActive(false);
    loop->Run(1);
    // Taken after one normal frame, as the baseline that must stand still during the pause.
    const uint64_t before = engine.frameCount();

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(loop->Frame()) << "a paused game still runs its loop";
    EXPECT_TRUE(loop->paused());
    EXPECT_EQ(log->heard, std::vector<bool>{true});
    EXPECT_TRUE(offLog->heard.empty()) << "an inactive object hears nothing";
    // A second paused frame must not repeat the message; the list checked after focus returns
    // would show an extra true.
    EXPECT_TRUE(loop->Frame());
    EXPECT_EQ(engine.frameCount(), before) << "no game frames while paused";

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop->Frame();
    EXPECT_FALSE(loop->paused());
    EXPECT_EQ(log->heard, (std::vector<bool>{true, false}));
    // The frame that handles the regained focus also steps the game, hence exactly one more.
    EXPECT_EQ(engine.frameCount(), before + 1);

    // Minimised counts as away too.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    loop->Frame();
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    loop->Frame();
    EXPECT_EQ(log->heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameLoopTest, AGameThatRunsInTheBackgroundKeepsGoingUnfocused) {
    Application::SetRunInBackground(true);
    PauseLog* log = GameObject::Create("Listener")->AddComponent<PauseLog>();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop->Run(2);
    EXPECT_FALSE(loop->paused());
    EXPECT_TRUE(log->heard.empty());
    EXPECT_EQ(engine.frameCount(), 2u);
}

TEST_F(GameLoopTest, TheLoopEndsOnAClosedWindowAStopSignalOrARequest) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // The close event is handled before any game step, so not one of the 100 allowed frames
    // counts. The next Frame call still answers false.
    EXPECT_EQ(loop->Run(100), 0);
    EXPECT_FALSE(loop->Frame());

    // The loop above has ended, so each further way of stopping gets a fresh window and loop,
    // released in the same order as in TearDown.
    loop.reset();
    window.reset();
    std::string error;
    window = Window::Open(WindowSettings{}, &error);
    ASSERT_TRUE(window) << error;
    loop = std::make_unique<GameLoop>(*window, engine);
    int frames = 0;
    loop->step = [&](float) {
        if (++frames == 2) std::raise(SIGTERM);  // the handler only flags it
    };
    // The signal arrives inside the second step, and that frame is still finished and counted.
    EXPECT_EQ(loop->Run(100), 2);

    loop.reset();
    window.reset();
    window = Window::Open(WindowSettings{}, &error);
    ASSERT_TRUE(window) << error;
    loop = std::make_unique<GameLoop>(*window, engine);
    loop->step = [&](float) { loop->RequestQuit(); };
    // A quit requested during a step likewise lets the current frame count, giving 1 rather than
    // 0.
    EXPECT_EQ(loop->Run(100), 1);
}

TEST_F(GameLoopTest, APauseListenerThatDestroysAnotherObjectIsSafe) {
    Application::SetRunInBackground(false);
    struct Destroyer : Component {
        Ref<GameObject> victim;
        void OnApplicationPause(bool) override {
            // The Ref is resolved on each message, so a victim that is already gone gives null and
            // is skipped.
            if (GameObject* v = victim.Get()) DestroyImmediate(v);
        }
    };
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    second->AddComponent<PauseLog>();
    // First is created before Second and destroys it while the pause message is being handed out,
    // so the loop must cope with a listener that disappears midway.
    first->AddComponent<Destroyer>()->victim = second;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop->Frame();
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_TRUE(loop->paused());
}
