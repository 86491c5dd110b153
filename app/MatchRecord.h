// What the bot's line reports about each match, read from the match's own state: the event bus
// says when the HUD starts a match ("GameStart") and when it ends it ("GameOver"); at the end the
// player pool gives the ranking, the holes their swallow counts. Frames and game time are counted
// from the start to the end. A scene loader wrapper seeds the random stream whenever a map's
// scene is loaded, so that the same seed and the same profile give the same match.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/match/MatchRunner.h"
#include "host/core/SceneLoader.h"

namespace host {
class Engine;
}

namespace gulpan::app {

// A hole's part of the line: the same record the match fixture reads.
using HoleLine = Gulpan::HoleResult;

struct MatchLine {
    int match = 0;  // 1 for the run's first match
    int mode = 0;
    std::string map;  // the map's scene name
    uint64_t seed = 0;
    long long frames = 0;
    double simSeconds = 0;
    double wallSeconds = 0;
    int rank = 0;
    std::vector<HoleLine> holes;  // in score order
    int buildings = 0, cars = 0, people = 0;
};

// The line as design.md gives it: one JSON object, keys in that order.
std::string MatchJson(const MatchLine& line);

// The seed of the random stream for a match of a run.
uint64_t MatchSeed(uint64_t runSeed, int matchIndex);

class MatchRecord {
  public:
    // Listens on the event bus from now on; one record at a time.
    explicit MatchRecord(uint64_t runSeed);
    ~MatchRecord();
    MatchRecord(const MatchRecord&) = delete;
    MatchRecord& operator=(const MatchRecord&) = delete;

    // After each engine frame: counts the frame and its game time while a match runs.
    void AfterFrame(const host::Engine& engine);

    bool running() const { return running_; }
    int started() const { return started_; }
    int finished() const { return finished_; }
    uint64_t runSeed() const { return runSeed_; }
    // Frames of the running match so far.
    long long frames() const { return frames_; }
    // The line of a match that ended since the last call.
    std::optional<MatchLine> TakeFinished();

  private:
    static void OnGameStart(int gameModel);
    static void OnGameOver();
    void Start();
    void End();

    static inline MatchRecord* current_ = nullptr;
    uint64_t runSeed_;
    bool running_ = false;
    int started_ = 0;
    int finished_ = 0;
    long long frames_ = 0;
    double simSeconds_ = 0;
    std::string map_;
    int mode_ = 0;
    double wallStart_ = 0;
    std::optional<MatchLine> done_;
};

// Seeds the random stream before a map's scene is populated (the start scene is left alone):
// what the city draws while it loads, and every draw of the match after, then follow from the
// run's seed and the match's number.
class SeededSceneLoader : public host::SceneLoader {
  public:
    SeededSceneLoader(std::unique_ptr<host::SceneLoader> inner, const MatchRecord& record,
                      std::string startScene)
        : inner_(std::move(inner)), record_(record), startScene_(std::move(startScene)) {}
    bool Exists(const std::string& name) const override { return inner_->Exists(name); }
    bool Prepare(const std::string& name) override { return inner_->Prepare(name); }
    bool Populate(host::Scene& scene, const std::string& name) override;

  private:
    std::unique_ptr<host::SceneLoader> inner_;
    const MatchRecord& record_;
    std::string startScene_;
};

}  // namespace gulpan::app
