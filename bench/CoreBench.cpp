// Frame cost of the engine host and the framework core at city scale.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/Timer.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Time.h"

namespace {

struct Spinner : host::Component {
    float angle = 0;
    void Update() override {
        angle += 90.0f * host::Time::deltaTime();
        transform()->SetLocalEulerAngles({0, angle, 0});
    }
};

// One frame of a city of n objects, each with a child and a per-frame behaviour.
void BM_EngineFrame(benchmark::State& state) {
    host::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        host::GameObject* g = host::GameObject::Create("Building");
        host::GameObject::Create("Roof", g->transform());
        g->AddComponent<Spinner>();
    }
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(500)->Arg(2000);

// 200 repeating delayed calls of 0.1 s and 100 manager delays per frame of game time.
void BM_TimersFrame(benchmark::State& state) {
    host::HostLog::SetStderrEnabled(false);
    NembraEngine::Log::IsCritical = false;
    host::Engine engine;
    host::GameObject* owner = host::GameObject::Create("Owner");
    int calls = 0;
    for (int i = 0; i < 200; ++i) {
        owner->AddComponent<NembraEngine::STimer>()->InvokeRepeating(0, 0.1f, [&] { ++calls; });
    }
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) NembraEngine::TimerManager::Invoke("bench", 0.05f, [&] { ++calls; });
        engine.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
    NembraEngine::Log::IsCritical = true;
    host::HostLog::SetStderrEnabled(true);
}
BENCHMARK(BM_TimersFrame);

struct Listener : host::Component {
    int score = 0;
    void OnScore(int s) { score += s; }
};

// One dispatch reaching 50 handlers: Arg 0 with the tracing lines switched off, Arg 1 with
// the default switches and the lines going to a log file, as in the game.
void BM_EventDispatch(benchmark::State& state) {
    const bool tracing = state.range(0) != 0;
    NembraEngine::Log::IsCritical = tracing;
    host::HostLog::SetStderrEnabled(false);
    const std::filesystem::path logFile =
        std::filesystem::temp_directory_path() / "gulpan_bench_dispatch.log";
    if (tracing) host::HostLog::OpenFile(logFile);
    {
        host::Engine engine;
        std::vector<Listener*> listeners;
        for (int i = 0; i < 50; ++i) {
            auto* l = host::GameObject::Create("L")->AddComponent<Listener>();
            NembraEngine::EventControl::AddListener(l, "ScoreUpdate",
                                                    NembraEngine::EventHandler::Bind(l, &Listener::OnScore));
            listeners.push_back(l);
        }
        for (auto _ : state) NembraEngine::EventControl::Dispatch(nullptr, "ScoreUpdate", 3);
        for (auto* l : listeners) NembraEngine::EventControl::RemvoeListener(l);
    }
    if (tracing) {
        host::HostLog::CloseFile();
        std::filesystem::remove(logFile);
    }
    host::HostLog::SetStderrEnabled(true);
    NembraEngine::Log::IsCritical = true;
}
BENCHMARK(BM_EventDispatch)->Arg(0)->Arg(1);

}  // namespace
