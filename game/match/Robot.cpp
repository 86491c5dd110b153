/*
 * Steers one hole by a goal that several methods write and one reads. SetAction and the timer's
 * AiAction choose a Target or a bare TargetPosition and a time budget in ActionLimitTime; each
 * frame MoveToTarget spends that budget and steps toward the goal. LookRes locks SetAction out
 * during the walk to a rest point. Both searches share LockBuildings, a short memory of recent
 * picks. RType and Number must be filled in before Start, which reads them.
 */
#include "game/match/Robot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/BaseBuilding.h"
#include "game/match/BuildingPool.h"
#include "game/match/CSVHelper.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleSkin.h"
#include "game/match/Player.h"
#include "game/match/PlayerPool.h"
#include "game/match/SceneMgr.h"
#include "game/match/SceneTools.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace Gulpan {

using NembraEngine::Log;
using NembraEngine::ObjectExtend;

int Robot::DistanceData::ToCompare(const DistanceData& left, const DistanceData& right) {
    if (left.Distance < right.Distance) return -1;
    if (left.Distance > right.Distance) return 1;
    return 0;
}

void Robot::Awake() {
    BasePlayer::Awake();
    // The integer Range leaves out its upper bound, so the sum runs from -2 to 4 and the clamp
    // leaves 1 to 4; four of the seven draws end at 1.
    PlayerLevel = std::clamp(1 + host::Random::Range(-3, 4), 1, 21);
}

void Robot::Start() {
    BasePlayer::Start();
    _player = PlayerPool::Player.Get();
    SetAiConfig(CommonData::AiFlag);
    // The timer holds a Ref instead of a bare this, so a tick that comes after the robot is
    // destroyed finds null and does nothing.
    host::Ref<Robot> self(this);
    ObjectExtend::StartTimer(gameObject(), 1200, 0.1f, [self](float time) {
        if (Robot* robot = self.Get()) robot->AiAction(time);
    });
    if (IsFindPark) WalkToRes(Number % 2);
}

void Robot::SetAiConfig(const std::string& key) {
    const CsvTable::Row* row = ConfigMgr::AiConfig.Find(key);
    if (!row) {
        Log::Warning("SetAiConfig: no row ", key);
        return;
    }
    const size_t type = static_cast<size_t>(RType);
    // A cell packs one value per RobotType, split by '|': from "70|50|30" a Middle robot (1) takes
    // "50". A short row or cell gives "0".
    auto pick = [&](size_t column) -> std::string {
        if (column >= row->size()) return "0";
        std::vector<std::string> parts = CSVHelper::Split((*row)[column], '|');
        return type < parts.size() ? parts[type] : "0";
    };
    IsFindPark = pick(5) == "1";
    AttackPlayerOdds = std::atoi(pick(6).c_str());
    AttackBuildingOdds = std::atoi(pick(7).c_str());
    SelfKillLevel = std::atoi(pick(8).c_str());
    SelfKillScore = std::atoi(pick(9).c_str());
    OddsScore = std::atoi(pick(10).c_str());
    OddsIndex = static_cast<float>(std::atof(pick(11).c_str()));
}

// While LookRes is set SetAction returns at once, so the walk holds until MoveToTarget clears the
// flag, near the goal or when the 20 seconds are spent.
void Robot::WalkToRes(int cnt) {
    LookRes = true;
    ActionLimitTime = 20;
    SceneMgr* mgr = SceneMgr::Existing();
    SceneTools* tools = mgr ? mgr->SceneTools.Get() : nullptr;
    if (cnt == 0 && tools) {
        Target = tools->TrRes1.Get();
        TrRes = Target;
    } else if (cnt == 1 && tools) {
        Target = tools->TrRes2.Get();
        TrRes = Target;
    } else {
        TrRes = Target;
    }
}

void Robot::Update() {
    if (!IsGameStart()) return;
    host::Ref<Robot> self(this);
    HoleStep();
    // HoleStep may destroy or disable this hole, so the Ref is tested before any member is touched
    // again.
    if (!self || !isActiveAndEnabled()) return;
    MoveToTarget();
    StuckCheck();
}

void Robot::StuckCheck() {
    MoveTime += host::Time::deltaTime();
    // Time gathers over frames, so the position is tested at most about five times a second.
    if (MoveTime <= 0.2f) return;
    MoveTime = 0;
    const host::Vector3 p = transform()->position();
    if (LastPosition.x == 0 || std::abs(p.x - LastPosition.x) < 0.1f) {
        Log::Warning("Reset Action...");
        LastPosition = p;
        SetAction();
    }
}

void Robot::MoveToTarget() {
    const float dt = host::Time::deltaTime();
    ActionLimitTime -= dt;
    if (IsDead()) return;
    if (ActionLimitTime <= 0) {
        // LookRes must be cleared before SetAction, which would otherwise return without a new
        // goal. Clearing IsSelfKill lets AiAction start another such run.
        LookRes = false;
        IsSelfKill = false;
        SetAction();
    }
    // A live Target is followed as it moves. Without one, TargetPosition keeps the spot that Walk
    // chose.
    if (host::Transform* target = Target.Get()) {
        TargetPosition = target->position();
        if (!target->gameObject()->activeInHierarchy()) SetAction();
    }
    host::Transform* tr = transform();
    const host::Vector3 position = tr->position();
    const host::Vector3 offset = TargetPosition - position;
    // The angle is measured from +z toward +x and brought into 0 to 360: an offset along -x gives
    // -90, then 270, and the skin turns to 180.
    float heading = std::atan2(offset.x, offset.z) * 57.29578f;
    if (heading < 0) heading += 360.0f;
    if (Skin && Skin->TrRotate) Skin->TrRotate->SetLocalEulerAngles({0, heading - 90.0f, 0});
    const float d = glm::length(offset);
    // The zero test avoids a division by zero when the hole stands exactly on its goal.
    host::Vector3 step = d > 0 ? offset / d * MoveSpeed * dt : host::Vector3(0);
    if (d < static_cast<float>(HoleRadius / 2)) {
        float patience = 0;
        // Near the goal small holes creep at a quarter step and wait longer. With HoleRadius 4 and
        // MoveSpeed 8, levels up to 3 wait 2 * 4 / 8 + 0.2 = 1.2 seconds, higher ones 2 / 8 =
        // 0.25.
        if (HoleLevel <= 3) {
            step /= 4.0f;
            patience = 2.0f * static_cast<float>(HoleRadius) / MoveSpeed + 0.2f;
        } else {
            patience = static_cast<float>(HoleRadius / 2) / MoveSpeed;
        }
        NextTime += dt;
        if (NextTime > patience) {
            SetAction();
            LookRes = false;
            NextTime = 0;
        }
    }
    // Only x and z are applied, so a height difference to the goal never lifts or sinks the hole.
    tr->SetPosition(position + host::Vector3(step.x, 0, step.z));
}

// One draw from 0 to 99 serves both odds. With odds 30 for holes and 50 for buildings, a draw of
// 40 passes over the hole found and takes the building, whose search overwrites Target; a draw of
// 60 ends in Walk, which clears it.
void Robot::SetAction() {
    if (LookRes) return;
    MoveSpeed = CommonData::MinMoveSpeed + CommonData::AddMoveSpeed * static_cast<float>(HoleLevel - 1);
    RandAction = host::Random::Range(0, 100);
    const bool hole = AttackPlayer();
    if (hole && RandAction < AttackPlayerOdds) {
        ActionLimitTime = 3;
        return;
    }
    if (AttackNearBuilding() && RandAction < AttackBuildingOdds) {
        ActionLimitTime = 5;
        return;
    }
    Walk();
}

bool Robot::AttackPlayer() {
    // A robot already after a hole gets false, so a finished chase is followed by a building or a
    // walk, not by another chase.
    if (host::Transform* target = Target.Get()) {
        if (target->gameObject()->GetComponent<BasePlayer>()) return false;
    }
    Target = GetNearestPlayer();
    return static_cast<bool>(Target);
}

bool Robot::AttackNearBuilding() {
    Target = GetNearestBuilding();
    return static_cast<bool>(Target);
}

void Robot::Walk() {
    Target = nullptr;
    const host::Vector3 p = transform()->position();
    const int a = host::Random::Range(-30, 30);
    const int b = host::Random::Range(-30, 30);
    TargetPosition = {p.x + static_cast<float>(a), 0, p.z + static_cast<float>(b)};
    ActionLimitTime = 3;
}

void Robot::SelfKill(Robot* robot) {
    IsSelfKill = true;
    Target = robot ? robot->transform() : nullptr;
    ActionLimitTime = 10;
}

// A destroyed entry reads as null and so cannot match the live transforms the searches pass in.
bool Robot::Locked(const host::Transform* tr) const {
    return std::any_of(LockBuildings.begin(), LockBuildings.end(),
                       [tr](const host::Ref<host::Transform>& e) { return e.Get() == tr; });
}

host::Transform* Robot::GetNearestPlayer() {
    const host::Vector3 here = transform()->position();
    // The nearest smaller hole within reach; an unstable sort by distance would pick the same
    // one up to exact ties, so one walk finds it.
    BasePlayer* best = nullptr;
    float bestDistance = 0;
    for (BasePlayer* hole : PlayerPool::GetPlayers()) {
        if (!hole) continue;
        if (hole->IsDead() && Locked(hole->transform())) continue;
        const float d = glm::length(hole->transform()->position() - here);
        if (!(d < CommonData::EateDistance)) continue;
        // Demanding a lower level also keeps the robot from choosing itself, as it is in the same
        // list.
        if (hole->HoleLevel >= HoleLevel) continue;
        if (!best || d < bestDistance) {
            best = hole;
            bestDistance = d;
        }
    }
    if (!best) return nullptr;
    LockBuildings.emplace_back(best->transform());
    if (LockBuildings.size() > 5) LockBuildings.erase(LockBuildings.begin());
    return best->transform();
}

host::Transform* Robot::GetNearestBuilding() {
    const host::Vector3 here = transform()->position();
    // The size limit is stricter at level 1: with HoleRadius 10 it is 5 there and 6 on higher
    // levels.
    const int limit = HoleLevel == 1 ? HoleRadius / 2 : (2 * HoleRadius) / 3;
    host::Transform* best = nullptr;
    float bestDistance = 0;
    size_t kept = 0;
    for (size_t i = 0; i < ChaseBuildings.size(); ++i) {
        BaseBuilding* building = ChaseBuildings[i].Get();
        if (!building || !building->gameObject()->activeInHierarchy()) continue;  // leaves the list
        // Live entries move down in place; kept never passes i, so no unread entry is overwritten.
        // This comes before the lock and size tests, so buildings skipped only for now stay
        // listed.
        ChaseBuildings[kept++] = ChaseBuildings[i];
        host::Transform* tr = building->transform();
        if (!(building->EatedSize < static_cast<float>(HoleRadius)) || Locked(tr)) continue;
        if (!(building->EatedSize < static_cast<float>(limit))) continue;
        const float d = glm::length(tr->position() - here);
        if (!best || d < bestDistance) {
            best = tr;
            bestDistance = d;
        }
    }
    ChaseBuildings.resize(kept);
    LockBuildings.emplace_back(best);
    // The memory never needs to outgrow the list, or the last buildings would stay locked. With
    // one building left, the next search finds it locked and adds null, which pushes the building
    // out, so the search after that can choose it again.
    if (LockBuildings.size() > 4 || LockBuildings.size() > ChaseBuildings.size())
        LockBuildings.erase(LockBuildings.begin());
    return best;
}

void Robot::AiAction(float time) {
    BasePlayer* playerHole = _player.Get();
    const int playerScore = playerHole ? playerHole->Score : 0;
    if (Robot* first = PlayerPool::GetFirstRobot()) {
        if (first->HoleLevel > SelfKillLevel && first->Score - playerScore < SelfKillScore && !IsSelfKill)
            SelfKill(first);
    }
    const int lead = Score - playerScore;
    // The odds fall as the lead over the player grows: with OddsIndex 0.5 a lead of 60 gives 70
    // and one of 120 gives 40. Below zero no draw can pass.
    if (lead > OddsScore) AttackBuildingOdds = 100 - static_cast<int>(OddsIndex * static_cast<float>(lead));
}

void Robot::UpLevel() {
    BasePlayer::UpLevel();
    // Asked for after the base step, so the list fits the radius that step leaves.
    ChaseBuildings = BuildingPool::GetEateBuildings(HoleRadius);
}

}  // namespace Gulpan
