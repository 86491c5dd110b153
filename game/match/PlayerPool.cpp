/*
 * Makes the holes of a match from the skin table, keeps them in one list and deals out random
 * names and skins. Load appends to _playerBuffer and remembers the hole on layer 10 in Player;
 * lookups, ranking and the stopping of robots walk that same list. It holds raw pointers, so a
 * hole has to leave through Forget or Clear before it is freed. Names and skins are drawn from
 * lists that shrink with each draw and are refilled when empty.
 */
#include "game/match/PlayerPool.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "game/match/AnimTrailRoot.h"
#include "game/match/BasePlayer.h"
#include "game/match/ConfigMgr.h"
#include "game/match/Player.h"
#include "game/match/Robot.h"
#include "game/match/SceneMgr.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"

namespace Gulpan {

using NembraEngine::Log;

BasePlayer* PlayerPool::Load(int layer, int index, BasePlayer* (*add)(host::GameObject*)) {
    const CsvTable::Row* row = ConfigMgr::SkinConfig.Find(std::to_string(index));
    if (!row) Log::Warning("load hole error...", index);
    // Cell 6 names the hole's prefab, so the row needs at least seven cells.
    if (!row || row->size() <= 6) return nullptr;
    auto prefab = host::Resources::LoadPrefab("Prefabs/Hole/" + (*row)[6]);
    if (!prefab) return nullptr;
    SceneMgr* mgr = SceneMgr::Existing();
    host::GameObject* canvas = mgr ? mgr->SceneCanvas.Get() : nullptr;
    host::GameObject* model = host::Instantiate(prefab, canvas ? canvas->transform() : nullptr);
    if (!model) return nullptr;
    // Adding the component and changing the skin run the hole's own code, which could destroy the
    // object. The handles catch that, and no dead pointer reaches the list.
    host::Ref<host::GameObject> alive(model);
    BasePlayer* hole = add(model);
    if (!hole || !alive) return nullptr;
    host::Ref<BasePlayer> holeRef(hole);
    hole->ChangeSkin(index);
    if (!holeRef) return nullptr;
    if (hole->IsTrail) {
        AnimTrailRoot* trails = AnimTrailRoot::Instance();
        if (trails) {
            trails->CreatePlayerTrail(hole, hole->SkinColor, 3.0f);
            if (canvas) trails->transform()->SetParent(canvas->transform());
        }
    }
    hole->SetLayer(layer);
    // Reached only when every step above succeeded, so a null return leaves the list as it was.
    _playerBuffer.push_back(hole);
    // The class is written with its namespace because the member Player hides its name here. A
    // hole of another class on layer 10 leaves the handle empty.
    if (layer == 10) Player = dynamic_cast<Gulpan::Player*>(hole);
    return hole;
}

std::vector<BasePlayer*>& PlayerPool::GetPlayers() {
    // Sorts the pool's own list on each call and hands out a reference to it, so loading or
    // forgetting a hole while walking it invalidates the walk.
    PlayerSort(_playerBuffer);
    return _playerBuffer;
}

void PlayerPool::PlayerSort(std::vector<BasePlayer*>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            // Highest score first. Equal scores may change places: A5, B5, C9 becomes C9, B5, A5,
            // because C is swapped with A.
            if (list[i]->Score < list[j]->Score) std::swap(list[i], list[j]);
        }
    }
}

BasePlayer* PlayerPool::GetPlayer(int layer) {
    for (BasePlayer* hole : _playerBuffer) {
        if (hole->gameObject()->layer() == layer) return hole;
    }
    return nullptr;
}

Robot* PlayerPool::GetFirstRobot() {
    for (BasePlayer* hole : _playerBuffer) {
        if (auto* robot = dynamic_cast<Robot*>(hole)) return robot;
    }
    return nullptr;
}

bool PlayerPool::IsPlayer(const BasePlayer* player) {
    return player && player->gameObject()->GetComponent<Gulpan::Player>() != nullptr;
}

BasePlayer* PlayerPool::PlayerHole() {
    return Player.Get();
}

int PlayerPool::GetPlayerRank() {
    BasePlayer* player = Player.Get();
    if (!player) return 0;
    auto it = std::find(_playerBuffer.begin(), _playerBuffer.end(), player);
    // The rank is the place in the list as last sorted, counted from 1, so GetPlayers has to be
    // called first for a current one. 0 means the player is not in the list.
    return it == _playerBuffer.end() ? 0 : static_cast<int>(it - _playerBuffer.begin()) + 1;
}

int PlayerPool::GetOtherPlayerCount() {
    return static_cast<int>(std::count_if(_playerBuffer.begin(), _playerBuffer.end(), [](BasePlayer* hole) {
        // The player's own hole is counted as well, as long as its object is active.
        return hole->gameObject()->activeInHierarchy();
    }));
}

std::string PlayerPool::GetRandomName() {
    // A match with more robots than names reuses the list rather than naming nobody.
    if (_randomNameList.empty()) InitNamesList();
    if (_randomNameList.empty()) return std::string();
    const int i = host::Random::Range(0, static_cast<int>(_randomNameList.size()));
    std::string name = _randomNameList[static_cast<size_t>(i)];
    // A drawn name leaves the list, so no entry is dealt twice before a refill.
    _randomNameList.erase(_randomNameList.begin() + i);
    return name;
}

int PlayerPool::GetRandomSkin() {
    if (_randomColorList.empty()) InitRandomSkinList();
    // Still empty after the refill means there is no skin to choose from, and the caller gets skin
    // 0.
    if (_randomColorList.empty()) return 0;
    const int i = host::Random::Range(0, static_cast<int>(_randomColorList.size()));
    const int skin = _randomColorList[static_cast<size_t>(i)];
    _randomColorList.erase(_randomColorList.begin() + i);
    return skin;
}

void PlayerPool::Reset() {
    InitRandomSkinList();
    InitNamesList();
}

void PlayerPool::InitRandomSkinList() {
    _randomColorList.clear();
    // The last id is left out: a Count of 5 offers the skins 0 to 3.
    for (int id = 0; id <= ConfigMgr::SkinConfig.Count() - 2; ++id) _randomColorList.push_back(id);
}

void PlayerPool::InitNamesList() {
    _randomNameList.clear();
    const auto& names = ConfigMgr::Names;
    if (names.empty()) return;
    // The last entry is not dealt. Stepping back from the end needs at least one entry, hence the
    // check above.
    _randomNameList.assign(names.begin(), names.end() - 1);
}

void PlayerPool::StopAllHole() {
    for (BasePlayer* hole : _playerBuffer) {
        // Only robots are switched off; the player's hole stays enabled.
        if (auto* robot = dynamic_cast<Robot*>(hole)) robot->SetEnabled(false);
    }
}

void PlayerPool::RecoverAllHole() {
    for (BasePlayer* hole : _playerBuffer) {
        if (auto* robot = dynamic_cast<Robot*>(hole)) robot->SetEnabled(true);
    }
}

void PlayerPool::Clear() {
    if (AnimTrailRoot* trails = AnimTrailRoot::Existing()) trails->RemovePlayerTrail();
    std::vector<BasePlayer*> holes;
    // The list is emptied before the holes are destroyed, so a Forget call on their way out cannot
    // change the vector being walked.
    holes.swap(_playerBuffer);
    for (BasePlayer* hole : holes) host::Destroy(hole->gameObject());
    _randomNameList.clear();
    _randomColorList.clear();
    Player = nullptr;
}

void PlayerPool::Forget(BasePlayer* player) {
    std::erase(_playerBuffer, player);
    // Player is cleared only when it names this very hole, so an old hole leaving late does not
    // drop its successor.
    if (Player.Get() == player) Player = nullptr;
}

}  // namespace Gulpan
