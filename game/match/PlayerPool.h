// The holes of the current match: made from the hole models, kept sorted by score, asked for
// ranks, given robot names and skins without repeats, paused, resumed and cleared.
#pragma once

#include <string>
#include <vector>

#include "host/core/GameObject.h"
#include "host/core/Ref.h"

namespace Gulpan {

class BasePlayer;
class Player;
class Robot;

class PlayerPool {
  public:
    static inline std::vector<BasePlayer*> _playerBuffer;  // holes leave it when destroyed
    static inline std::vector<std::string> _randomNameList;
    static inline std::vector<int> _randomColorList;
    static inline host::Ref<Gulpan::Player> Player;

    // A new hole of type T (Player or Robot) from the model of skin index, on layer; nullptr
    // (logged) when the skin or its model is missing.
    template <class T>
    static T* LoadPlayer(int layer, int index);

    static std::vector<BasePlayer*>& GetPlayers();
    static void PlayerSort(std::vector<BasePlayer*>& list);
    static BasePlayer* GetPlayer(int layer);
    static Robot* GetFirstRobot();
    static bool IsPlayer(const BasePlayer* player);
    static int GetPlayerRank();
    static int GetOtherPlayerCount();
    static std::string GetRandomName();
    static int GetRandomSkin();
    static void Reset();
    static void InitRandomSkinList();
    static void InitNamesList();
    static void StopAllHole();
    static void RecoverAllHole();
    static void Clear();

    // The player's hole as a hole.
    static BasePlayer* PlayerHole();
    // A destroyed hole leaves the list.
    static void Forget(BasePlayer* player);

  private:
    static BasePlayer* Load(int layer, int index, BasePlayer* (*add)(host::GameObject*));
};

template <class T>
T* PlayerPool::LoadPlayer(int layer, int index) {
    return static_cast<T*>(
        Load(layer, index, [](host::GameObject* o) -> BasePlayer* { return o->AddComponent<T>(); }));
}

}  // namespace Gulpan
