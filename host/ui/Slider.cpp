/*
 * Turns pointer positions into values for a slider and a scroll bar, and shows those values by
 * moving the anchors of their fill and handle rects. In both, a pointer is converted to the
 * track's space, mapped to 0..1 and passed to Set, which limits the value, redraws and then tells
 * listeners. A press on the handle stores the distance to its centre, which later drags subtract.
 * The scroll bar differs in that its handle has a size, which shortens the distance it can travel.
 */
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"

namespace host {
namespace {

// Keeps NaN and infinity out of the limits, where they would spoil each later clamp and division.
float Finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Anchors along one axis, the other axis spanning the parent.
void SetAxisAnchors(RectTransform* rt, int axis, float lo, float hi) {
    if (!rt) return;
    Vector2 mn{0, 0}, mx{1, 1};
    mn[axis] = lo;
    mx[axis] = hi;
    // Skips the layout write when nothing changes.
    if (rt->anchorMin() == mn && rt->anchorMax() == mx) return;
    // Starts from a copy, so the layout's other settings survive the change of anchors.
    RectLayout layout = rt->layout();
    layout.anchorMin = mn;
    layout.anchorMax = mx;
    rt->SetLayout(layout);
}

}  // namespace

// --- slider ---

void Slider::SetMinValue(float v) {
    min_ = Finite(v, min_);
    // The new minimum wins: with a range of 0..10, a minimum of 20 lifts the maximum to 20 too,
    // and the value follows.
    max_ = std::max(max_, min_);
    Set(value_, true);
    // Set returns early for an unchanged value, yet its place may differ: 5 sits halfway in 0..10
    // but at a quarter in 0..20 after a new maximum, so the setters that change a limit redraw
    // themselves.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    // The maximum cannot pass below the minimum; a lower one is raised to it.
    max_ = std::max(Finite(v, max_), min_);
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}

void Slider::SetNormalizedValue(float v) {
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    SetValue(min_ + (max_ - min_) * v);
}

void Slider::Set(float v, bool notify) {
    v = std::isnan(v) ? min_ : std::clamp(v, min_, max_);
    if (wholeNumbers_) v = std::round(v);
    // An unchanged value ends here without a callback, which also stops a listener that sets the
    // same value again from looping.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    // Listeners run last, when value and visuals already agree.
    if (notify) onValueChanged.Invoke(value_);
}

int Slider::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

RectTransform* Slider::track() const {
    // The handle's parent comes first as the track, the fill's parent only without a handle. The
    // result is null if that parent is not a rect transform.
    if (RectTransform* h = handleRect.Get()) return dynamic_cast<RectTransform*>(h->parent());
    if (RectTransform* f = fillRect.Get()) return dynamic_cast<RectTransform*>(f->parent());
    return nullptr;
}

void Slider::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

// At 0.25 the fill spans 0..0.25 with the handle at 0.25; reversed, the fill spans 0.75..1 with
// the handle at 0.75.
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (reversed()) {
        SetAxisAnchors(fillRect.Get(), a, 1 - n, 1);
        SetAxisAnchors(handleRect.Get(), a, 1 - n, 1 - n);
    } else {
        SetAxisAnchors(fillRect.Get(), a, 0, n);
        SetAxisAnchors(handleRect.Get(), a, n, n);
    }
}

void Slider::FollowPointer(Vector2 screenPoint) {
    RectTransform* t = track();
    if (!t) return;
    auto local = ui::ScreenPointToLocal(*t, screenPoint);
    if (!local) return;
    const Rect r = t->rect();
    const int a = axis();
    const float length = Along(r.size(), a);
    if (length <= 0) return;
    // With a track 200 long starting at -100, a pointer at 0 and a grab offset of 10, this is (0 -
    // 10 + 100) / 200 = 0.45; a reversed slider takes 0.55.
    float n = (Along(*local, a) - grabOffset_ - Along(r.min(), a)) / length;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Ref<Slider> self(this);
    Selectable::OnPointerDown(e);
    // The base call changes the selection, whose handlers may destroy the slider.
    if (!self) return;
    // Clears the offset of an earlier grab, so a press on the track puts the handle's centre under
    // the pointer.
    grabOffset_ = 0;
    // Grabbed by the handle: it keeps its place under the finger instead of jumping.
    RectTransform* handle = handleRect.Get();
    RectTransform* t = track();
    if (handle && t && ui::ContainsScreenPoint(*handle, e.position)) {
        auto p = ui::ScreenPointToLocal(*t, e.position);
        // The handle's centre is brought into the track's space so that it can be subtracted from
        // the pointer there.
        auto centre = t->InverseTransformPoint(handle->TransformPoint(Vector3(handle->rect().center(), 0)));
        if (p) grabOffset_ = Along(*p, axis()) - Along(Vector2(centre.x, centre.y), axis());
        return;
    }
    FollowPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

// --- scroll bar ---

void Scrollbar::SetSize(float v) {
    size_ = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    // The handle's extent and its start both depend on the size, so it is redrawn though the value
    // stays.
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    // Counts of 0 and 1 both mean a continuous bar, since Set snaps only above 1.
    steps_ = std::clamp(n, 0, 11);
    Set(value_, true);
}

void Scrollbar::Set(float v, bool notify) {
    v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
    // Steps include both ends: with 5 of them, 0.3 becomes round(1.2) / 4 = 0.25.
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

int Scrollbar::axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

RectTransform* Scrollbar::track() const {
    RectTransform* h = handleRect.Get();
    return h ? dynamic_cast<RectTransform*>(h->parent()) : nullptr;
}

void Scrollbar::Awake() {
    Selectable::Awake();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    // The value runs over the track left free by the handle, which keeps the handle inside it:
    // size 0.25 at value 0.5 spans 0.375..0.625, and at value 1 spans 0.75..1.
    const float start = value_ * (1 - size_);
    if (reversed()) {
        SetAxisAnchors(handleRect.Get(), axis(), 1 - start - size_, 1 - start);
    } else {
        SetAxisAnchors(handleRect.Get(), axis(), start, start + size_);
    }
}

// The inverse of UpdateVisuals, taking local as the wanted centre of the handle. On a track 200
// long with size 0.25, 150 units are free; a point 100 from the start gives (100 - 25) / 150 =
// 0.5.
float Scrollbar::ValueAt(float local) const {
    RectTransform* t = track();
    if (!t) return value_;
    const Rect r = t->rect();
    const float length = Along(r.size(), axis());
    const float free = length * (1 - size_);
    // A handle that fills the track cannot move, so the value stays as it is.
    if (free <= 0) return value_;
    float v = (local - Along(r.min(), axis()) - length * size_ * 0.5f) / free;
    v = std::clamp(v, 0.0f, 1.0f);
    return reversed() ? 1 - v : v;
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    Ref<Scrollbar> self(this);
    Selectable::OnPointerDown(e);
    if (!self) return;
    RectTransform* handle = handleRect.Get();
    RectTransform* t = track();
    if (!handle || !t) return;
    auto p = ui::ScreenPointToLocal(*t, e.position);
    if (!p) return;
    grabOffset_ = 0;
    if (ui::ContainsScreenPoint(*handle, e.position)) {
        auto centre = t->InverseTransformPoint(handle->TransformPoint(Vector3(handle->rect().center(), 0)));
        grabOffset_ = Along(*p, axis()) - Along(Vector2(centre.x, centre.y), axis());
        return;
    }
    // A press on the track pages one handle's size towards the pointer.
    const float target = ValueAt(Along(*p, axis()));
    // A handle of zero size would page by nothing, so a tenth is used.
    const float page = size_ > 0 ? size_ : 0.1f;
    // Paging stops at the pointer: from 0 with a page of 0.25, a target of 0.6 gives 0.25, but a
    // target of 0.1 gives 0.1.
    SetValue(target > value_ ? std::min(value_ + page, target) : std::max(value_ - page, target));
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    dragging_ = true;
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    RectTransform* t = track();
    if (!t) return;
    // After a press on the track the offset is 0, so the drag centres the handle on the pointer;
    // after a grab the handle keeps its distance.
    if (auto p = ui::ScreenPointToLocal(*t, e.position)) SetValue(ValueAt(Along(*p, axis()) - grabOffset_));
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

}  // namespace host
