/*
 * Runs the life of a swallowable object, from its set-up to its fall. Prepare reads size, kind
 * code and score; once physics lets the object loose, FixedUpdate watches its height and switches
 * it off deep below the ground. That switch-off is the signal: OnDisable treats it as a swallow,
 * pays the hole noted in CurLayer and, in game mode 2, starts the timer that brings the object
 * back.
 */
#include "game/match/BaseBuilding.h"

#include <algorithm>
#include <array>

#include "framework/core/Log.h"
#include "game/match/BasePlayer.h"
#include "game/match/BuildingPool.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/PlayerPool.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"
#include "host/tween/Tween.h"

namespace Gulpan {

using NembraEngine::Log;

namespace {
constexpr std::array<const char*, 5> kPeopleKeys{"1005", "1006", "1007", "1008", "1009"};
constexpr std::array<const char*, 5> kCarKeys{"2013", "3004", "3005", "3006", "3007"};

template <size_t N>
bool Contains(const std::array<const char*, N>& keys, const std::string& key) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

void SetLayerOf(host::Transform* tr, int layer) {
    tr->gameObject()->SetLayer(layer);
    for (int i = 0; i < tr->childCount(); ++i) SetLayerOf(tr->GetChild(i), layer);
}
}  // namespace

bool BaseBuilding::IsCarKey(const std::string& key) {
    return Contains(kCarKeys, key);
}

bool BaseBuilding::IsPeopleKey(const std::string& key) {
    return Contains(kPeopleKeys, key);
}

void BaseBuilding::SetLayer(int layer) {
    SetLayerOf(transform(), layer);
}

void BaseBuilding::Awake() {
    // Resting objects are not walked each step; physics taking one over switches it on.
    SetFixedUpdateWanted(false);
    Prepare();
}

void BaseBuilding::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (auto* box = gameObject()->GetComponent<host::BoxCollider>()) {
        const host::Vector3 size = box->size();
        High = size.y;
        // The narrower side of the footprint decides what fits: a box of 4 by 9 gives 4.
        EatedSize = std::min(size.x, size.z);
    } else {
        Log::Error("BaseBuilding: '", name(), "' has no box collider");
    }
    SetLayer(Layer);
    // The first four characters of the name are the kind code, so "1005_2" gives "1005"; renaming
    // an object changes its score row.
    Key = name().substr(0, std::min<size_t>(4, name().size()));
    const CsvTable::Row* row = ConfigMgr::ScoreConfig.Find(Key);
    if (row && row->size() > 3) {
        Score = std::atoi((*row)[3].c_str());
    } else {
        Log::Error("BaseBuilding: no score row for '", name(), "'");
    }
    Mass = EatedSize;
    StartPosition = transform()->localPosition();
    StartEulerAngles = transform()->localEulerAngles();
}

void BaseBuilding::OnEnable() {
    BuildingPool::AddBuilding(transform());
    // This runs at each switch-on, so an object that reappears adds its score to the sum again.
    BuildingPool::Sum += Score;
}

void BaseBuilding::SetLoose(bool loose) {
    SetFixedUpdateWanted(loose);
}

void BaseBuilding::FixedUpdate() {
    // The limit sinks with the height: an object 10 high goes at y below -15. Switching it off
    // leads to OnDisable, which does the scoring.
    if (transform()->position().y < -5.0f - High) gameObject()->SetActive(false);
}

void BaseBuilding::OnDestroy() {
    IsDestroy = true;
}

void BaseBuilding::OnDisable() {
    // Leaving with the scene, or destroyed: not a swallow.
    if (gameObject()->IsDestroying() || IsDestroying()) IsDestroy = true;
    if (CommonData::GameOver || IsDestroy) return;
    Swallowed();
}

void BaseBuilding::Swallowed() {
    IsEated = true;
    host::Ref<BaseBuilding> self(this);
    if (CurLayer != 0) {
        if (BasePlayer* hole = PlayerPool::GetPlayer(CurLayer)) hole->AddScore(this);
    }
    // AddScore raises events whose listeners may destroy this object, so it is checked before its
    // members are read again.
    if (!self) return;
    if (CommonData::GameMode() != 2 || IsCarKey(Key) || IsPeopleKey(Key) || CommonData::GameOver) return;
    Reappear();
}

void BaseBuilding::Reappear() {
    host::Ref<BaseBuilding> self(this);
    // The scale tween doubles as the 30 second timer; its completion does the work.
    host::Tween::Scale(transform(), host::Vector3(1, 1, 1), 30.0f).OnComplete([self] {
        BaseBuilding* building = self.Get();
        if (!building) return;
        building->gameObject()->SetActive(true);
        building->IsEated = false;
        // The body is frozen, the watch is switched off and the place restored in one go; still
        // below the limit at the next step, the object would count as swallowed again.
        if (auto* body = building->gameObject()->GetComponent<host::Rigidbody>()) body->SetIsKinematic(true);
        building->SetLoose(false);
        building->transform()->SetLocalPosition(building->StartPosition);
        building->transform()->SetLocalEulerAngles(building->StartEulerAngles);
    });
}

}  // namespace Gulpan
