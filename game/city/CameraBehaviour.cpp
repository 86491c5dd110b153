/*
 * Each frame this keeps the player's hole visible behind buildings and points arrows at rivals out
 * of view. LateUpdate casts a ray towards the hole, collects the buildings it meets in current_
 * and compares them with last_, the set from earlier frames, to decide which turn opaque again.
 * The trigger callbacks do the same for things close to the lens, and both ways share seeThrough_,
 * which holds each renderer's own colour until it is restored. UpdateArrows keeps one arrow per
 * living or dead rival, while the game start and game over events switch the making of arrows on
 * and off.
 */
#include "game/city/CameraBehaviour.h"

#include <algorithm>
#include <cmath>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiRoot.h"
#include "game/match/BasePlayer.h"
#include "game/match/Player.h"
#include "game/match/PlayerPool.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace Gulpan {

namespace {

bool Contains(const std::vector<host::Ref<host::GameObject>>& list, const host::GameObject* obj) {
    return std::any_of(list.begin(), list.end(), [obj](const auto& r) { return r.Get() == obj; });
}

}  // namespace

void CameraBehaviour::Awake() {
    // The handlers are bound to this object, so OnDestroy has to remove them before it goes.
    NembraEngine::EventControl::AddListener(
        this, "GameStart", NembraEngine::EventHandler::Bind(this, &CameraBehaviour::OnGameStart));
    NembraEngine::EventControl::AddListener(
        this, "GameOver", NembraEngine::EventHandler::Bind(this, &CameraBehaviour::OnGameOver));
}

void CameraBehaviour::Start() {
    // Whatever comes too close to the lens is see-through as well.
    if (!GetComponent<host::BoxCollider>()) {
        auto* box = gameObject()->AddComponent<host::BoxCollider>();
        box->SetIsTrigger(true);
    }
}

void CameraBehaviour::LateUpdate() {
    // Runs before the early returns below, so arrows of vanished holes are cleared even when there
    // is no player.
    UpdateArrows();
    Player* player = PlayerPool::Player.Get();
    if (!player) return;
    const host::Vector3 eye = transform()->position();
    const host::Vector3 to = player->transform()->position() + rayOffset - eye;
    const float distance = glm::length(to);
    // Written as a negated comparison so that NaN leaves too; it also keeps the division by
    // distance below from dividing by zero.
    if (!(distance > 1e-4f)) return;
    // A bad share from content (NaN, negative) tests nothing rather than everything.
    const float share = std::isfinite(distancePercent) ? std::clamp(distancePercent, 0.0f, 100.0f) : 0.0f;
    // With a share of 80 and the hole 50 units away, the ray stops after 40, so a building right
    // beside the hole is not tested.
    const float reach = distance * share / 100.0f;
    for (const host::RaycastHit& hit : host::Physics::RaycastAll(
             eye, to / distance, reach, host::Physics::kDefaultRaycastLayers, host::QueryTriggers::Ignore)) {
        host::GameObject* obj = hit.collider ? hit.collider->gameObject() : nullptr;
        // A building with several colliders can be hit more than once; it is listed once.
        if (!obj || !obj->CompareTag("building") || Contains(current_, obj)) continue;
        // Called again each frame for a building that stays in the way, which is harmless because
        // MakeSeeThrough skips renderers it has already changed.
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
    // Takes whatever is inside the box, without the "building" tag the ray asks for. Repeated
    // calls change nothing more.
    if (other) MakeSeeThrough(other->gameObject());
}

void CameraBehaviour::OnTriggerExit(host::Collider* other) {
    // An object that also hides the hole stays see-through on leaving the box; LateUpdate restores
    // it once the ray no longer meets it.
    if (other && !Contains(last_, other->gameObject())) MakeOpaque(other->gameObject());
}

void CameraBehaviour::OnDestroy() {
    NembraEngine::EventControl::RemvoeListener(this);
    // The arrows live on the UI canvas, which outlives the match's scene.
    _respawnArrow = false;
    RemoveArrows();
    // Renderers already destroyed are passed over; the rest get their shader and colour back, as
    // no later frame of this object would do it.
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
        // The colour has to be saved before SetColor overwrites it. Assigning also replaces a
        // stale entry under the same address.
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

void CameraBehaviour::OnGameStart(int) {
    _respawnArrow = true;
}

void CameraBehaviour::OnGameOver() {
    // Must be off along with the removal, or the next UpdateArrows would make the arrows anew.
    _respawnArrow = false;
    RemoveArrows();
}

void CameraBehaviour::RemoveArrows() {
    for (Arrow& a : _dict)
        if (host::GameObject* o = a.arrow.Get()) host::Destroy(o);
    _dict.clear();
}

host::GameObject* CameraBehaviour::ArrowOf(const BasePlayer* hole) const {
    for (const Arrow& a : _dict)
        if (a.hole.Get() == hole) return a.arrow.Get();
    return nullptr;
}

// Takes the direction to the rival, goes out by half the longer canvas side plus offset, then
// clamps each axis to the canvas. On a 1000 by 600 canvas with offset 0, a rival at (3, 4) has
// direction (0.6, 0.8) and reach 500, so (300, 400) is clamped to (300, 300), with an angle of
// about -37 degrees.
CameraBehaviour::ArrowPlace CameraBehaviour::SetOthersAt(float dx, float dz, host::Vector2 canvasSize,
                                                         float offset) {
    const host::Vector2 v{dx, dz};
    const float length = glm::length(v);
    // A rival on the player's own spot, or an offset that is not finite, has no direction: the
    // arrow sits at the centre pointing up.
    if (!(length > 1e-6f) || !std::isfinite(length)) return {{0, 0}, 0};
    const host::Vector2 dir = v / length;
    // The angle from up, turned clockwise (negative) when the rival is to the right.
    const float angle = glm::degrees(std::acos(std::clamp(dir.y, -1.0f, 1.0f))) * (dx > 0 ? -1.0f : 1.0f);
    const float halfW = canvasSize.x / 2, halfH = canvasSize.y / 2;
    // A bad offset from content counts as none; a large inward one stops at the centre rather
    // than turning the arrow to the other side.
    const float reach = std::max(halfW, halfH) + (std::isfinite(offset) ? offset : 0.0f);
    const host::Vector2 p = dir * std::max(reach, 0.0f);
    return {{std::clamp(p.x, -halfW, halfW), std::clamp(p.y, -halfH, halfH)}, angle};
}

bool CameraBehaviour::IsInViewport(const host::Camera& camera, const host::Vector3& point) {
    const host::Transform* eye = camera.transform();
    // Tested before projecting, because a point behind the camera can still project to coordinates
    // between 0 and 1.
    if (glm::dot(eye->forward(), point - eye->position()) <= 0) return false;
    const host::Vector3 vp = camera.WorldToViewportPoint(point);
    return vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1;
}

void CameraBehaviour::UpdateArrows() {
    Player* player = PlayerPool::Player.Get();
    const std::vector<BasePlayer*>& holes = PlayerPool::_playerBuffer;
    // Arrows of holes that went with their match, and entries whose arrow was destroyed
    // elsewhere (the hole gets a new one).
    std::erase_if(_dict, [](Arrow& a) {
        if (a.hole && a.arrow) return false;
        if (host::GameObject* o = a.arrow.Get()) host::Destroy(o);
        return true;
    });
    // The clean-up above has to run even without a player, so this return comes after it.
    if (!player || holes.empty()) return;
    const host::Camera* camera = GetComponent<host::Camera>();
    NembraEngine::UiRoot* root = NembraEngine::UiManager::Instance()->UiRoot();
    host::Canvas* canvas = root && root->UiCanvas() ? root->UiCanvas()->Canvas() : nullptr;
    auto* canvasRect = canvas ? dynamic_cast<host::RectTransform*>(canvas->transform()) : nullptr;
    // Without a camera or canvas the remaining arrows stay as they were last placed.
    if (!camera || !canvasRect) return;
    // Read anew each frame, so the arrows follow a change of the canvas size.
    const host::Vector2 size = canvasRect->rect().size();
    const host::Vector3 from = player->transform()->position();
    for (BasePlayer* hole : holes) {
        if (!hole || hole == player) continue;
        host::GameObject* arrow = ArrowOf(hole);
        if (!arrow && _respawnArrow) {
            // arrowMissing_ stops a failed load from being tried, and logged, again for each rival
            // in each frame.
            if (!arrowTemplate_ && !arrowMissing_) {
                arrowTemplate_ = host::Resources::LoadPrefab(kArrowPath);
                if (!arrowTemplate_) {
                    arrowMissing_ = true;
                    NembraEngine::Log::Error("CameraBehaviour: no arrow prefab at ", kArrowPath,
                                             "; rivals get none");
                }
            }
            if (arrowTemplate_) arrow = host::Instantiate(arrowTemplate_, canvasRect);
            if (arrow) {
                // Behind the screens drawn on the same canvas.
                arrow->transform()->SetAsFirstSibling();
                host::Transform* tint = arrow->transform()->Find("Img");
                host::Image* image = tint ? tint->gameObject()->GetComponent<host::Image>()
                                          : arrow->GetComponentInChildren<host::Image>(true);
                // Only the hue comes from the hole's skin; the image keeps the prefab's alpha.
                if (image)
                    image->color = {hole->SkinColor.r, hole->SkinColor.g, hole->SkinColor.b, image->color.a};
                _dict.push_back({host::Ref<BasePlayer>(hole), host::Ref<host::GameObject>(arrow)});
            }
        }
        // Reached without an arrow after the game is over or when the prefab is missing.
        if (!arrow) continue;
        // The arrow is hidden but kept, so it shows again if the hole comes back to life.
        if (hole->IsDead()) {
            arrow->SetActive(false);
            continue;
        }
        const host::Vector3 at = hole->transform()->position();
        // Height is left out: the ground's x runs along the canvas width and its z along the
        // canvas height.
        const ArrowPlace place = SetOthersAt(at.x - from.x, at.z - from.z, size, arrowOffset);
        if (auto* rt = dynamic_cast<host::RectTransform*>(arrow->transform()))
            rt->SetAnchoredPosition(place.position);
        arrow->transform()->SetLocalEulerAngles({0, 0, place.angle});
        // Placed and turned even while hidden, so it is already right in the frame its rival
        // leaves the view.
        arrow->SetActive(!IsInViewport(*camera, at));
    }
}

}  // namespace Gulpan
