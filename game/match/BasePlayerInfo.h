// A hole's name label with its rank badge, and its swallow counters for the current match,
// as the profile's records read them. Relies on the label prefab and the profile.
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Transform;
}  // namespace host

namespace Gulpan {

class BasePlayer;

class BasePlayerInfo : public NembraEngine::BaseBehaviour {
  public:
    host::Ref<BasePlayer> Player;
    host::Ref<host::GameObject> ObjPlayerInfo;
    int LouCount = 0;
    int CarCount = 0;
    int PeopleCount = 0;
    int PoliceCount = 0;
    int KillCount = 0;

    // Counts a swallowed kind; for the player's hole in the classic mode also the profile's bests.
    void CalculateCount(const std::string& key);
    void SetPlayerNameAndLevel(const std::string& playerName, int level, const host::Color& holeColor);
    static void SetDuanweiAndXing(host::Transform* trParent, int level);
    // The badge's tier and stars for a player level.
    static void BadgeOf(int level, int& tier, int& stars);

    void Start() override;
    void Update() override;
};

}  // namespace Gulpan
