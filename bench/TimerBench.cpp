// Cost of the frame in which many manager delays fall due together: every delay fires,
// leaves its group and is destroyed in that one frame.
#include <benchmark/benchmark.h>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/Timer.h"
#include "host/core/Engine.h"
#include "host/core/HostLog.h"

namespace {

void BM_TimerExpiryFrame(benchmark::State& state) {
    host::HostLog::SetStderrEnabled(false);
    NembraEngine::Log::IsCritical = false;
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            host::Engine engine;
            for (int i = 0; i < n; ++i) NembraEngine::TimerManager::Invoke("expiry", 0.01f, [&] { ++calls; });
            state.ResumeTiming();
            engine.Step(1.0f / 60.0f);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    if (calls != n * static_cast<int>(state.iterations())) state.SkipWithError("not every delay fired");
    state.SetItemsProcessed(state.iterations() * n);
    NembraEngine::Log::IsCritical = true;
    host::HostLog::SetStderrEnabled(true);
}
BENCHMARK(BM_TimerExpiryFrame)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same for one-shot delays attached to one object (ObjectExtend::Invoke): each fires and
// removes its STimer from that object.
void BM_STimerExpiryFrame(benchmark::State& state) {
    host::HostLog::SetStderrEnabled(false);
    const int n = static_cast<int>(state.range(0));
    int calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            host::Engine engine;
            host::GameObject* owner = host::GameObject::Create("Owner");
            for (int i = 0; i < n; ++i) NembraEngine::ObjectExtend::Invoke(owner, 0.01f, [&] { ++calls; });
            state.ResumeTiming();
            engine.Step(1.0f / 60.0f);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    if (calls != n * static_cast<int>(state.iterations())) state.SkipWithError("not every delay fired");
    state.SetItemsProcessed(state.iterations() * n);
    host::HostLog::SetStderrEnabled(true);
}
BENCHMARK(BM_STimerExpiryFrame)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
