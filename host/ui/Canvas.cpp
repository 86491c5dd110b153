/*
 * Works out a canvas's pixel scale, fits a screen-space root to the screen, and answers group
 * questions by walking up the parents. Placement goes through UpdateRootRect, which reads
 * scaleFactor and remembers the last screen size and scale in placed_. Enabling a canvas enters it
 * in the engine's CanvasList and disabling takes it out.
 */
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/platform/Screen.h"

namespace host {

float Canvas::scaleFactor() const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    const CanvasScaler* scaler = gameObject() ? gameObject()->GetComponent<CanvasScaler>() : nullptr;
    if (!scaler || !(scaler->referenceResolution.x > 0) || !(scaler->referenceResolution.y > 0)) return 1;
    const float m =
        std::isnan(scaler->matchWidthOrHeight) ? 0.0f : std::clamp(scaler->matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms makes opposite ratios cancel evenly. Width ratio 2, height ratio 1 and a
    // match of 0.5 give 2^0.5, about 1.41.
    const float logW = std::log2(static_cast<float>(Screen::width()) / scaler->referenceResolution.x);
    const float logH = std::log2(static_cast<float>(Screen::height()) / scaler->referenceResolution.y);
    const float scale = std::exp2(logW + (logH - logW) * m);
    // A screen side of 0 makes a logarithm infinite, so the result can be 0 or NaN; 1 keeps the
    // later division by scale valid.
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

bool Canvas::isRootCanvas() const {
    Transform* t = transform();
    for (Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::UpdateRootRect(bool force) {
    auto* rect = RectTransform::Of(gameObject());
    if (!rect) return;
    if (renderMode == RenderMode::WorldSpace || !isRootCanvas()) {
        if (force) rect->Refresh();
        return;
    }
    const float scale = scaleFactor();
    const Vector3 now{static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), scale};
    if (!force && now == placed_) return;
    placed_ = now;
    RectLayout layout;
    layout.anchorMin = layout.anchorMax = layout.pivot = {0, 0};
    layout.anchoredPosition = {0, 0};
    // At scale 2, a screen 1440 pixels wide gives a rect of 720 units, which the local scale turns
    // back into 1440.
    layout.sizeDelta = {now.x / scale, now.y / scale};
    rect->SetLocalScale({scale, scale, 1});
    rect->SetLocalRotation(Quaternion(1, 0, 0, 0));
    rect->SetLayout(layout);
    const Vector3 p = rect->position();
    // A parent's transform may offset the canvas, so x and y are forced to the screen's origin
    // while z is kept.
    if (p.x != 0 || p.y != 0) rect->SetPosition({0, 0, p.z});
}

void Canvas::Awake() {
    UpdateRootRect(true);
}

void Canvas::OnEnable() {
    if (auto* list = CanvasList::Of(Engine::Current())) list->Add(this);
}

void Canvas::OnDisable() {
    Engine* engine = Engine::Current();
    // Looks the list up with Get, not Of, so disabling a canvas never creates one.
    if (auto* list = engine ? engine->Get<CanvasList>() : nullptr) list->Remove(this);
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::isnan(alpha) ? 1.0f : std::clamp(alpha, 0.0f, 1.0f);
}

namespace ui {

float GroupAlpha(const GameObject* object) {
    float alpha = 1;
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            alpha *= g->alpha();
            // Stops before the remaining groups too. Two nested groups of 0.5 give 0.25, but 0.5
            // if the inner one ignores its parents.
            if (g->ignoreParentGroups) return alpha;
        }
    }
    return alpha;
}

bool GroupsAllowInteraction(const GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace ui

CanvasList* CanvasList::Of(Engine* engine) {
    if (!engine) return nullptr;
    if (auto* list = engine->Get<CanvasList>()) return list;
    return &engine->AddSubsystem<CanvasList>();
}

void CanvasList::Add(Canvas* canvas) {
    for (auto& c : canvases_) {
        if (c == canvas) return;
    }
    canvases_.emplace_back(canvas);
}

void CanvasList::Remove(Canvas* canvas) {
    // Dead references are swept out along with the canvas asked for.
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c == canvas; });
}

std::vector<Canvas*> CanvasList::canvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c.IsUsable(); });
    std::vector<Canvas*> out;
    out.reserve(canvases_.size());
    for (auto& c : canvases_) out.push_back(c.Get());
    return out;
}

}  // namespace host
