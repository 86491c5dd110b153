/*
 * Gives a UI element its colour, its fades and its hit test, and turns screen points into a rect's
 * own space. Both public fades go through FadeTint, which moves the tint that drawColor multiplies
 * in; they share one handle, so a new fade of either kind replaces the last. Raycast tests the
 * element's own rectangle first, then climbs the parents for groups and masks. Its point tests all
 * end in ScreenPointToLocal.
 */
#include "host/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Mask.h"

namespace host {

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

Color Graphic::drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    FadeTint(target, duration, ignoreTimeScale, true, useAlpha);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    FadeTint({tint.r, tint.g, tint.b, alpha}, duration, ignoreTimeScale, false, true);
}

// Channels that were not asked for keep the tint's present value. A NaN or infinite channel does
// too, so it never reaches the tint.
void Graphic::FadeTint(Color target, float duration, bool ignoreTimeScale, bool rgb, bool alpha) {
    auto finite = [](float v, float fallback) { return std::isfinite(v) ? v : fallback; };
    target = {finite(target.r, tint.r), finite(target.g, tint.g), finite(target.b, tint.b),
              finite(target.a, tint.a)};
    if (!rgb) target = {tint.r, tint.g, tint.b, target.a};
    if (!alpha) target.a = tint.a;
    // Killed before both early returns below; otherwise the old fade would go on writing over a
    // tint set at once.
    fade_.Kill();
    TweenSystem* tweens = TweenSystem::Current();
    // The negated comparison also catches a NaN duration.
    if (!(duration > 0) || !std::isfinite(duration) || !tweens) {
        tint = target;
        return;
    }
    if (target == tint) return;
    // Both lambdas share this colour: the first stores the tint in it, the second blends from
    // there. From 0.2 to 1 at t = 0.5 gives 0.6. All four channels are written, so an alpha fade
    // writes red, green and blue too.
    auto from = std::make_shared<Color>(tint);
    fade_ = tweens
                ->Add(
                    this, duration, [this, from] { *from = tint; },
                    [this, from, target](float t) {
                        tint = {from->r + (target.r - from->r) * t, from->g + (target.g - from->g) * t,
                                from->b + (target.b - from->b) * t, from->a + (target.a - from->a) * t};
                    })
                .SetEase(Ease::Linear)
                .SetUpdate(ignoreTimeScale);
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    GameObject* object = gameObject();
    if (!object || !object->activeInHierarchy() || !enabled() || !raycastTarget) return false;
    const RectTransform* rect = rectTransform();
    if (!rect || !ui::ContainsScreenPoint(*rect, screenPoint)) return false;
    // Up to the canvas: masks clip, groups may let the ray through.
    bool groupsCount = true;
    for (Transform* t = object->transform(); t; t = t->parent()) {
        GameObject* o = t->gameObject();
        if (groupsCount) {
            for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
                if (!group->enabled()) continue;
                if (!group->blocksRaycasts) return false;
                // Groups higher up no longer count, but the rest on this object do, and masks
                // further up go on clipping.
                if (group->ignoreParentGroups) groupsCount = false;
            }
        }
        // A mask clips what is below it, so one on the graphic itself does not limit its own hits.
        if (o != object) {
            if (auto* mask = o->GetComponent<Mask>(); mask && mask->enabled()) {
                auto* maskRect = RectTransform::Of(o);
                if (maskRect && !ui::ContainsScreenPoint(*maskRect, screenPoint)) return false;
            }
            if (auto* mask = o->GetComponent<RectMask2D>(); mask && mask->enabled()) {
                auto* maskRect = RectTransform::Of(o);
                if (maskRect && !ui::ContainsScreenPoint(*maskRect, screenPoint)) return false;
            }
        }
        // Comes last so that the root canvas's own groups and masks still count; a nested canvas
        // does not end the climb.
        if (auto* c = o->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
    }
    return true;
}

namespace ui {

std::array<Vector3, 4> WorldCorners(const RectTransform& rect) {
    const Rect r = rect.rect();
    return {rect.TransformPoint({r.x, r.y, 0}), rect.TransformPoint({r.x, r.y + r.height, 0}),
            rect.TransformPoint({r.x + r.width, r.y + r.height, 0}),
            rect.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect ScreenRect(const RectTransform& rect) {
    auto corners = WorldCorners(rect);
    // A turned rect gives the box around it: 100 by 100 turned 45 degrees about z gives about 141
    // by 141.
    Vector2 lo{corners[0].x, corners[0].y}, hi = lo;
    for (const auto& c : corners) {
        lo = glm::min(lo, Vector2(c.x, c.y));
        hi = glm::max(hi, Vector2(c.x, c.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<Vector2> ScreenPointToLocal(const RectTransform& rect, Vector2 screenPoint) {
    // The screen point is the line (x, y, t); find where it meets the rect's plane z = 0.
    const Matrix4x4& inverse = rect.worldToLocalMatrix();
    // In local space the line is a + t * b: a is a point (w = 1, so it is translated), b a
    // direction (w = 0). For an unturned, unscaled rect at (100, 50, 5) the point (130, 60) gives
    // a = (30, 10, -5), b = (0, 0, 1), t = 5 and the result (30, 10).
    const Vector4 a = inverse * Vector4(screenPoint.x, screenPoint.y, 0, 1);
    const Vector4 b = inverse * Vector4(0, 0, 1, 0);
    if (std::abs(b.z) < 1e-6f) return std::nullopt;
    const float t = -a.z / b.z;
    const Vector2 local{a.x + t * b.x, a.y + t * b.y};
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return local;
}

bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    auto local = ScreenPointToLocal(rect, screenPoint);
    return local && rect.rect().Contains(*local);
}

}  // namespace ui
}  // namespace host
