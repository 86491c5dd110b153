/*
 * Swaps the decoration prefab worn by a hole and holds it just above the ground. Change fills the
 * four handles, Update reads the decoration each frame, and the player's steering turns the marker
 * and shows the arrow through the others. A handle can be empty, so readers test it first.
 */
#include "game/match/HoleSkin.h"

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "game/match/ConfigMgr.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"

namespace Gulpan {

using NembraEngine::Log;
using NembraEngine::ObjectExtend;

void HoleSkin::Change(int index) {
    if (host::GameObject* old = SkinObj.Get()) host::DestroyImmediate(old);
    // The handles are emptied before the lookups, so an early return below leaves none of them
    // pointing at the old skin.
    SkinObj = nullptr;
    TrRotate = nullptr;
    TrJiantou = nullptr;
    CurExpImage = nullptr;
    const CsvTable::Row* row = ConfigMgr::SkinConfig.Find(std::to_string(index));
    // Cell 8 names the prefab, so a usable row has at least nine cells.
    if (!row || row->size() <= 8) {
        Log::Warning("HoleSkin: no decoration for skin ", index);
        return;
    }
    auto prefab = host::Resources::LoadPrefab("Prefabs/Skins/" + (*row)[8]);
    host::GameObject* decoration = prefab ? host::Instantiate(prefab, transform()) : nullptr;
    if (!decoration) return;
    SkinObj = decoration;
    TrRotate = ObjectExtend::GetChildByName(decoration->transform(), "Tr_Rotate");
    // The same yaw that Player::OnJoystickMove sets for an angle360 of 90, straight up the screen.
    if (TrRotate) TrRotate->SetLocalEulerAngles({0, -90, 0});
    TrJiantou = ObjectExtend::GetChildByName(decoration->transform(), "Tr_Jiantou");
    if (TrJiantou) TrJiantou->gameObject()->SetActive(false);
    if (host::GameObject* ring = ObjectExtend::GetChildByName(decoration, "CurExpImage")) {
        CurExpImage = ring->GetComponent<host::Image>();
        if (CurExpImage) CurExpImage->SetFillAmount(0);
    }
}

void HoleSkin::Update() {
    host::GameObject* decoration = SkinObj.Get();
    if (!decoration) return;
    const host::Vector3 p = transform()->position();
    // Only x and z follow the hole; the height stays 0.08 whatever the hole's own y is.
    decoration->transform()->SetPosition({p.x, 0.08f, p.z});
}

}  // namespace Gulpan
