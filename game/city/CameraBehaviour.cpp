#include "game/city/CameraBehaviour.h"

#include <algorithm>
#include <cmath>

#include "game/match/Player.h"
#include "game/match/PlayerPool.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"

namespace Gulpan {

namespace {

bool Contains(const std::vector<host::Ref<host::GameObject>>& list, const host::GameObject* obj) {
    return std::any_of(list.begin(), list.end(), [obj](const auto& r) { return r.Get() == obj; });
}

}  // namespace

void CameraBehaviour::Start() {
    // Whatever comes too close to the lens is see-through as well.
    if (!GetComponent<host::BoxCollider>()) {
        auto* box = gameObject()->AddComponent<host::BoxCollider>();
        box->SetIsTrigger(true);
    }
}

void CameraBehaviour::LateUpdate() {
    Player* player = PlayerPool::Player.Get();
    if (!player) return;
    const host::Vector3 eye = transform()->position();
    const host::Vector3 to = player->transform()->position() + rayOffset - eye;
    const float distance = glm::length(to);
    if (!(distance > 1e-4f)) return;
    // A bad share from content (NaN, negative) tests nothing rather than everything.
    const float share = std::isfinite(distancePercent) ? std::clamp(distancePercent, 0.0f, 100.0f) : 0.0f;
    const float reach = distance * share / 100.0f;
    for (const host::RaycastHit& hit : host::Physics::RaycastAll(
             eye, to / distance, reach, host::Physics::kDefaultRaycastLayers, host::QueryTriggers::Ignore)) {
        host::GameObject* obj = hit.collider ? hit.collider->gameObject() : nullptr;
        if (!obj || !obj->CompareTag("building") || Contains(current_, obj)) continue;
        MakeSeeThrough(obj);
        current_.emplace_back(obj);
    }
    // Those that no longer hide the hole, last first.
    for (size_t i = last_.size(); i-- > 0;) {
        host::GameObject* obj = last_[i].Get();
        if (obj && Contains(current_, obj)) continue;
        if (obj) MakeOpaque(obj);
        last_.erase(last_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& r : current_)
        if (!Contains(last_, r.Get())) last_.push_back(r);
    current_.clear();
}

void CameraBehaviour::OnTriggerStay(host::Collider* other) {
    if (other) MakeSeeThrough(other->gameObject());
}

void CameraBehaviour::OnTriggerExit(host::Collider* other) {
    if (other && !Contains(last_, other->gameObject())) MakeOpaque(other->gameObject());
}

void CameraBehaviour::OnDestroy() {
    for (auto& [key, shown] : seeThrough_) {
        if (host::MeshRenderer* r = shown.renderer.Get()) {
            r->material()->SetShader(kOpaqueShader);
            r->material()->SetColor(shown.color);
        }
    }
    seeThrough_.clear();
}

void CameraBehaviour::MakeSeeThrough(host::GameObject* obj) {
    if (!obj) return;
    for (host::MeshRenderer* r : obj->GetComponentsInChildren<host::MeshRenderer>(true)) {
        // Keyed by address: an entry whose renderer is gone belongs to an old object.
        if (auto it = seeThrough_.find(r); it != seeThrough_.end() && it->second.renderer.Get() == r)
            continue;
        const std::shared_ptr<host::Material>& m = r->material();
        seeThrough_[r] = Shown{host::Ref<host::MeshRenderer>(r), m->color()};
        m->SetShader(kSeeThroughShader);
        m->SetColor(color);
    }
}

void CameraBehaviour::MakeOpaque(host::GameObject* obj) {
    if (!obj) return;
    for (host::MeshRenderer* r : obj->GetComponentsInChildren<host::MeshRenderer>(true)) {
        auto it = seeThrough_.find(r);
        if (it == seeThrough_.end()) continue;
        if (it->second.renderer.Get() != r) {
            seeThrough_.erase(it);  // an old renderer's entry at a reused address
            continue;
        }
        const std::shared_ptr<host::Material>& m = r->material();
        m->SetShader(kOpaqueShader);
        // Its own colour back: a building once seen through must not stay tinted.
        m->SetColor(it->second.color);
        seeThrough_.erase(it);
    }
}

}  // namespace Gulpan
