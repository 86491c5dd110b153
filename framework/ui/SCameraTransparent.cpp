/*
 * Makes objects tagged "Building" see-through while they lie on the ray from the camera towards
 * its parent, and opaque again afterwards. Update casts the ray and compares the hits with those
 * of the update before; the trigger callbacks do the same for objects touching the camera's own
 * box collider, with no tag check. Both paths end in SetShader, whose shaders_ list remembers each
 * renderer's shader and own colour, so that the tint can be undone.
 */
#include "framework/ui/SCameraTransparent.h"

#include <algorithm>
#include <cmath>

#include "framework/core/EventControl.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/Material.h"

namespace NembraEngine {

void SCameraTransparent::Awake() {
    TranShader = kTransparentShader;
}

void SCameraTransparent::Start() {
    _transform = transform();
    _player = transform()->parent();
    _currentRends.clear();
    _lastRends.clear();
    auto* box = gameObject()->AddComponent<host::BoxCollider>();
    if (box) box->SetIsTrigger(true);
}

void SCameraTransparent::Update() {
    host::Transform* player = _player.Get();
    if (!player) return;
    const host::Vector3 from = transform()->position();
    const host::Vector3 target = player->position() + RayOffset;
    const host::Vector3 toTarget = target - from;
    const float distance = glm::length(toTarget);
    // Written as a negation so that NaN is caught as well; a zero distance would leave the
    // division below without a direction.
    if (!(distance > 0) || !std::isfinite(distance)) return;
    // Negative or non-finite percentages become 0. At 80 a distance of 20 gives a ray of 16,
    // ending short of the target.
    const float percent = std::isfinite(DistancePercent) ? std::max(DistancePercent, 0.0f) : 0.0f;
    std::vector<host::Ref<host::MeshRenderer>> hitNow;
    for (const host::RaycastHit& hit :
         host::Physics::RaycastAll(from, toTarget / distance, distance * percent / 100)) {
        host::Transform* t = hit.transform();
        if (!t || !t->gameObject()->CompareTag("Building")) continue;
        SetTransparent(t->gameObject());
        if (auto* renderer = t->gameObject()->GetComponent<host::MeshRenderer>()) {
            host::Ref<host::MeshRenderer> ref(renderer);
            if (std::find(hitNow.begin(), hitNow.end(), ref) == hitNow.end()) hitNow.push_back(ref);
        }
    }
    // Remembered but not hit now, from the last to the first: opaque again and forgotten.
    for (auto it = _currentRends.rbegin(); it != _currentRends.rend(); ++it) {
        if (std::find(hitNow.begin(), hitNow.end(), *it) != hitNow.end()) continue;
        if (host::MeshRenderer* renderer = it->Get()) SetOpaque(renderer->gameObject());
    }
    _lastRends = _currentRends;
    _currentRends = hitNow;
}

void SCameraTransparent::OnTriggerStay(host::Collider* other) {
    if (other) SetTransparent(other->gameObject());
}

void SCameraTransparent::OnTriggerExit(host::Collider* other) {
    if (other) SetOpaque(other->gameObject());
}

void SCameraTransparent::OnDestroy() {
    EventControl::RemvoeListener(this);
}

void SCameraTransparent::SetTransparent(host::GameObject* object) {
    if (!object) return;
    for (host::MeshRenderer* renderer : object->GetComponentsInChildren<host::MeshRenderer>(true))
        SetShader(renderer, TranShader, true);
}

void SCameraTransparent::SetOpaque(host::GameObject* object) {
    if (!object) return;
    for (host::MeshRenderer* renderer : object->GetComponentsInChildren<host::MeshRenderer>(true))
        SetShader(renderer, kOpaqueShader, false);
}

// The renderer's own material copy takes the shader; see-through also takes the tint, and
// opaque gives the material its colour back, so that a building once seen through is not
// left tinted.
void SCameraTransparent::SetShader(host::MeshRenderer* renderer, const std::string& shader, bool seeThrough) {
    // Drops the records of destroyed renderers, so the list does not keep growing.
    std::erase_if(shaders_, [](const ShaderState& s) { return !s.renderer; });
    const std::shared_ptr<host::Material>& material = renderer->material();
    ShaderState* state = nullptr;
    for (auto& s : shaders_) {
        if (s.renderer.Get() == renderer) state = &s;
    }
    if (!state) {
        if (!seeThrough) return;  // never made see-through: nothing to undo
        shaders_.push_back({host::Ref<host::MeshRenderer>(renderer), shader, material->color()});
        state = &shaders_.back();
    } else if (seeThrough && state->shader != TranShader) {
        // Going from opaque to see-through again: the colour is read afresh, as it may have
        // changed. While already see-through it is not, or the tint would be saved as the
        // material's own colour.
        state->color = material->color();
    }
    if (seeThrough) {
        material->SetColor(color);
    } else if (state->shader != kOpaqueShader) {
        // Runs only on the change from see-through, so repeated opaque calls leave the colour
        // alone.
        material->SetColor(state->color);
    }
    // Must follow the tests above, which compare the previous shader.
    state->shader = shader;
    material->SetShader(shader);
}

// A renderer with no record was never made see-through, so it counts as opaque.
std::string SCameraTransparent::ShaderOf(const host::MeshRenderer* renderer) const {
    for (auto& s : shaders_) {
        if (s.renderer.Get() == renderer) return s.shader;
    }
    return kOpaqueShader;
}

}  // namespace NembraEngine
