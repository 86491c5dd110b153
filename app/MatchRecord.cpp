/*
 * Turns match start and end events into one finished line per match, and seeds the random stream
 * so that a match can be repeated. The bus calls static handlers, which pass the event to the live
 * record through a shared pointer. A start resets the counters, the per-frame call advances them,
 * and an end gathers the results into a single slot that the run loop empties after each frame.
 * The scene loader reads the same record's start count to choose the seed for the next map.
 */
#include "app/MatchRecord.h"

#include <chrono>
#include <cmath>

#include <nlohmann/json.hpp>

#include "framework/core/EventControl.h"
#include "game/match/BasePlayer.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/CommonData.h"
#include "game/match/PlayerPool.h"
#include "host/core/Engine.h"
#include "host/core/Random.h"

namespace gulpan::app {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;

namespace {

// The steady clock's zero point is arbitrary, so only the difference between two calls means
// anything.
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 1.234 becomes 123.4, rounds to 123 and comes back as 1.23.
double Hundredths(double v) {
    return std::round(v * 100) / 100;
}

}  // namespace

// The ordered JSON type keeps insertion order, so the order of these assignments is the order of
// the printed keys.
std::string MatchJson(const MatchLine& r) {
    nlohmann::ordered_json line;
    line["match"] = r.match;
    line["mode"] = r.mode;
    line["map"] = r.map;
    line["seed"] = r.seed;
    line["frames"] = r.frames;
    line["sim_seconds"] = Hundredths(r.simSeconds);
    line["wall_seconds"] = Hundredths(r.wallSeconds);
    line["rank"] = r.rank;
    // Made an array explicitly, so a match without holes prints [] and not null.
    nlohmann::ordered_json holes = nlohmann::ordered_json::array();
    for (const HoleLine& h : r.holes) {
        nlohmann::ordered_json hole;
        hole["name"] = h.name;
        hole["player"] = h.player;
        hole["score"] = h.score;
        hole["level"] = h.level;
        hole["kills"] = h.kills;
        hole["dead"] = h.dead;
        holes.push_back(std::move(hole));
    }
    line["holes"] = std::move(holes);
    nlohmann::ordered_json swallowed;
    swallowed["buildings"] = r.buildings;
    swallowed["cars"] = r.cars;
    swallowed["people"] = r.people;
    line["swallowed"] = std::move(swallowed);
    // A name that is not valid UTF-8 is printed with replacement characters, never dropped.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Seed 1 gives 1000004 for match 1 and 1000005 for match 2; seed 2 starts at 2000007. A large seed
// wraps around as unsigned arithmetic, which is still repeatable.
uint64_t MatchSeed(uint64_t runSeed, int matchIndex) {
    // Each match of a run its own stream, the same one for the same seed and number.
    return runSeed * 1000003ull + static_cast<uint64_t>(matchIndex);
}

MatchRecord::MatchRecord(uint64_t runSeed) : runSeed_(runSeed) {
    current_ = this;
    // Registered before the start scene makes the match manager, so these run first: the line's
    // start is the moment the HUD starts the match, its end before anything clears the pool.
    EventControl::AddListener(nullptr, "GameStart", EventHandler::Function(&MatchRecord::OnGameStart));
    EventControl::AddListener(nullptr, "GameOver", EventHandler::Function(&MatchRecord::OnGameOver));
}

MatchRecord::~MatchRecord() {
    EventControl::RemvoeListener(nullptr, "GameStart", EventHandler::Function(&MatchRecord::OnGameStart));
    EventControl::RemvoeListener(nullptr, "GameOver", EventHandler::Function(&MatchRecord::OnGameOver));
    // Cleared only if it still points here, so a record made later keeps receiving events.
    if (current_ == this) current_ = nullptr;
}

void MatchRecord::OnGameStart(int) {
    if (current_) current_->Start();
}

void MatchRecord::OnGameOver() {
    if (current_) current_->End();
}

// A start while a match is running drops that match without a line: the started count rises, the
// finished count does not.
void MatchRecord::Start() {
    running_ = true;
    ++started_;
    frames_ = 0;
    simSeconds_ = 0;
    map_ = Gulpan::CommonData::SceneName;
    mode_ = Gulpan::CommonData::GameMode();
    wallStart_ = WallNow();
}

void MatchRecord::End() {
    // A second end in the same match (or one without a start) has nothing new to say.
    if (!running_) return;
    running_ = false;
    ++finished_;
    MatchLine r;
    r.match = started_;
    r.mode = mode_;
    r.map = map_;
    r.seed = runSeed_;
    r.frames = frames_;
    r.simSeconds = simSeconds_;
    r.wallSeconds = WallNow() - wallStart_;
    r.rank = Gulpan::PlayerPool::GetPlayerRank();
    for (Gulpan::BasePlayer* hole : Gulpan::PlayerPool::GetPlayers()) {
        if (!hole) continue;
        HoleLine h;
        h.name = hole->PlayerName;
        h.player = Gulpan::PlayerPool::IsPlayer(hole);
        h.score = hole->Score;
        h.level = hole->HoleLevel;
        h.dead = hole->IsDead();
        // A hole without this info is still listed, but adds nothing to the totals, which sum over
        // all holes and not just the player's.
        if (Gulpan::BasePlayerInfo* info = hole->BaseInfo.Get()) {
            h.kills = info->KillCount;
            r.buildings += info->LouCount;
            r.cars += info->CarCount;
            r.people += info->PeopleCount;
        }
        r.holes.push_back(std::move(h));
    }
    done_ = std::move(r);
}

// Runs after the engine's step, so a step that raises the start event already counts as frame 1,
// while one that raises the end event is not counted.
void MatchRecord::AfterFrame(const host::Engine& engine) {
    if (!running_) return;
    ++frames_;
    simSeconds_ += engine.deltaTime();
}

std::optional<MatchLine> MatchRecord::TakeFinished() {
    std::optional<MatchLine> out = std::move(done_);
    // A moved-from optional still holds a value; without the reset, each later call would return a
    // hollow line.
    done_.reset();
    return out;
}

bool SeededSceneLoader::Populate(host::Scene& scene, const std::string& name) {
    // The match being loaded has not started yet, hence the + 1: the first map loads with 0
    // started and is seeded as match 1, the number its line will carry.
    if (name != startScene_) host::Random::InitState(MatchSeed(record_.runSeed(), record_.started() + 1));
    return inner_->Populate(scene, name);
}

}  // namespace gulpan::app
