// A computer-driven hole: picks a goal again and again (a smaller hole, an object it can
// swallow, a rest point, or a wander), steers straight at it and gives it up when its time
// runs out, when it arrives or when it is stuck. Relies on the AI table, the player pool
// and the scene tools' rest points.
#pragma once

#include <string>
#include <vector>

#include "game/match/BasePlayer.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace Gulpan {

class Player;

enum class RobotType { High = 0, Middle = 1, Lower = 2 };

class Robot : public BasePlayer {
  public:
    struct DistanceData {
        host::Ref<host::Transform> tr;
        float Distance = 0;
        static int ToCompare(const DistanceData& left, const DistanceData& right);
    };

    RobotType RType = RobotType::Lower;
    int Number = 0;
    bool IsFindPark = false;
    int AttackPlayerOdds = 0;
    int AttackBuildingOdds = 0;
    int SelfKillLevel = 0;
    int SelfKillScore = 0;
    int OddsScore = 0;
    float OddsIndex = 0;
    host::Ref<host::Transform> Target;
    host::Vector3 TargetPosition{0, 0, 0};
    host::Ref<host::Transform> TrRes;
    int RandAction = 0;
    float ActionLimitTime = 5;
    bool LookRes = false;
    bool IsSelfKill = false;
    std::vector<host::Ref<host::Transform>> LockBuildings;
    host::Vector3 LastPosition{0, 0, 0};
    float MoveTime = 0;
    float NextTime = 0;
    host::Ref<Player> _player;

    void SetAiConfig(const std::string& key);
    void AiAction(float time);
    void SetAction();
    bool AttackPlayer();
    bool AttackNearBuilding();
    void Walk();
    void WalkToRes(int cnt);
    void SelfKill(Robot* robot);
    host::Transform* GetNearestPlayer();
    host::Transform* GetNearestBuilding();
    void MoveToTarget();
    void UpLevel() override;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    bool Locked(const host::Transform* tr) const;
    void StuckCheck();
};

}  // namespace Gulpan
