/*
 * Turns anchors, pivot, position and size into a local position for UI transforms. Each setter
 * replaces non-finite components with the current ones, stores the result in the layout and calls
 * Refresh, which places this transform and then its rect-transform children. Rectangles are not
 * cached: rect() works its size out from the parent chain on each call.
 */
#include "host/core/RectTransform.h"

#include <cmath>

#include "host/core/GameObject.h"

namespace host {
namespace {
// Content and callers may hand in anything; a NaN would spread through the whole UI tree.
Vector2 Finite(const Vector2& v, const Vector2& fallback) {
    // Checked per component: a NaN x keeps the old x while a valid y still takes effect.
    return {std::isfinite(v.x) ? v.x : fallback.x, std::isfinite(v.y) ? v.y : fallback.y};
}
}  // namespace

RectTransform* RectTransform::Of(const GameObject* object) {
    return object ? dynamic_cast<RectTransform*>(object->transform()) : nullptr;
}

void RectTransform::SetLayout(const RectLayout& layout) {
    RectLayout checked;
    checked.anchorMin = Finite(layout.anchorMin, layout_.anchorMin);
    checked.anchorMax = Finite(layout.anchorMax, layout_.anchorMax);
    checked.pivot = Finite(layout.pivot, layout_.pivot);
    checked.anchoredPosition = Finite(layout.anchoredPosition, layout_.anchoredPosition);
    checked.sizeDelta = Finite(layout.sizeDelta, layout_.sizeDelta);
    layout_ = checked;
    Refresh();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    layout_.anchorMin = Finite(v, layout_.anchorMin);
    Refresh();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    layout_.anchorMax = Finite(v, layout_.anchorMax);
    Refresh();
}

// The anchored position is kept, so with both anchors at one point the pivot stays put and the
// rectangle shifts around it.
void RectTransform::SetPivot(const Vector2& v) {
    layout_.pivot = Finite(v, layout_.pivot);
    Refresh();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    layout_.anchoredPosition = Finite(v, layout_.anchoredPosition);
    Refresh();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    layout_.sizeDelta = Finite(v, layout_.sizeDelta);
    Refresh();
}

Vector2 RectTransform::offsetMin() const {
    return layout_.anchoredPosition - layout_.sizeDelta * layout_.pivot;
}

Vector2 RectTransform::offsetMax() const {
    return layout_.anchoredPosition + layout_.sizeDelta * (Vector2(1, 1) - layout_.pivot);
}

// Moving one corner keeps the other where it is.
void RectTransform::SetOffsetMin(const Vector2& v) {
    Vector2 value = Finite(v, offsetMin());
    // Taken before the layout changes, since offsetMin() reads it. With size 100, pivot 0.5 and
    // position 0, moving the corner from -50 to -30 gives size 80 and position 10, so the other
    // corner stays at 50.
    Vector2 delta = value - offsetMin();
    layout_.sizeDelta -= delta;
    layout_.anchoredPosition += delta * (Vector2(1, 1) - layout_.pivot);
    Refresh();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 value = Finite(v, offsetMax());
    Vector2 delta = value - offsetMax();
    layout_.sizeDelta += delta;
    layout_.anchoredPosition += delta * layout_.pivot;
    Refresh();
}

Rect RectTransform::parentRect() const {
    const auto* parentRect = dynamic_cast<const RectTransform*>(parent());
    return parentRect ? parentRect->rect() : Rect{};
}

// A parent width of 200, anchors 0.25 and 0.75 and a size delta of 10 give a width of 110; pivot
// 0.5 then puts the left edge at -55.
Rect RectTransform::rect() const {
    Vector2 size = parentRect().size() * (layout_.anchorMax - layout_.anchorMin) + layout_.sizeDelta;
    return {-layout_.pivot.x * size.x, -layout_.pivot.y * size.y, size.x, size.y};
}

void RectTransform::Refresh() {
    Rect parent = parentRect();
    // The anchors' reference point: where the pivot would sit inside the anchors' span.
    Vector2 reference =
        parent.min() +
        parent.size() * (layout_.anchorMin + (layout_.anchorMax - layout_.anchorMin) * layout_.pivot);
    Vector2 p = reference + layout_.anchoredPosition;
    SetLocalPosition({p.x, p.y, localPosition().z});
    // Children follow because their size and reference point derive from this rectangle. The walk
    // stops at a plain transform, under which rectangles see a zero-size parent and do not depend
    // on this one.
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->Refresh();
    }
}

}  // namespace host
