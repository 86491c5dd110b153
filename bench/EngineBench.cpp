// Frame overhead of the engine's lifecycle walk, child removal and name lookup at city scale.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Data-only components (colliders, renderers, markers): no frame hook at all.
struct Idle : host::Component {
    int value = 0;
};

struct EmptyUpdate : host::Component {
    void Update() override {}
};

// One frame with 6,000 components that implement no frame hook (2,000 objects, three each).
void BM_FrameOfIdleComponents(benchmark::State& state) {
    host::Engine engine;
    for (int i = 0; i < 2000; ++i) {
        host::GameObject* g = host::GameObject::Create("Prop");
        for (int k = 0; k < 3; ++k) g->AddComponent<Idle>();
    }
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * 6000);
}
BENCHMARK(BM_FrameOfIdleComponents)->Unit(benchmark::kMicrosecond);

// One frame with 2,000 behaviours whose only hook is an empty Update.
void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    host::Engine engine;
    for (int i = 0; i < 2000; ++i) host::GameObject::Create("Car")->AddComponent<EmptyUpdate>();
    engine.Step(kFrame);
    for (auto _ : state) engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Unit(benchmark::kMicrosecond);

// Destroying the children of one parent one by one, oldest first (expiring delays).
void BM_RemoveChildrenOneByOne(benchmark::State& state) {
    host::Engine engine;
    const int n = static_cast<int>(state.range(0));
    host::GameObject* group = host::GameObject::Create("Group");
    std::vector<host::GameObject*> children;
    for (auto _ : state) {
        state.PauseTiming();
        children.clear();
        for (int i = 0; i < n; ++i) children.push_back(host::GameObject::Create("Delay", group->transform()));
        state.ResumeTiming();
        for (host::GameObject* c : children) host::DestroyImmediate(c);
        benchmark::DoNotOptimize(group->transform()->childCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RemoveChildrenOneByOne)->Arg(2500)->Arg(20000)->Unit(benchmark::kMillisecond);

// Creating a child under a group without keeping world values, then destroying it (one delay).
void BM_CreateAndRemoveChild(benchmark::State& state) {
    host::Engine engine;
    host::GameObject* group = host::GameObject::Create("Group");
    for (int i = 0; i < 200; ++i) host::GameObject::Create("Delay", group->transform());
    for (auto _ : state) {
        host::GameObject* c = host::GameObject::Create("Delay", group->transform());
        host::DestroyImmediate(c);
    }
}
BENCHMARK(BM_CreateAndRemoveChild);

// A name that no object has, among ~4,600 objects (200 buildings of 23 objects each).
void BM_FindMiss(benchmark::State& state) {
    host::Engine engine;
    for (int i = 0; i < 200; ++i) {
        host::GameObject* b = host::GameObject::Create("Building" + std::to_string(i));
        for (int f = 0; f < 11; ++f) {
            host::GameObject* floor = host::GameObject::Create("Floor", b->transform());
            host::GameObject::Create("Window", floor->transform());
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(host::GameObject::Find("NoSuchObject"));
}
BENCHMARK(BM_FindMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
