#include "game/match/AutoPilot.h"

#include <algorithm>
#include <cmath>

#include "game/match/BaseBuilding.h"
#include "game/match/BasePlayer.h"
#include "game/match/CommonData.h"
#include "game/match/PlayerPool.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/platform/Screen.h"

namespace Gulpan {

namespace {

constexpr float kDecisionSeconds = AutoPilot::kDecisionFrames / 60.0f;
constexpr float kWallMargin = 4;  // closer than this to the boundary, fleeing runs along it

constexpr int kSoloMode = 3;
constexpr float kSoloSkill = 0.8f;  // the least skill a bot plays the solo mode with
constexpr float kSweepWeight = 1;   // how much the rest of its cell adds to an object's worth

host::Vector2 Flat(const host::Vector3& v) {
    return {v.x, v.z};
}

host::Vector2 Normalised(host::Vector2 v, host::Vector2 fallback) {
    const float len = glm::length(v);
    return len > 1e-4f ? v / len : fallback;
}

bool Alive(const BasePlayer* hole) {
    return hole && !hole->IsDead() && hole->gameObject()->activeInHierarchy();
}

bool Takeable(const BaseBuilding* b, float radius) {
    return b && !b->IsEated && b->EatedSize < radius && b->gameObject()->activeInHierarchy() &&
           b->transform()->position().y > -0.5f;
}

}  // namespace

AutoPilot::AutoPilot(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    temper_.greed = Uniform(0.3f, 1.5f);
    temper_.boldness = Uniform(0.6f, 1.6f);
    // Kills pay well: a bot that chases far farms the robots and runs away with the match.
    temper_.huntRange = Uniform(4, 15);
    temper_.patience = Uniform(2, 5);
    // Even over the seeds: a few play like someone trying the game for the first time, a few
    // like someone who knows every street.
    temper_.skill = 0.05f + 0.95f * Uniform(0, 1);
    // Alone on the map nobody else sets the pace: the solo grades measure how much of the city a
    // hole can take, so the bot plays there as one who has learnt the controls.
    if (CommonData::GameMode() == kSoloMode) temper_.skill = kSoloSkill + (1 - kSoloSkill) * temper_.skill;
    FillWorth();
}

AutoPilot::AutoPilot(uint64_t seed, const Temper& temper) : AutoPilot(seed) {
    temper_ = temper;
    FillWorth();
}

void AutoPilot::FillWorth() {
    // Scores are small whole numbers: their weights are worked out once, not at every look.
    for (size_t i = 0; i < worth_.size(); ++i)
        worth_[i] = std::pow(static_cast<float>(std::max<size_t>(i, 1)), temper_.greed);
}

float AutoPilot::Worth(int score) const {
    const int s = std::max(score, 1);
    return static_cast<size_t>(s) < worth_.size() ? worth_[static_cast<size_t>(s)]
                                                  : std::pow(static_cast<float>(s), temper_.greed);
}

int AutoPilot::CellOf(host::Vector2 p) {
    const float half = CommonData::BoundaryDistance;
    auto index = [&](float v) {
        const float f = (v + half) / (2 * half) * kCells;
        if (!(f > 0)) return 0;  // also a position gone bad (NaN)
        return f < kCells - 1 ? static_cast<int>(f) : kCells - 1;
    };
    return index(p.y) * kCells + index(p.x);
}

float AutoPilot::RestChance(float skill) {
    return 0.9f * std::pow(1 - std::clamp(skill, 0.0f, 1.0f), 1.5f);
}

uint64_t AutoPilot::Next() {
    // splitmix64: the bot keeps its own stream, so the game's draws stay as they are.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float AutoPilot::Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
}

BaseBuilding* AutoPilot::PickObject(BasePlayer* hole) {
    const float radius = static_cast<float>(hole->HoleRadius);
    const host::Vector2 at = Flat(hole->transform()->position());
    BaseBuilding* current = target_.Get();
    if (Takeable(current, radius) && targetTime_ < temper_.patience) return current;
    if (current) given_ = current;  // swallowed, gone or too slow to get: not again at once
    target_ = nullptr;
    targetTime_ = 0;

    // Alone on the map the bot sweeps: an object is worth what lies around it too, so the hole
    // works through the richest streets instead of hopping between single prizes. One walk over
    // the list fills the cells and keeps what is in sight.
    const bool sweep = CommonData::GameMode() == kSoloMode;
    if (sweep) cells_.fill(0);
    const float sight = SightRange();
    const BaseBuilding* given = given_.Get();
    seen_.clear();
    for (const host::Ref<BaseBuilding>& ref : hole->ChaseBuildings) {
        BaseBuilding* b = ref.Get();
        if (!Takeable(b, radius)) continue;
        const host::Vector2 p = Flat(b->transform()->position());
        const int cell = CellOf(p);
        if (sweep) cells_[static_cast<size_t>(cell)] += b->Score;
        if (b == given) continue;
        const float d = glm::length(p - at);
        if (d <= sight) seen_.push_back({b, d, cell});
    }
    BaseBuilding* best = nullptr;
    float bestValue = 0;
    for (const Seen& s : seen_) {
        float worth = Worth(s.building->Score);
        if (sweep) worth += kSweepWeight * static_cast<float>(cells_[static_cast<size_t>(s.cell)]);
        const float value = worth / (s.distance + 2);
        if (value > bestValue) {
            bestValue = value;
            best = s.building;
        }
    }
    target_ = best;
    return best;
}

host::Vector2 AutoPilot::Decide(BasePlayer* hole) {
    const host::Vector2 at = Flat(hole->transform()->position());
    const float radius = static_cast<float>(hole->HoleRadius);

    // A bigger hole within its reach plus a margin: run, the closer it is the harder.
    host::Vector2 flee{0, 0};
    BasePlayer* prey = nullptr;
    float preyDistance = 0;
    for (BasePlayer* other : PlayerPool::_playerBuffer) {
        if (other == hole || !Alive(other)) continue;
        const host::Vector2 offset = at - Flat(other->transform()->position());
        const float d = glm::length(offset);
        const float otherRadius = static_cast<float>(other->HoleRadius);
        if (otherRadius > radius) {
            const float reach = (otherRadius - radius) * 0.5f;
            const float danger = reach + temper_.boldness * (4 + otherRadius * 0.5f);
            if (d < danger) flee += Normalised(offset, {1, 0}) * ((danger - d) / danger);
        } else if ((radius - otherRadius) * 0.5f > 0.5f && d < temper_.huntRange + radius) {
            if (!prey || d < preyDistance) {
                prey = other;
                preyDistance = d;
            }
        }
    }
    if (glm::length(flee) > 1e-4f) {
        // Against the boundary the hole cannot go on outwards: slide along it instead.
        const float limit = CommonData::BoundaryDistance - radius / 2 - kWallMargin;
        if (std::abs(at.x) > limit && flee.x * at.x > 0) flee.x = 0;
        if (std::abs(at.y) > limit && flee.y * at.y > 0) flee.y = 0;
        if (glm::length(flee) < 1e-4f) flee = Normalised(-at, {1, 0});
        goal_ = Goal::Flee;
        target_ = nullptr;
        return Normalised(flee, heading_);
    }
    if (prey) {
        goal_ = Goal::Hunt;
        return Normalised(Flat(prey->transform()->position()) - at, heading_);
    }
    if (BaseBuilding* b = PickObject(hole)) {
        goal_ = Goal::Eat;
        targetTime_ += kDecisionSeconds;
        return Normalised(Flat(b->transform()->position()) - at, heading_);
    }
    // Nothing in reach: roam to random places of the map.
    if (wanderLeft_ <= 0 || glm::length(wanderTo_ - at) < 3) {
        wanderTo_ = {Uniform(-100, 100), Uniform(-100, 100)};
        wanderLeft_ = 25;
    }
    --wanderLeft_;
    goal_ = Goal::Wander;
    return Normalised(wanderTo_ - at, heading_);
}

void AutoPilot::Tick(host::InputSystem* input) {
    if (!input) return;
    const int frame = frame_++;
    // A finger lifted by something else (focus lost) goes down again.
    if (fingerDown_ && !input->primary().held && frame > 1) fingerDown_ = false;
    if (!fingerDown_) {
        // Down first, the drag from the next frame on: a move in the same frame would make the
        // dragged point the centre.
        centre_ = {host::Screen::width() * 0.5f, host::Screen::height() * 0.5f};
        input->TouchDown(0, centre_);
        fingerDown_ = true;
        frame_ = 0;
        return;
    }
    if (frame % kDecisionFrames != 0) return;
    BasePlayer* hole = PlayerPool::PlayerHole();
    // A less skilled bot now and then does not look again and drifts on, and aims less true;
    // danger it always answers.
    const bool looks = Uniform(0, 1) < temper_.skill;
    resting_ = false;
    if (Alive(hole)) {
        const Goal before = goal_;
        const host::Vector2 aim = Decide(hole);
        // A novice's finger often rests on the centre, and the hole stands still; a practised
        // one hardly ever.
        if (goal_ != Goal::Flee && Uniform(0, 1) < RestChance(temper_.skill)) resting_ = true;
        if (looks || goal_ == Goal::Flee) {
            const float slip = Uniform(-1, 1) * (1 - temper_.skill) * 0.9f;
            const float c = std::cos(slip), s = std::sin(slip);
            heading_ =
                goal_ == Goal::Flee ? aim : host::Vector2(aim.x * c - aim.y * s, aim.x * s + aim.y * c);
        } else {
            goal_ = before;
        }
    }
    input->TouchMove(0, resting_ ? centre_ : centre_ + heading_ * kDragPixels);
}

}  // namespace Gulpan
