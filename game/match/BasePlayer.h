// Every hole of a match, the player's and the robots': growth by score through the hole-level
// table, the rule by which a clearly bigger hole swallows a smaller one, death and revival, the
// map boundary, the skin and the name label. Relies on the tables, the player pool, the match
// manager's scene tools and camera, the event bus and the host's tweens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/audio/AudioSource.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace Gulpan {

class BaseBuilding;
class BasePlayerInfo;
class HoleSkin;

class BasePlayer : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<HoleSkin> Skin;
    host::Ref<BasePlayerInfo> BaseInfo;
    std::string PlayerName;
    int PlayerLevel = 1;
    int HoleLevel = 1;
    int HoleRadius = 2;
    float MoveSpeed = 10;
    int Score = 0;
    int CurLevelExp = 0;
    int UpLevelExp = 0;
    host::Ref<host::Transform> _trTongzi;
    host::Ref<host::GameObject> HuangguanObj;
    host::Ref<host::GameObject> Gulpan;
    host::Ref<host::GameObject> ColliderTrigger;
    host::Ref<host::GameObject> Effect;
    std::vector<host::Ref<BaseBuilding>> ChaseBuildings;
    std::string HoleColor;
    host::Color SkinColor{1, 1, 1, 1};
    bool IsTrail = false;
    host::Ref<BasePlayer> AttAckPlayer;
    int _addScore = 0;
    host::Ref<host::AudioSource> eat_building;  // the channel of the last swallow sound
    float coldSoundPlay = 0;
    bool soundTimer = false;
    float soundLimit = 0.25f;

    bool IsGameStart() const { return isGameStart_; }
    void SetGameStart(bool start) { isGameStart_ = start; }
    bool IsDead() const { return isDead_; }
    void SetDead(bool dead) { isDead_ = dead; }
    // On the layer named "player".
    bool IsPlayer() const;

    void AddScore(BaseBuilding* building);
    void AddScore(int score);
    virtual void UpLevel();
    void SetHole(int level);
    virtual void IsKilled(BasePlayer* player);
    virtual void Resurrection();
    void ChangeSkin(int index);
    // The hole and all its children go on the layer, the trigger volume stays on the trigger layer.
    void SetLayer(int layer);
    void MoveLimit();
    void SpeedUp();
    void AddSpeedUpEffect();
    void ActiveHuangguan(bool state);
    void SetEffectScale(host::GameObject* effect);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  protected:
    // The hole-vs-hole rule, then the map boundary: the per-frame step every hole shares.
    void HoleStep();

  private:
    void Swallow();
    void UpdateRing();
    void LevelCheck();
    void PlayEatSound();
    void OnGameOver();
    void OnSpeedUpEvent();
    void OnAddEffect();
    void ShowParts(bool show);

    std::vector<host::Ref<BasePlayer>> swallowScratch_;
    bool isGameStart_ = false;
    bool isDead_ = false;
};

}  // namespace Gulpan
