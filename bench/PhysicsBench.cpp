// Physics step costs: a city at rest, and the reference scene of the direct-Bullet peer
// ("city at rest, holes roaming, objects falling in"), built from the same seeded streams so
// that the two runs start from the same world.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"

using namespace host;

namespace {

// Seeds the building stream directly and each hole's stream by an offset, so changing it gives a
// different city and different hole paths.
constexpr uint32_t kSeed = 20240601;
constexpr int kBuildings = 2000;
constexpr int kHoles = 20;
constexpr double kHalf = 120.0;
constexpr float kHoleSpeed = 10.0f;
// At 0.2 units a step, 150 steps let a hole cover at most 30 units towards one target before it
// draws another.
constexpr int kRetargetSteps = 150;
// From 2 to 20 in steps of 0.5 is 36 growths, so at kPerGrowth = 10 a hole must swallow 360
// buildings to reach its full radius.
constexpr float kR0 = 2.0f, kRStep = 0.5f, kRMax = 20.0f;
constexpr int kPerGrowth = 10;
constexpr float kExtraDown = 20.0f;
constexpr int kFrames = 5400;
// Holes::FixedUpdate turns speed into distance with this value, so it has to equal the engine's
// fixed step for holes to move at kHoleSpeed.
constexpr float kStep = 0.02f;

constexpr int kGroundLayer = 30, kBuildingLayer = 8, kFallingLayer = 10, kHoleLayer = 9;

// A 32-bit xorshift generator: the sequence depends on the seed and on the number of draws, so an
// added or reordered draw shifts everything taken later from the same stream.
struct Rng {
    uint32_t s;
    // Zero is replaced because shifts and xors of zero give zero, and the stream would stay there.
    explicit Rng(uint32_t seed) : s(seed ? seed : 1) {}
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Dividing by 2^32 keeps the fraction below 1. A draw of 2^31 gives 0.5, so uniform(-120, 120)
    // returns 0.
    double uniform(double a, double b) { return a + (b - a) * (double(next()) / 4294967296.0); }
};

// The peer's matrix: ground-building, falling-falling, hole-building.
void PeerMatrix() {
    ProjectSettings::Load(std::filesystem::path("/nonexistent/gulpan-bench-settings"));
    // Starting b at a visits each unordered pair once, a layer with itself included: 528 pairs.
    // This has to come before the three calls below, which switch single pairs back on.
    for (int a = 0; a < 32; ++a) {
        for (int b = a; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, true);
    }
    // Falling against ground stays ignored, which is what lets a captured building drop through
    // the ground box once its layer changes.
    Physics::IgnoreLayerCollision(kGroundLayer, kBuildingLayer, false);
    Physics::IgnoreLayerCollision(kFallingLayer, kFallingLayer, false);
    Physics::IgnoreLayerCollision(kHoleLayer, kBuildingLayer, false);
}

// Buildings are known by their index in this vector, which Holes stores in its falling list and
// its collider map, so the order must not change once Holes::Index has run.
struct City {
    struct Building {
        GameObject* object = nullptr;
        Rigidbody* body = nullptr;
        // h is the full height, minxz the narrower footprint side that is compared with a hole's
        // radius, and mass the volume, i.e. a density of 1.
        float h = 0, minxz = 0, mass = 0;
        int state = 0;  // 0 at rest, 1 falling, 2 gone
        // Set on capture, so that the swallow is credited to the hole that took the building even
        // if others pass over it later.
        int hole = -1;
    };
    std::vector<Building> buildings;
};

GameObject* MakeGround(Engine& engine) {
    GameObject* ground = engine.CreateObject("Ground");
    ground->SetLayer(kGroundLayer);
    // A box 1 high centred at -0.5 has its top at y = 0, the level the buildings stand on.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
    return ground;
}

// 2,000 boxes at rest on the ground; kinematic bodies as the game's buildings are, or plain
// static colliders.
City MakeCity(Engine& engine, bool kinematic) {
    City city;
    city.buildings.resize(kBuildings);
    Rng rng(kSeed);
    for (int i = 0; i < kBuildings; ++i) {
        // Five draws per building in a fixed order: sx, sy, sz, x, z. Overlaps are not checked,
        // and building against building is an ignored pair.
        const double sx = rng.uniform(1.0, 10.0), sy = rng.uniform(1.0, 30.0), sz = rng.uniform(1.0, 10.0);
        const double x = rng.uniform(-kHalf, kHalf), z = rng.uniform(-kHalf, kHalf);
        City::Building& b = city.buildings[static_cast<size_t>(i)];
        b.h = static_cast<float>(sy);
        b.minxz = static_cast<float>(std::min(sx, sz));
        b.mass = static_cast<float>(sx * sy * sz);
        b.object = engine.CreateObject("3011");
        b.object->SetLayer(kBuildingLayer);
        b.object->transform()->SetPosition(
            {static_cast<float>(x), static_cast<float>(sy * 0.5), static_cast<float>(z)});
        b.object->AddComponent<BoxCollider>()->SetSize(
            {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)});
        // Without this branch body stays null. Holes::Capture dereferences it, so the peer scene
        // needs the kinematic city.
        if (kinematic) {
            b.body = b.object->AddComponent<Rigidbody>();
            b.body->SetIsKinematic(true);
            b.body->SetMass(b.mass);
            b.body->SetDrag(0);
            b.body->SetAngularDrag(0);
        }
    }
    return city;
}

// One physics step of 2,000 boxes at rest on the ground (kinematic bodies, or static colliders).
void BM_PhysicsStepCityAtRest(benchmark::State& state) {
    HostLog::SetStderrEnabled(false);
    PeerMatrix();
    {
        Engine engine;
        PhysicsWorld& world = engine.AddSubsystem<PhysicsWorld>();
        MakeGround(engine);
        City city = MakeCity(engine, state.range(0) != 0);
        // Untimed steps first, so that the cost of taking in the new objects stays out of the
        // measurement.
        for (int i = 0; i < 20; ++i) engine.Step(kStep);
        for (auto _ : state) world.PhysicsStep(kStep);
        auto s = world.stats();
        state.counters["colliders"] = static_cast<double>(s.colliders);
        state.counters["bullet_objects"] = static_cast<double>(s.bulletObjects);
    }
    ProjectSettings::Reset();
}
BENCHMARK(BM_PhysicsStepCityAtRest)->Arg(1)->Arg(0)->ArgName("kinematic")->Unit(benchmark::kMicrosecond);

// One physics step of 2,000 dynamic boxes that have come to rest and fallen asleep (a grid,
// so that none starts inside another).
void BM_PhysicsStepSleepingBoxes(benchmark::State& state) {
    HostLog::SetStderrEnabled(false);
    PeerMatrix();
    {
        Engine engine;
        PhysicsWorld& world = engine.AddSubsystem<PhysicsWorld>();
        MakeGround(engine);
        Rng rng(kSeed);
        for (int i = 0; i < kBuildings; ++i) {
            const float sx = static_cast<float>(rng.uniform(1, 3)),
                        sy = static_cast<float>(rng.uniform(1, 3));
            GameObject* g = engine.CreateObject("Box");
            g->SetLayer(kBuildingLayer);
            // 45 columns 5 apart run from -110 to 110. Sides are at most 3, so neighbours keep a
            // gap of at least 2; the last row holds the remaining 20 boxes.
            g->transform()->SetPosition(
                {static_cast<float>(i % 45) * 5 - 110, sy * 0.5f, static_cast<float>(i / 45) * 5 - 110});
            g->AddComponent<BoxCollider>()->SetSize({sx, sy, sx});
            g->AddComponent<Rigidbody>()->SetMass(sx * sy * sx);
        }
        // Six simulated seconds for the boxes to settle. The awake counter shows how many bodies
        // were still active after the timed steps.
        for (int i = 0; i < 300; ++i) engine.Step(kStep);
        for (auto _ : state) world.PhysicsStep(kStep);
        auto s = world.stats();
        state.counters["awake"] = static_cast<double>(s.awakeBodies);
        state.counters["bullet_objects"] = static_cast<double>(s.bulletObjects);
    }
    ProjectSettings::Reset();
}
BENCHMARK(BM_PhysicsStepSleepingBoxes)->Unit(benchmark::kMicrosecond);

// The peer's scene as the game plays it: holes are trigger boxes moved by their transforms,
// a box inside one and small enough turns dynamic on the falling layer and is pushed down,
// and goes (switched off) below -5 minus its height.
class Holes : public Component {
  public:
    // The position is kept in doubles and copied to the transform as floats, so rounding does not
    // build up along the path. r is half the side of the trigger box.
    struct Hole {
        GameObject* object = nullptr;
        BoxCollider* box = nullptr;
        double x = 0, z = 0, tx = 0, tz = 0;
        float r = kR0;
        int steps = 0, count = 0;
        // One stream per hole, and movement uses nothing else that varies, so a hole's path does
        // not depend on what it or the others swallow.
        Rng rng{1};
        void retarget() {
            tx = rng.uniform(-kHalf, kHalf);
            tz = rng.uniform(-kHalf, kHalf);
            steps = 0;
        }
    };
    City* city = nullptr;
    std::vector<Hole> holes;
    std::vector<int> falling;
    int swallowed = 0;

    // Reached from both trigger callbacks, possibly many times for one building. A building 6 by 9
    // has minxz 6 and is refused until r reaches 6, which takes 8 growths or 80 swallowed
    // buildings.
    void Capture(int hole, Collider* other) {
        if (other->gameObject()->layer() != kBuildingLayer) return;
        // The building's index rides in its collider's position in the city list.
        auto it = index_.find(other);
        if (it == index_.end()) return;
        City::Building& b = city->buildings[static_cast<size_t>(it->second)];
        // The state test lets the first hole keep a building when two overlap it.
        if (b.state != 0 || b.minxz > holes[static_cast<size_t>(hole)].r) return;
        b.body->SetIsKinematic(false);
        b.object->SetLayer(kFallingLayer);
        b.state = 1;
        b.hole = hole;
        falling.push_back(it->second);
    }

    // Call after city is set and filled and before the first step; a collider missing from the map
    // is ignored by Capture.
    void Index() {
        for (size_t i = 0; i < city->buildings.size(); ++i)
            index_[city->buildings[i].object->GetComponent<Collider>()] = static_cast<int>(i);
    }

    void FixedUpdate() override {
        // k advances only when the entry is kept. Removal moves the last entry into slot k, which
        // must be looked at next: {4, 9, 7} without its first entry becomes {7, 9}.
        for (size_t k = 0; k < falling.size();) {
            City::Building& b = city->buildings[static_cast<size_t>(falling[k])];
            // The position is the box's centre, so a building 10 high goes below -15, when even
            // its top, if upright, is at -10.
            if (b.object->transform()->position().y < -5.0f - b.h) {
                b.object->SetActive(false);
                b.state = 2;
                ++swallowed;
                Hole& o = holes[static_cast<size_t>(b.hole)];
                ++o.count;
                // The 10th building takes r from 2 to 2.5 and the trigger from 4 to 5 wide; the
                // 20th takes r to 3. The height stays 2.
                if (o.count % kPerGrowth == 0 && o.r < kRMax) {
                    o.r = std::min(kRMax, o.r + kRStep);
                    o.box->SetSize({o.r * 2, 2, o.r * 2});
                }
                falling[k] = falling.back();
                falling.pop_back();
            } else {
                // Scaling by mass gives every falling building the same extra 20 units/s² on top
                // of gravity. The force is applied anew each fixed step.
                b.body->AddForce({0, -kExtraDown * b.mass, 0});
                ++k;
            }
        }
        const double step = kHoleSpeed * kStep;
        for (Hole& o : holes) {
            const double dx = o.tx - o.x, dz = o.tz - o.z;
            const double dist = std::sqrt(dx * dx + dz * dz);
            ++o.steps;
            // Landing on the target when it is within one step prevents overshoot, and also keeps
            // a zero distance out of the division below.
            if (dist <= step) {
                o.x = o.tx;
                o.z = o.tz;
                o.retarget();
            } else {
                o.x += dx / dist * step;
                o.z += dz / dist * step;
                if (o.steps >= kRetargetSteps) o.retarget();
            }
            o.object->transform()->SetPosition({static_cast<float>(o.x), 0, static_cast<float>(o.z)});
        }
    }

  private:
    // Used for lookups and never iterated, so the address-dependent order of its entries cannot
    // affect the run.
    std::unordered_map<Collider*, int> index_;
};

// Sits on each trigger object and passes its contacts to the shared Holes component, naming the
// hole by index.
class HoleMouth : public Component {
  public:
    Holes* holes = nullptr;
    int index = 0;
    void OnTriggerEnter(Collider* other) override { holes->Capture(index, other); }
    // Stay is needed as well as Enter: a building too wide on entry can fit later, once the hole
    // has grown while still over it.
    void OnTriggerStay(Collider* other) override { holes->Capture(index, other); }
};

// 90 s of the peer's scene: 5,400 frames of 1/60 s with the 50 Hz physics step inside.
void BM_PhysicsPeerScene(benchmark::State& state) {
    HostLog::SetStderrEnabled(false);
    PeerMatrix();
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        engine.AddSubsystem<PhysicsWorld>().SetGravity({0, -9.8f, 0});
        MakeGround(engine);
        City city = MakeCity(engine, true);
        GameObject* manager = engine.CreateObject("Holes");
        auto* holes = manager->AddComponent<Holes>();
        holes->city = &city;
        holes->Index();
        // Sized once before the loop, since the references taken below would dangle if the vector
        // grew.
        holes->holes.resize(kHoles);
        for (int h = 0; h < kHoles; ++h) {
            Holes::Hole& o = holes->holes[static_cast<size_t>(h)];
            // Hole 0 gets 20240601 + 1000003 = 21240604. The sum is formed in 64 bits and then cut
            // to the generator's 32.
            o.rng =
                Rng(static_cast<uint32_t>((uint64_t(kSeed) + 1000003ull * uint64_t(h + 1)) & 0xFFFFFFFFull));
            o.x = o.rng.uniform(-kHalf, kHalf);
            o.z = o.rng.uniform(-kHalf, kHalf);
            o.tx = o.rng.uniform(-kHalf, kHalf);
            o.tz = o.rng.uniform(-kHalf, kHalf);
            o.object = engine.CreateObject("ColliderTrigger");
            o.object->SetLayer(kHoleLayer);
            o.object->transform()->SetPosition({static_cast<float>(o.x), 0, static_cast<float>(o.z)});
            o.box = o.object->AddComponent<BoxCollider>();
            o.box->SetIsTrigger(true);
            o.box->SetSize({kR0 * 2, 2, kR0 * 2});
            auto* mouth = o.object->AddComponent<HoleMouth>();
            mouth->holes = holes;
            mouth->index = h;
        }
        state.ResumeTiming();
        // This clock covers the frame loop alone, and the counters below are overwritten each
        // iteration, so they report the last one.
        const auto t0 = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) engine.Step(1.0f / 60.0f);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["us_per_frame"] = wall * 1e6 / kFrames;
        state.counters["swallowed"] = holes->swallowed;
    }
    ProjectSettings::Reset();
}
BENCHMARK(BM_PhysicsPeerScene)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
