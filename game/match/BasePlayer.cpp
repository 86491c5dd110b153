/*
 * Drives one hole through a match: its growth, its fights with other holes and the edge of the
 * map. Each frame Update first looks for holes to swallow and then pulls this one back inside the
 * boundary. Points from buildings pass through AddScore to the ring and the level check, and a new
 * level goes through SetHole, which sets thresholds, size and the list of edible objects. Events
 * raised on the way may destroy the hole, so code that goes on after them checks a reference to
 * itself first.
 */
#include "game/match/BasePlayer.h"

#include <cmath>
#include <cstdlib>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/BaseBuilding.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/BuildingPool.h"
#include "game/match/ColliderTrigger.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/FollowCamera.h"
#include "game/match/HoleSkin.h"
#include "game/match/LayerMgr.h"
#include "game/match/PlayerPool.h"
#include "game/match/SceneMgr.h"
#include "game/match/SceneTools.h"
#include "game/match/SoundManager.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"

namespace Gulpan {

using NembraEngine::EventControl;
using NembraEngine::EventHandler;
using NembraEngine::Log;
using NembraEngine::ObjectExtend;

namespace {
int Column(const CsvTable::Row& row, size_t i) {
    // A missing column and text that is not a number both read as 0.
    return i < row.size() ? std::atoi(row[i].c_str()) : 0;
}

float BaseSpeed(int holeLevel) {
    return CommonData::MinMoveSpeed + CommonData::AddMoveSpeed * static_cast<float>(holeLevel - 1);
}
}  // namespace

bool BasePlayer::IsPlayer() const {
    // The layer of the root object decides this, so SetLayer has to run before the answer means
    // anything.
    return gameObject()->layer() == host::LayerMask::NameToLayer("player");
}

void BasePlayer::Awake() {
    Skin = gameObject()->AddComponent<HoleSkin>();
    BaseInfo = gameObject()->AddComponent<BasePlayerInfo>();
    if (BaseInfo) BaseInfo->Player = this;
    isGameStart_ = false;
    isDead_ = false;
    HoleLevel = 1;
    HoleRadius = 2;
    MoveSpeed = CommonData::MinMoveSpeed;
    host::Transform* tr = transform();
    _trTongzi = ObjectExtend::GetChildByName(tr, "Tongzi");
    HuangguanObj = ObjectExtend::GetChildByName(gameObject(), "Huangguan");
    Gulpan = ObjectExtend::GetChildByName(gameObject(), "Gulpan");
    ColliderTrigger = ObjectExtend::GetChildByName(gameObject(), "ColliderTrigger");
    if (Gulpan) Gulpan->SetActive(true);
    if (host::GameObject* trigger = ColliderTrigger.Get()) {
        auto* volume = trigger->GetComponent<Gulpan::ColliderTrigger>();
        if (!volume) volume = trigger->AddComponent<Gulpan::ColliderTrigger>();
        if (volume) volume->Bind(this);
    } else {
        Log::Error("BasePlayer: '", name(), "' has no ColliderTrigger child");
    }
    EventControl::AddListener(this, "GameOver", EventHandler::Bind(this, &BasePlayer::OnGameOver));
    EventControl::AddListener(this, "SpeedUpEvent", EventHandler::Bind(this, &BasePlayer::OnSpeedUpEvent));
    EventControl::AddListener(this, "AddEffect", EventHandler::Bind(this, &BasePlayer::OnAddEffect));
}

void BasePlayer::Start() {
    // For the first 3 seconds swallowed buildings earn nothing, because AddScore turns them away
    // until this flag is set.
    Invoke("SetGameStart", 3.0f, [this] { isGameStart_ = true; });
}

void BasePlayer::Update() {
    if (soundTimer) {
        coldSoundPlay += host::Time::deltaTime();
        if (coldSoundPlay >= soundLimit) soundTimer = false;
    }
    HoleStep();
}

void BasePlayer::HoleStep() {
    if (!isDead_) Swallow();
    // A dead hole no longer swallows but is still held inside the map, until the game is over.
    if (!CommonData::GameOver) MoveLimit();
}

void BasePlayer::Swallow() {
    // A copy: a swallow raises events whose listeners may sort the pool again or destroy holes.
    // The list is taken out of the hole while it is walked (this hole may be destroyed by a
    // listener) and put back for the next frame, so that no frame allocates.
    const std::vector<BasePlayer*>& holes = PlayerPool::GetPlayers();
    std::vector<host::Ref<BasePlayer>> refs;
    refs.swap(swallowScratch_);
    refs.assign(holes.begin(), holes.end());
    host::Ref<BasePlayer> self(this);
    for (const host::Ref<BasePlayer>& ref : refs) {
        BasePlayer* other = ref.Get();
        // A listener may have destroyed this hole during the last swallow, so no member may be
        // touched. If it was merely killed, the loop ends and the list is still handed back.
        if (!self) return;
        if (isDead_) break;
        if (!other || other == this || other->IsDead()) continue;
        const host::Vector3 here = transform()->position();
        host::Vector3 there = other->transform()->position();
        there.y = here.y;
        const float d = glm::length(there - here);
        // The smaller hole must lie wholly inside the bigger one. With radii 10 and 4 the centres
        // must be closer than 3; equal holes get a limit of 0 and cannot swallow each other.
        if (!(d < std::abs(other->HoleRadius - HoleRadius) * 0.5f)) continue;
        if (other->HoleRadius > HoleRadius) {
            // The kill belongs to the bigger hole whichever of the two looked first.
            if (other->BaseInfo) other->BaseInfo->KillCount += 1;
            IsKilled(other);
        } else {
            if (BaseInfo) BaseInfo->KillCount += 1;
            other->IsKilled(this);
        }
    }
    if (self) swallowScratch_.swap(refs);
}

// Marks the hole dead before any event goes out, so listeners and the other holes' Swallow already
// see it as dead. What follows depends on the mode: 1 brings it back after a delay, 2 switches the
// object off, and in others it stays dead with its parts hidden.
void BasePlayer::IsKilled(BasePlayer* player) {
    AttAckPlayer = player;
    isDead_ = true;
    ShowParts(false);
    // The reward grows with the victim's level: level 3 pays 5 * 3 + 5 = 20.
    _addScore = 5 * HoleLevel + 5;
    host::Ref<BasePlayer> self(this);
    if (player) {
        player->Score += _addScore;
        if (player->IsPlayer()) {
            EventControl::Dispatch(this, "ScoreUpdate", _addScore);
            if (!self) return;
            EventControl::Dispatch(this, "KillPlayer", _addScore, static_cast<BasePlayer*>(this));
            if (!self) return;
        }
    }
    if (IsPlayer()) {
        if (SceneMgr* mgr = SceneMgr::Existing(); mgr && mgr->FollowCamera)
            mgr->FollowCamera->ActiveGrey(true);
    }
    if (CommonData::GameMode() == 1) {
        Invoke("Resurrection", CommonData::ResurrectionTime, [this] { Resurrection(); });
    } else if (CommonData::GameMode() == 2) {
        gameObject()->SetActive(false);
    }
}

void BasePlayer::Resurrection() {
    isDead_ = false;
    ShowParts(true);
    if (IsPlayer()) {
        if (SceneMgr* mgr = SceneMgr::Existing(); mgr && mgr->FollowCamera)
            mgr->FollowCamera->ActiveGrey(false);
        // The player's hole returns where it died; the others are moved by up to 30 units on each
        // axis. A spot outside the map is corrected by MoveLimit.
        return;
    }
    const host::Vector3 p = transform()->position();
    const int a = host::Random::Range(-30, 30);
    const int b = host::Random::Range(-30, 30);
    transform()->SetPosition({p.x + static_cast<float>(a), 0, p.z + static_cast<float>(b)});
}

// Hides just the visible pieces; the object itself stays active.
void BasePlayer::ShowParts(bool show) {
    if (Gulpan) Gulpan->SetActive(show);
    if (Skin && Skin->SkinObj) Skin->SkinObj->SetActive(show);
    if (BaseInfo && BaseInfo->ObjPlayerInfo) BaseInfo->ObjPlayerInfo->SetActive(show);
}

// Applies a row of the level table; a level without a row changes nothing. If row 1 holds 50 and
// row 2 holds 120, level 2 runs from 50 to 120 points. Score is left alone.
void BasePlayer::SetHole(int level) {
    const CsvTable::Row* row = ConfigMgr::HoleLevelConfig.Find(std::to_string(level));
    if (!row) return;
    HoleLevel = level;
    if (level > 1) {
        if (const CsvTable::Row* previous = ConfigMgr::HoleLevelConfig.Find(std::to_string(level - 1)))
            CurLevelExp = Column(*previous, 1);
    }
    UpLevelExp = Column(*row, 1);
    HoleRadius = Column(*row, 2);
    const float r = static_cast<float>(HoleRadius);
    // HoleRadius counts at once in the swallow and boundary tests, while the visible size catches
    // up over 0.2 seconds.
    host::Tween::Scale(transform(), host::Vector3(r, r, r), 0.2f);
    // What fits depends on the radius, so the list is fetched anew at each level.
    ChaseBuildings = BuildingPool::GetEateBuildings(HoleRadius);
}

void BasePlayer::AddScore(BaseBuilding* building) {
    if (!building || !building->gameObject()->CompareTag("building")) return;
    if (building->name().size() <= 3 || !isGameStart_) return;
    host::Ref<BasePlayer> self(this);
    // The count comes before the score table is consulted, so an object without a score row is
    // counted but pays nothing.
    if (BaseInfo) BaseInfo->CalculateCount(building->Key);
    if (!self || !ConfigMgr::ScoreConfig.ContainsKey(building->Key)) return;
    Score += building->Score;
    const BasePlayer* player = PlayerPool::PlayerHole();
    // The player's hole is recognised by its object name here, not by layer, so another hole must
    // not share that name.
    const bool playersHole = player && player->gameObject()->name() == gameObject()->name();
    if (playersHole) {
        PlayEatSound();
        EventControl::Dispatch(this, "ScoreUpdate", building->Score);
        if (!self) return;
    }
    UpdateRing();
    LevelCheck();
}

// Plain points skip the start delay, the sound and the ScoreUpdate event.
void BasePlayer::AddScore(int score) {
    Score += score;
    UpdateRing();
    LevelCheck();
}

void BasePlayer::PlayEatSound() {
    // A new sound waits until the last one has ended and the cooldown counted in Update has run
    // out; the first plays at once.
    if (eat_building && (eat_building->isPlaying() || soundTimer)) return;
    eat_building = SoundManager::PlaySound("eat_building");
    soundTimer = true;
    coldSoundPlay = 0;
}

void BasePlayer::UpdateRing() {
    if (!Skin || !Skin->CurExpImage) return;
    const float span = static_cast<float>(UpLevelExp - CurLevelExp);
    float fill = span != 0 ? static_cast<float>(Score - CurLevelExp) / span : 0.0f;
    // Between 50 and 120 points a score of 85 fills half the ring. A full ring is shown empty,
    // since the level check that follows starts the next level.
    if (!(fill < 1.0f)) fill = 0;
    Skin->CurExpImage->SetFillAmount(fill);
}

void BasePlayer::LevelCheck() {
    // One call climbs one level at most; a score that spans two levels needs another gain for the
    // second.
    if (Score >= UpLevelExp && CurLevelExp < UpLevelExp && HoleLevel < 20) UpLevel();
}

void BasePlayer::UpLevel() {
    // If the next level has no row, SetHole returns early and both thresholds stay equal, which
    // keeps LevelCheck from trying again.
    CurLevelExp = UpLevelExp;
    SetHole(HoleLevel + 1);
    if (Effect) SetEffectScale(Effect.Get());
    MoveSpeed = BaseSpeed(HoleLevel);
    // The line above resets the speed to the level's base, so a running boost has to be applied
    // again.
    if (CommonData::IsSpeedUp && IsPlayer()) MoveSpeed *= 2.2f;
    if (host::Transform* tube = _trTongzi.Get()) {
        const host::Vector3 p = transform()->position();
        tube->SetPosition({p.x, -0.1f, p.z});
    }
}

void BasePlayer::SetLayer(int layer) {
    struct Walk {
        static void Set(host::Transform* tr, int layer) {
            host::GameObject* o = tr->gameObject();
            // The trigger volume keeps its own layer whatever the hole gets; its children take the
            // hole's layer.
            o->SetLayer(o->name() == "ColliderTrigger" ? LayerMgr::Trigger : layer);
            for (int i = 0; i < tr->childCount(); ++i) Set(tr->GetChild(i), layer);
        }
    };
    Walk::Set(transform(), layer);
}

// Keeps the hole's rim, not its centre, inside a square or rectangular map: with a boundary of 100
// and HoleRadius 8 the centre may reach 96. Haidao uses a circle around a scene object instead. A
// scene not named here has no limit.
void BasePlayer::MoveLimit() {
    host::Transform* tr = transform();
    host::Vector3 p = tr->position();
    const float half = static_cast<float>(HoleRadius) / 2.0f;
    float lx = 0, lz = 0;
    const std::string& scene = CommonData::SceneName;
    if (scene == "City") {
        lx = lz = CommonData::BoundaryDistance - half;
    } else if (scene == "Jurassic") {
        lx = lz = CommonData::JurassicBoundary - half;
    } else if (scene == "Changan") {
        lx = lz = CommonData::ChangAnBoundary - half;
    } else if (scene == "Christmas") {
        lx = CommonData::ChristmasBoundary_X - half;
        lz = CommonData::ChristmasBoundary_Y - half;
    } else if (scene == "Candyworld") {
        lx = lz = CommonData::CandyBoundary - half;
    } else if (scene == "Haidao") {
        SceneMgr* mgr = SceneMgr::Existing();
        SceneTools* tools = mgr ? mgr->SceneTools.Get() : nullptr;
        host::Transform* centre = tools ? tools->SphereBoundary.Get() : nullptr;
        if (!centre) return;
        const host::Vector3 c = centre->position();
        const host::Vector3 offset = p - c;
        if (glm::length(offset) < CommonData::SphereBoundary) return;
        // The angle is measured from the z axis, which is why sine gives x and cosine gives z.
        const float theta = std::atan2(offset.x, offset.z);
        const host::Vector3 edge = c + host::Vector3(CommonData::SphereBoundary * std::sin(theta), 0,
                                                     CommonData::SphereBoundary * std::cos(theta));
        tr->SetPosition(edge - glm::normalize(offset) * 0.1f);
        return;
    } else {
        return;
    }
    if (std::abs(p.x) >= lx) {
        // The hole lands 0.05 inside the limit, so the test does not fire again while it stands
        // still. The corrected x is carried into the z test, which settles corners.
        p = {(lx - 0.05f) * (p.x < 0 ? -1.0f : 1.0f), 0, p.z};
        tr->SetPosition(p);
    }
    if (std::abs(p.z) >= lz) {
        p = {p.x, 0, (lz - 0.05f) * (p.z < 0 ? -1.0f : 1.0f)};
        tr->SetPosition(p);
    }
}

void BasePlayer::ChangeSkin(int index) {
    if (const CsvTable::Row* row = ConfigMgr::SkinConfig.Find(std::to_string(index))) {
        if (row->size() > 2) HoleColor = (*row)[2];
        IsTrail = row->size() > 5 && (*row)[5] == "1";
    } else {
        // An unknown skin keeps the earlier colour and trail setting, yet its index still goes to
        // the skin component.
        Log::Warning("ChangeSkin: ", index);
    }
    SkinColor = ObjectExtend::ConvertToColor(HoleColor);
    if (Skin) Skin->Change(index);
}

void BasePlayer::SpeedUp() {
    if (!IsPlayer()) return;
    Log::Info("加速成功启动！    ", MoveSpeed);
    // The boost starts from the level's base speed, so repeated events do not multiply it.
    MoveSpeed = BaseSpeed(HoleLevel) * 2.2f;
    Log::Info("当前速度！    ", MoveSpeed);
}

void BasePlayer::AddSpeedUpEffect() {
    if (!IsPlayer()) return;
    auto prefab = host::Resources::LoadPrefab("Effect/tx/hole_0_jiasu_tx");
    if (!prefab) return;
    host::GameObject* effect = host::Instantiate(prefab, transform());
    if (!effect) return;
    effect->transform()->SetLocalPosition({0, 0.1f, 0});
    Effect = effect;
    SetEffectScale(effect);
}

void BasePlayer::SetEffectScale(host::GameObject* effect) {
    if (!effect || effect->transform()->childCount() == 0) return;
    host::Transform* first = effect->transform()->GetChild(0);
    // Level 4 gives 0.25 * 4 + 0.6 = 1.6, set on the children of the effect's first child.
    const float s = 0.25f * static_cast<float>(HoleLevel) + 0.6f;
    for (int i = 0; i < first->childCount(); ++i) first->GetChild(i)->SetLocalScale({s, s, s});
}

void BasePlayer::ActiveHuangguan(bool state) {
    if (HuangguanObj && HuangguanObj->activeSelf() != state) HuangguanObj->SetActive(state);
}

void BasePlayer::OnGameOver() {
    // Clearing this stops buildings from scoring after the end.
    isGameStart_ = false;
    CommonData::IsSpeedUp = false;
}

void BasePlayer::OnSpeedUpEvent() {
    SpeedUp();
}

void BasePlayer::OnAddEffect() {
    AddSpeedUpEffect();
}

void BasePlayer::OnDestroy() {
    eat_building = nullptr;
    soundTimer = false;
    coldSoundPlay = 0;
    // The handlers and the pool's list hold plain pointers to this hole, so both must let go
    // before it is gone.
    EventControl::RemvoeListener(this);
    PlayerPool::Forget(this);
}

}  // namespace Gulpan
