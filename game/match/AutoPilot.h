// A bot that plays the player's hole through the same path a finger does: it puts a touch
// down on the screen and drags it the way it wants to go, and the joystick turns that into
// the hole's movement. Every few frames it picks a heading: away from a bigger hole that
// comes close, at a smaller hole nearby, else at the best object that fits the mouth. How
// greedy and how bold it is comes from its seed, so that runs over seeds spread. Alone on the
// map (the solo mode) it plays skilled and sweeps the parts of the map with the most left.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class InputSystem;
}

namespace Gulpan {

class BaseBuilding;
class BasePlayer;

class AutoPilot {
  public:
    static constexpr int kDecisionFrames = 12;  // a new heading every 0.2 s at 60 frames a second
    static constexpr float kDragPixels = 120;   // how far from the centre the finger is held

    // The bot's temper, drawn from its seed.
    struct Temper {
        float greed = 1;       // weight of an object's score against its distance
        float boldness = 1;    // how close a bigger hole may come before it flees
        float huntRange = 20;  // how far a smaller hole is chased
        float patience = 3;    // seconds on one object before it gives up on it
        float skill = 1;       // 0 to 1: how often it looks again, how straight it aims, how far it sees
    };

    explicit AutoPilot(uint64_t seed);
    // A bot of a given temper (its seed still drives its slips).
    AutoPilot(uint64_t seed, const Temper& temper);

    const Temper& temper() const { return temper_; }

    // Runs before each frame: every kDecisionFrames frames it picks a heading and moves the
    // finger. Does nothing without an input system or a player's hole.
    void Tick(host::InputSystem* input);

    // The heading last chosen, in world x/z (screen right is +x, screen up is +z).
    host::Vector2 heading() const { return heading_; }
    // What the bot is doing, for tests and diagnostics.
    enum class Goal { None, Flee, Hunt, Eat, Wander };
    Goal goal() const { return goal_; }
    BaseBuilding* target() const { return target_.Get(); }

    // The heading the bot would pick now for this hole, aimed true (no input is touched; the
    // slips of a less skilled bot come on top in Tick).
    host::Vector2 Decide(BasePlayer* hole);
    // How far it looks for objects to swallow.
    float SightRange() const { return 20 + 100 * temper_.skill; }
    // How often, at a look, a bot of this skill leaves its finger resting on the centre.
    static float RestChance(float skill);

  private:
    static constexpr int kCells = 16;  // the sweep's grid over the map, per side
    static int CellOf(host::Vector2 p);
    void FillWorth();
    float Worth(int score) const;  // an object's score weighed by greed
    uint64_t Next();
    float Uniform(float lo, float hi);
    BaseBuilding* PickObject(BasePlayer* hole);

    uint64_t state_;
    Temper temper_;
    int frame_ = 0;
    bool fingerDown_ = false;
    bool resting_ = false;  // the finger rests on the joystick's centre until the next look
    host::Vector2 centre_{0, 0};
    host::Vector2 heading_{1, 0};
    Goal goal_ = Goal::None;
    host::Ref<BaseBuilding> target_;
    float targetTime_ = 0;           // seconds spent on the current object
    host::Ref<BaseBuilding> given_;  // the object last given up on
    host::Vector2 wanderTo_{0, 0};
    int wanderLeft_ = 0;
    std::array<int, kCells * kCells> cells_{};  // score left per cell, while sweeping
    std::array<float, 64> worth_{};             // Worth of the scores below 64
    struct Seen {
        BaseBuilding* building;
        float distance;
        int cell;
    };
    std::vector<Seen> seen_;  // what one look found in sight, kept to save allocations
};

}  // namespace Gulpan
