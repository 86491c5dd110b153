/*
 * Counts what one hole swallows by kind and keeps a label with its name and rank badge beside it.
 * Player has to be set before Start, which builds the label from the hole's name, level and skin
 * color; without a hole or the prefab no label is made, and the later label steps return early.
 * Update moves the label with the hole, while CalculateCount passes the counters on to the
 * profile.
 */
#include "game/match/BasePlayerInfo.h"

#include <algorithm>
#include <array>

#include "framework/core/ObjectExtend.h"
#include "game/match/BaseBuilding.h"
#include "game/match/BasePlayer.h"
#include "game/match/CommonData.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/PlayerPool.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::ObjectExtend;

namespace {
constexpr std::array<const char*, 24> kLou{"3011", "3012", "3013", "3014", "3015", "3017", "4002", "4003",
                                           "4004", "4005", "4006", "4007", "4009", "5001", "5002", "5003",
                                           "5004", "5005", "6001", "6002", "6003", "6004", "6005", "6006"};

template <size_t N>
bool In(const std::array<const char*, N>& keys, const std::string& key) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}
}  // namespace

void BasePlayerInfo::CalculateCount(const std::string& key) {
    // The tests are independent: a key found in several sets raises each matching counter, and one
    // found in none raises nothing.
    if (key == "1008") PoliceCount += 1;
    if (BaseBuilding::IsPeopleKey(key)) PeopleCount += 1;
    if (BaseBuilding::IsCarKey(key)) CarCount += 1;
    if (In(kLou, key)) LouCount += 1;
    BasePlayer* hole = Player.Get();
    // Robots and the other modes stop here with their counters already raised. The score is read
    // as it stands at this call, so points added later reach the record with the next counted
    // object.
    if (!hole || !hole->IsPlayer() || CommonData::GameMode() != 1) return;
    HoleDataMgr::UserData.SetMaxScore(hole->Score, HoleDataMgr::UserData.CurMapId);
    HoleDataMgr::SetEateMaxCount(*this);
}

void BasePlayerInfo::Start() {
    BasePlayer* hole = Player.Get();
    if (!hole) return;
    auto prefab = host::Resources::LoadPrefab("Prefabs/PlayerInfo");
    host::GameObject* label = prefab ? host::Instantiate(prefab, transform()) : nullptr;
    if (!label) return;
    ObjPlayerInfo = label;
    SetPlayerNameAndLevel(hole->PlayerName, hole->PlayerLevel, hole->SkinColor);
}

void BasePlayerInfo::SetPlayerNameAndLevel(const std::string& playerName, int level,
                                           const host::Color& holeColor) {
    host::GameObject* label = ObjPlayerInfo.Get();
    if (!label) return;
    if (host::GameObject* nameObject = ObjectExtend::GetChildByName(label, "PlayerName")) {
        if (auto* text = nameObject->GetComponent<host::Text>()) {
            text->text = playerName;
            text->color = holeColor;
        }
    }
    SetDuanweiAndXing(ObjectExtend::GetChildByName(label->transform(), "Tr_Bedge"), level);
}

void BasePlayerInfo::BadgeOf(int level, int& tier, int& stars) {
    // Levels 1 to 6 fill tiers of three stars, later ones tiers of five starting at tier 3. Level
    // 6 gives 5 / 3 + 1 = tier 2 with 5 % 3 + 1 = 3 stars, level 7 tier 3 with 1 star, level 12
    // tier 4 with 1 star.
    if (level < 7) {
        tier = (level - 1) / 3 + 1;
        stars = (level - 1) % 3 + 1;
    } else {
        tier = (level - 7) / 5 + 3;
        stars = (level - 7) % 5 + 1;
    }
}

void BasePlayerInfo::SetDuanweiAndXing(host::Transform* trParent, int level) {
    if (!trParent) return;
    int tier = 0, stars = 0;
    BadgeOf(level, tier, stars);
    // Hiding comes first because the badge may still show an earlier rank. The tier's child is
    // looked up by its number as a name; if there is none, the whole badge stays hidden.
    ObjectExtend::HideAllChild(trParent);
    host::Transform* shown = trParent->Find(std::to_string(tier));
    if (!shown) return;
    shown->gameObject()->SetActive(true);
    ObjectExtend::HideAllChild(shown);
    for (int i = 0; i < stars && i < shown->childCount(); ++i)
        shown->GetChild(i)->gameObject()->SetActive(true);
}

void BasePlayerInfo::Update() {
    host::GameObject* label = ObjPlayerInfo.Get();
    if (!label) return;
    const host::Vector3 p = transform()->position();
    label->transform()->SetPosition({p.x, 0.05f, p.z});
}

}  // namespace Gulpan
