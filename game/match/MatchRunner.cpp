/*
 * Plays one match on the given engine in fixed frames, without any screens. Begin loads the scene,
 * adds a joystick and perhaps a pilot, seeds the random stream and dispatches "GameStart"; Step
 * advances one frame at a time until RulesEnd says stop; End halts the robots and gathers the
 * result. Run chains the three and returns a default result when Begin fails. running_ gates Step,
 * while finished_ tells an end by the rules from a match cut short by calling End early.
 */
#include "game/match/MatchRunner.h"

#include <cmath>

#include "framework/core/EventControl.h"
#include "game/match/AutoPilot.h"
#include "game/match/BasePlayer.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/Joystick.h"
#include "game/match/PlayerPool.h"
#include "game/match/SceneMgr.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/SceneLoader.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"

namespace Gulpan {

using NembraEngine::EventControl;

std::string MatchRunner::SceneOfMap(int mapId) {
    const CsvTable::Row* row = ConfigMgr::ScenesConfig.Find(std::to_string(mapId));
    // The scene name is in cell 1; an unknown map and a row too short for it both give the empty
    // name, which Begin reports as an error.
    if (!row || row->size() < 2) return {};
    return (*row)[1];
}

uint64_t MatchRunner::MatchSeed(uint64_t runSeed, int matchIndex) {
    // Each match of a run its own stream, the same one for the same seed and index.
    return runSeed * 1000003ull + static_cast<uint64_t>(matchIndex);
}

MatchRunner::MatchRunner(host::Engine& engine) : engine_(engine) {}

MatchRunner::~MatchRunner() = default;

bool MatchRunner::Begin(int mode, int mapId, uint64_t runSeed, int matchIndex, bool autoplay,
                        std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        // Needed for the last check in Begin, which fails after running_ has been set; Step must
        // then refuse to run.
        running_ = false;
        return false;
    };
    running_ = false;
    finished_ = false;
    frames_ = 0;
    mode_ = mode;
    seed_ = runSeed;
    scene_ = SceneOfMap(mapId);
    if (scene_.empty()) return fail("map " + std::to_string(mapId) + " is not in Excel/scenes");
    host::SceneLoader* loader = engine_.sceneLoader();
    if (!loader || !loader->Exists(scene_))
        return fail("the scene '" + scene_ + "' of map " + std::to_string(mapId) + " does not exist");
    SceneMgr* mgr = SceneMgr::Existing();
    if (!mgr) return fail("no match manager: the start scene has not run");

    mgr->ResetScene();
    // The last match's holes go at the end of a frame, as behind the menu; the new player's
    // hole must not meet the old one's leaving (it empties the joystick's subscribers).
    engine_.Step(kFrameTime);
    BuildingPool::Sum = 0;
    CommonData::SceneName = scene_;
    if (!engine_.LoadSceneNow(scene_)) return fail("the scene '" + scene_ + "' could not be loaded");
    CommonData::SetGameMode(mode);
    CommonData::SetGameOver(false);

    // The HUD's joystick: a full-screen touch area on a canvas of the reference size.
    host::GameObject* canvas = host::GameObject::Create("JoystickCanvas");
    canvas->AddComponent<host::Canvas>();
    auto* scaler = canvas->AddComponent<host::CanvasScaler>();
    scaler->referenceResolution = {720, 1280};
    host::GameObject* base = host::GameObject::Create("Joystick", canvas->transform());
    auto* joystick = base->AddComponent<Joystick>();
    joystick->touchArea = host::Rect{0, 0, 1, 1};
    canvas_ = canvas;

    // Replaces the pilot of the previous match, or drops it when autoplay is off. The pilot gets
    // the same seed as the host's random stream.
    pilot_ = autoplay ? std::make_unique<AutoPilot>(MatchSeed(runSeed, matchIndex)) : nullptr;
    // Input still held from the previous match must not steer the first frame of this one.
    if (host::InputSystem* input = engine_.Get<host::InputSystem>()) input->ReleaseAll();

    // Seeded last, so that nothing the start-up or the scene load drew (a first start's daily
    // reset, say) changes the match.
    host::Random::InitState(MatchSeed(runSeed, matchIndex));
    EventControl::Dispatch(nullptr, "GameStart", 2);
    // A clock of 90 s gives 5400 frames. The quotient is rounded because 1/60 is not exact in a
    // float and cutting it off could lose a frame.
    maxFrames_ = static_cast<long long>(std::lround(CommonData::GameEndDownTime / kFrameTime));
    running_ = true;
    // Can be asked only after the "GameStart" dispatch. Without the player's hole there is nothing
    // to steer or rank, so the match does not count as begun.
    if (!PlayerPool::PlayerHole()) return fail("the player's hole could not be made");
    return true;
}

bool MatchRunner::RulesEnd() const {
    // The clock limit holds in every mode; the checks after it are for mode 2 alone.
    if (frames_ >= maxFrames_) return true;
    if (mode_ != 2) return false;
    // Survival: over when the player is out or one hole is left.
    BasePlayer* player = PlayerPool::PlayerHole();
    // GetOtherPlayerCount counts each active hole, the player's own included, so 1 means a single
    // hole is left.
    return !player || player->IsDead() || PlayerPool::GetOtherPlayerCount() <= 1;
}

bool MatchRunner::Step() {
    if (!running_) return false;
    // The pilot acts before the engine's frame, so the joystick can read its input in that same
    // frame.
    if (pilot_) pilot_->Tick(engine_.Get<host::InputSystem>());
    engine_.Step(kFrameTime);
    // Counted before the rules are checked, so the frame that ends the match is part of the total.
    ++frames_;
    if (RulesEnd()) {
        finished_ = true;
        running_ = false;
    }
    return running_;
}

MatchResult MatchRunner::End() {
    running_ = false;
    CommonData::SetGameOver(true);
    EventControl::Dispatch(nullptr, "GameOver");
    PlayerPool::StopAllHole();
    if (host::InputSystem* input = engine_.Get<host::InputSystem>()) input->ReleaseAll();

    MatchResult result;
    result.mode = mode_;
    result.map = scene_;
    result.seed = seed_;
    result.frames = frames_;
    result.simSeconds = static_cast<double>(frames_) / 60.0;
    result.finished = finished_;
    // This call sorts the pool's list by score. GetPlayerRank on the next line only looks up a
    // position in that list, so the two must stay in this order.
    const std::vector<BasePlayer*>& holes = PlayerPool::GetPlayers();
    result.rank = PlayerPool::GetPlayerRank();
    for (BasePlayer* hole : holes) {
        HoleResult h;
        h.name = hole->PlayerName;
        h.player = PlayerPool::IsPlayer(hole);
        h.score = hole->Score;
        h.level = hole->HoleLevel;
        h.dead = hole->IsDead();
        if (BasePlayerInfo* info = hole->BaseInfo.Get()) {
            h.kills = info->KillCount;
            // Buildings, cars and people are summed over all holes of the match, while kills stay
            // with each hole. A hole without an info object adds nothing.
            result.buildings += info->LouCount;
            result.cars += info->CarCount;
            result.people += info->PeopleCount;
        }
        result.holes.push_back(std::move(h));
    }
    return result;
}

MatchResult MatchRunner::Run(int mode, int mapId, uint64_t runSeed, int matchIndex, bool autoplay,
                             std::string* error) {
    if (!Begin(mode, mapId, runSeed, matchIndex, autoplay, error)) return {};
    while (Step()) {
    }
    return End();
}

}  // namespace Gulpan
