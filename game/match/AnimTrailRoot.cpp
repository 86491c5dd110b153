/*
 * Lays a line of fading dots behind moving holes. The root makes one trail object per hole, and
 * Begin starts a repeating timer on it. At each tick DropDot puts one dot near the hole, taken
 * from the trail's own pool or, when that is empty, made from the prefab. A tween fades the dot
 * out and then hands it back to the pool.
 */
#include "game/match/AnimTrailRoot.h"

#include <string>

#include "game/match/BasePlayer.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/Transform.h"
#include "host/tween/Tween.h"
#include "host/ui/Image.h"

namespace Gulpan {

AnimTrailPlayer* AnimTrailRoot::CreatePlayerTrail(BasePlayer* bp, const host::Color& color, float delay) {
    std::erase_if(TrailPlayers, [](const host::Ref<AnimTrailPlayer>& t) { return !t; });
    host::GameObject* trail =
        host::GameObject::Create("TrailPlayer" + std::to_string(TrailPlayers.size()), transform());
    if (!trail) return nullptr;
    trail->transform()->SetLocalPosition({0, 0.03f, 0});
    trail->transform()->SetLocalEulerAngles({0, -90, 0});
    auto* player = trail->AddComponent<AnimTrailPlayer>();
    if (!player) return nullptr;
    player->Begin(bp, color, delay);
    TrailPlayers.emplace_back(player);
    return player;
}

void AnimTrailRoot::RemovePlayerTrail() {
    for (auto& trail : TrailPlayers) {
        // The dots are children of the trail object, so they go with it.
        if (AnimTrailPlayer* t = trail.Get()) host::Destroy(t->gameObject());
    }
    TrailPlayers.clear();
}

void AnimTrailPlayer::Begin(BasePlayer* hole, const host::Color& dotColor, float delay) {
    player = hole;
    color = dotColor;
    InvokeRepeating("DropDot", delay, 0.08f, [this] { DropDot(); });
}

void AnimTrailPlayer::DropDot() {
    BasePlayer* hole = player.Get();
    // The timer keeps ticking while the hole is dead, so the dots resume without a new Begin once
    // it lives again.
    if (!hole || hole->IsDead()) return;
    host::Transform* tr = transform();
    tr->SetLocalScale(hole->transform()->localScale());
    host::GameObject* dot = nullptr;
    // Pooled references can have gone null; those are thrown away until a live dot turns up.
    while (!poolGO.empty() && !dot) {
        dot = poolGO.front().Get();
        poolGO.pop_front();
    }
    if (dot) {
        dot->SetActive(true);
    } else {
        auto prefab = host::Resources::LoadPrefab("Prefabs/TrailItem");
        dot = prefab ? host::Instantiate(prefab, tr) : nullptr;
        if (!dot) return;
    }
    // The scatter grows with the hole: at scale 4 a dot lands up to 2 units off its centre on each
    // axis.
    const float scale = tr->localScale().x;
    rdx = host::Random::Range(-0.5f, 0.5f) * scale;
    rdz = host::Random::Range(-0.5f, 0.5f) * scale;
    rd = host::Random::Range(0.003f, 0.006f);
    const host::Vector3 p = hole->transform()->position();
    dot->transform()->SetPosition({p.x + rdx, 0.003f, p.z + rdz});
    dot->transform()->SetLocalScale({rd, rd, 1});
    auto* image = dot->GetComponent<host::Image>();
    // A pooled dot comes back with the alpha its last fade ended on, so the full colour is set
    // again.
    if (image) image->color = color;
    host::Ref<host::Image> imageRef(image);
    host::Ref<host::GameObject> dotRef(dot);
    host::Ref<AnimTrailPlayer> self(this);
    host::Tween::Value(dot, color.a, 0.0f, 1.5f, [imageRef](float a) {
        if (host::Image* i = imageRef.Get()) i->color.a = a;
    }).OnComplete([dotRef, self] {
        host::GameObject* d = dotRef.Get();
        if (!d) return;
        d->SetActive(false);
        if (AnimTrailPlayer* t = self.Get()) t->poolGO.emplace_back(d);
    });
}

}  // namespace Gulpan
