// The cost of the tween phase of a frame with many tweens running: scales, moves, fades
// and value tweens, plain and in sequences, as a busy screen has them.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"

namespace {

struct Dot : host::Component {
    host::Color color{1, 1, 1, 1};
    float value = 0;
};

// count running tweens, endless so that every frame measured has all of them.
void MakeTweens(int count, std::vector<Dot*>& dots) {
    for (int i = 0; i < count; ++i) {
        auto* dot = host::GameObject::Create("dot")->AddComponent<Dot>();
        dots.push_back(dot);
        host::Transform* t = dot->transform();
        switch (i % 5) {
            case 0:
                host::Tween::Scale(t, host::Vector3(1.1f), 0.8f).SetLoops(-1, host::LoopType::Yoyo);
                break;
            case 1:
                host::Tween::LocalMove(t, host::Vector3(10, 5, 0), 1.0f)
                    .SetEase(host::Ease::OutExpo)
                    .SetLoops(-1, host::LoopType::Restart);
                break;
            case 2:
                host::Tween::Fade(dot, 0.0f, 1.5f).SetLoops(-1, host::LoopType::Yoyo);
                break;
            case 3:
                host::Tween::Value(dot, 0.0f, 100.0f, 2.0f, [dot](float v) { dot->value = v; }).SetLoops(-1);
                break;
            default: {
                host::Sequence s = host::Tween::NewSequence();
                s.Append(host::Tween::Scale(t, host::Vector3(1.6f), 0.2f).SetEase(host::Ease::OutExpo))
                    .Append(host::Tween::Scale(t, host::Vector3(1.0f), 0.2f).SetEase(host::Ease::Linear));
                s.SetLoops(-1);
                break;
            }
        }
    }
}

void BM_TweenPhase(benchmark::State& state) {
    host::Engine engine;
    std::vector<Dot*> dots;
    MakeTweens(static_cast<int>(state.range(0)), dots);
    host::TweenSystem* system = host::TweenSystem::Current();
    system->Tweens(1.0f / 60, 1.0f / 60);  // all started
    for (auto _ : state) {
        system->Tweens(1.0f / 60, 1.0f / 60);
        benchmark::ClobberMemory();
    }
    state.counters["tweens"] = static_cast<double>(system->activeCount());
}
BENCHMARK(BM_TweenPhase)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
