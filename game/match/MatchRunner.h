// A match fixture for tests and benchmarks: plays one match of a mode on a map without the menu
// and the HUD, doing the least of what they do around it: clears the last match, loads the
// map's scene, sets the mode, puts a joystick on the screen, starts the match, ends it after the
// clock's 90 s (survival also when the player's hole is swallowed or one hole is left), then
// reads the ranking and the swallow counts. The game itself starts and ends matches only through
// its screens. The same seed and the same profile give the same match. Drives the current engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Ref.h"

namespace host {
class Engine;
class GameObject;
}  // namespace host

namespace Gulpan {

class AutoPilot;

struct HoleResult {
    std::string name;
    bool player = false;
    int score = 0;
    int level = 0;
    int kills = 0;
    bool dead = false;
};

struct MatchResult {
    int mode = 0;
    std::string map;  // the map's scene name
    uint64_t seed = 0;
    long long frames = 0;
    double simSeconds = 0;
    int rank = 0;
    std::vector<HoleResult> holes;  // in score order
    int buildings = 0, cars = 0, people = 0;
    bool finished = false;  // ended by its own rules, not cut short
};

class MatchRunner {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    // The scene name of a map id from the scenes table, empty when the table has no such map.
    static std::string SceneOfMap(int mapId);
    // The seed of the host's random stream for a match of a run.
    static uint64_t MatchSeed(uint64_t runSeed, int matchIndex);

    explicit MatchRunner(host::Engine& engine);
    ~MatchRunner();
    MatchRunner(const MatchRunner&) = delete;
    MatchRunner& operator=(const MatchRunner&) = delete;

    // Sets a match up and starts it; false (with *error) when the map's scene cannot be loaded
    // or the match manager is missing. autoplay puts the bot on the player's hole.
    bool Begin(int mode, int mapId, uint64_t runSeed, int matchIndex, bool autoplay, std::string* error);
    // One frame; false once the match has ended by its rules (the frame that ends it included).
    bool Step();
    bool Running() const { return running_; }
    long long frames() const { return frames_; }
    // Ends the match (as the HUD would: over, "GameOver", robots stopped) and reads the result.
    MatchResult End();

    // Plays a whole match.
    MatchResult Run(int mode, int mapId, uint64_t runSeed, int matchIndex, bool autoplay, std::string* error);

  private:
    bool RulesEnd() const;

    host::Engine& engine_;
    std::unique_ptr<AutoPilot> pilot_;
    host::Ref<host::GameObject> canvas_;
    int mode_ = 0;
    std::string scene_;
    uint64_t seed_ = 0;
    long long frames_ = 0;
    long long maxFrames_ = 0;
    bool running_ = false;
    bool finished_ = false;
};

}  // namespace Gulpan
