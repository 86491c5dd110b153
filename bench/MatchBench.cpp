// Costs of real matches on the City map: one frame (logic and physics) of a survival and of a
// classic match in progress with the bot playing, one physics step of the whole City at rest,
// and whole matches as a multiple of real time. Run with --benchmark_repetitions and read
// the medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "framework/core/Log.h"
#include "game/match/GameComponents.h"
#include "game/match/MatchRunner.h"
#include "game/match/PlayerPool.h"
#include "game/match/SceneMgr.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/input/Input.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Application.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 20 * 60;  // frames measured after about 20 s of play
constexpr int kMeasuredFrames = 600;

// The app's set-up: content, settings, components, the start scene, quiet logs, and a
// profile in a scratch folder.
class Game {
  public:
    Game() {
        host::HostLog::SetStderrEnabled(false);
        NembraEngine::Log::IsDebug = NembraEngine::Log::IsInfo = NembraEngine::Log::IsWarning = false;
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "gulpan-bench-data";
        std::filesystem::create_directories(data);
        host::Application::SetPersistentDataPath(data);
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::ProjectSettings::Load(host::Resources::ContentRoot() / "ProjectSettings");
        Gulpan::RegisterGameComponents();
        engine = std::make_unique<host::Engine>();
        engine->AddSubsystem<host::PhysicsWorld>();
        engine->AddSubsystem<host::InputSystem>();
        engine->SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        ok = engine->LoadSceneNow("game");
        engine->Step(kFrame);
    }
    ~Game() {
        engine.reset();
        host::ProjectSettings::Reset();
        NembraEngine::Log::IsDebug = NembraEngine::Log::IsInfo = NembraEngine::Log::IsWarning = true;
        host::HostLog::SetStderrEnabled(true);
    }
    std::unique_ptr<host::Engine> engine;
    bool ok = false;
};

// One frame of a match of the mode in progress. A survival match whose player is out goes on
// being simulated (the robots still play), so every measured frame is a frame of play.
void MatchFrame(benchmark::State& state, int mode) {
    Game game;
    Gulpan::MatchRunner runner(*game.engine);
    std::string error;
    if (!game.ok || !runner.Begin(mode, 0, 1, 1, true, &error)) {
        state.SkipWithError(error.empty() ? "no start scene" : error.c_str());
        return;
    }
    auto frame = [&] {
        if (!runner.Step()) game.engine->Step(kFrame);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (auto _ : state) frame();
    state.counters["holes_alive"] = Gulpan::PlayerPool::GetOtherPlayerCount();
    runner.End();
}

void BM_SurvivalMatchFrame(benchmark::State& state) {
    MatchFrame(state, 2);
}
BENCHMARK(BM_SurvivalMatchFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_ClassicMatchFrame(benchmark::State& state) {
    MatchFrame(state, 1);
}
BENCHMARK(BM_ClassicMatchFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// One physics step with the whole City loaded and no holes, once everything has settled.
void BM_CityPhysicsStepAtRest(benchmark::State& state) {
    Game game;
    if (!game.ok || !game.engine->LoadSceneNow("City")) {
        state.SkipWithError("the City scene did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) game.engine->Step(kFrame);
    host::PhysicsWorld* world = game.engine->Get<host::PhysicsWorld>();
    for (auto _ : state) world->PhysicsStep(game.engine->fixedDeltaTime());
    const auto s = world->stats();
    state.counters["colliders"] = static_cast<double>(s.colliders);
    state.counters["bullet_objects"] = static_cast<double>(s.bulletObjects);
}
BENCHMARK(BM_CityPhysicsStepAtRest)->Unit(benchmark::kMicrosecond);

// Whole matches with the bot; "x_realtime" is game time over wall time.
void WholeMatch(benchmark::State& state, int mode) {
    Game game;
    Gulpan::MatchRunner runner(*game.engine);
    double simSeconds = 0, wallSeconds = 0;
    int index = 0;
    for (auto _ : state) {
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        Gulpan::MatchResult r = runner.Run(mode, 0, 1, ++index, true, &error);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        simSeconds += r.simSeconds;
    }
    state.counters["x_realtime"] = wallSeconds > 0 ? simSeconds / wallSeconds : 0;
    state.counters["sim_seconds"] = simSeconds / static_cast<double>(state.iterations());
}

void BM_WholeSurvivalMatch(benchmark::State& state) {
    WholeMatch(state, 2);
}
BENCHMARK(BM_WholeSurvivalMatch)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_WholeClassicMatch(benchmark::State& state) {
    WholeMatch(state, 1);
}
BENCHMARK(BM_WholeClassicMatch)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
