/*
 * Switches objects between the building layer and the hole's layer while they overlap the trigger.
 * Staying loosens an object and, if it fits, hands it to the hole; leaving above the rim hands it
 * back.
 */
#include "game/match/ColliderTrigger.h"

#include "game/match/BaseBuilding.h"
#include "game/match/BasePlayer.h"
#include "game/match/LayerMgr.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace Gulpan {

void ColliderTrigger::OnTriggerStay(host::Collider* other) {
    BasePlayer* hole = _player.Get();
    if (!hole || !other) return;
    host::GameObject* object = other->gameObject();
    const int holeLayer = hole->gameObject()->layer();
    if (hole->IsDead()) {
        // A dead hole takes nothing more and gives up the objects still on its layer.
        if (object->layer() == holeLayer) object->SetLayer(LayerMgr::Building);
        return;
    }
    _script = object->GetComponent<BaseBuilding>();
    _r = other->attachedRigidbody();
    if (host::Rigidbody* body = _r.Get()) {
        // The force scales with mass, so light and heavy objects are pulled down at the same rate.
        body->AddForce(host::Vector3(0, -100, 0) * body->mass());
        body->SetIsKinematic(false);
        if (BaseBuilding* building = _script.Get()) building->SetLoose(true);
    }
    BaseBuilding* building = _script.Get();
    // Radius 2 accepts an EatedSize of 2 but not 2.5; a larger object is still pushed, yet keeps
    // its layer.
    if (building && building->EatedSize <= static_cast<float>(hole->HoleRadius)) {
        object->SetLayer(holeLayer);
        building->CurLayer = holeLayer;
    }
}

void ColliderTrigger::OnTriggerExit(host::Collider* other) {
    BasePlayer* hole = _player.Get();
    if (!hole || !other) return;
    host::GameObject* object = other->gameObject();
    if (object->layer() != hole->gameObject()->layer()) return;
    // Below the rim it has gone into the mouth and keeps the hole's layer.
    if (object->transform()->position().y < -0.5f) return;
    object->SetLayer(LayerMgr::Building);
}

}  // namespace Gulpan
