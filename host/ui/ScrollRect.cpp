/*
 * Moves a content rect inside a view rect in answer to drags, the wheel and scrollbars, then
 * settles it once a frame. Drag and wheel handlers write the content's anchored position;
 * LateUpdate applies the elastic pull, glide or clamp, measures the drag's speed, refreshes the
 * scrollbars and reports a changed normalised position. CalculateOffset is the edge test that
 * dragging, the wheel and LateUpdate share. Bounds are measured in the view's space, and shifts
 * found there are added directly to the anchored position, so both are taken to be in the same
 * units.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/ui/Graphic.h"

namespace host {
namespace {

// Content dragged past its edge moves less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // Keeps the sign of the overshoot and levels off towards viewSize: in a view of 100, an
    // overshoot of 100 gives 1 - 1/1.55, about 35 units, and one of 1000 about 85.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target, as a camera follows.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // A smooth time of zero would divide by zero on the next line.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and shrinks smoothly for large x, so a long frame cannot make the
    // spring blow up. With smoothTime 0.1 and dt 0.016, x is 0.32 and decay about 0.73.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (result > target)) {
        // The velocity ends at 0 here, because result already equals target when it is computed.
        result = target;
        velocity = dt > 0 ? (result - target) / dt : 0;
    }
    return result;
}

Rect BoundsOf(const RectTransform& rt, const RectTransform& space) {
    Rect r = rt.rect();
    Vector2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    // All four corners are transformed, since under rotation any of them can become the extreme on
    // an axis.
    for (Vector2 c : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        Vector3 p = space.InverseTransformPoint(rt.TransformPoint({c.x, c.y, 0}));
        lo = glm::min(lo, Vector2(p.x, p.y));
        hi = glm::max(hi, Vector2(p.x, p.y));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Without an engine the step is 0, which LateUpdate takes as a frame in which nothing moves.
float UnscaledDelta() {
    Engine* engine = Engine::Current();
    return engine ? engine->unscaledDeltaTime() : 0;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::viewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return {};
    return BoundsOf(*c, *v);
}

// Non-finite components become 0; a NaN would otherwise be integrated into the content's position
// and stay there.
void ScrollRect::SetVelocity(Vector2 v) {
    velocity_ = {std::isfinite(v.x) ? v.x : 0, std::isfinite(v.y) ? v.y : 0};
}

// The result is signed and added to a position to correct it. With a view of 0..100 and content of
// 0..300 moved by 20, the low edge lies at 20 and the offset is -20. Axes that do not scroll
// report 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Rect c = contentBounds();
    const Rect view = viewBounds();
    c.x += delta.x;
    c.y += delta.y;
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) continue;
        float cMin = c.min()[a], cMax = c.max()[a];
        const float vMin = view.min()[a], vMax = view.max()[a];
        // Content smaller than the view sits at its lower-left (upper for vertical lists).
        if (cMax - cMin < vMax - vMin) {
            // Short content is widened to the view's size for the test, so just one position
            // counts as at rest. Content at 60..100 in a view of 0..100 is treated as 0..100 on
            // the vertical axis and gets no offset.
            const float extra = (vMax - vMin) - (cMax - cMin);
            if (a == 1) {
                cMin -= extra;  // keep the top edge: lists read from the top
            } else {
                cMax += extra;
            }
        }
        if (cMin > vMin) {
            offset[a] = vMin - cMin;
        } else if (cMax < vMax) {
            offset[a] = vMax - cMax;
        }
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 p = c->anchoredPosition();
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    // Writes only a real change, so a resting view does not touch its content's transform every
    // frame.
    if (p != c->anchoredPosition()) c->SetAnchoredPosition(p);
}

// Measures how far the content's low edge lies below the view's, as a share of the hidden length.
// Content 300 long starting at -50 in a view of 0..100 gives 50 / 200 = 0.25. Nothing is clamped,
// so stretched content reads below 0 or above 1.
Vector2 ScrollRect::normalizedPosition() const {
    const Rect c = contentBounds();
    const Rect v = viewBounds();
    Vector2 n{0, 0};
    for (int a = 0; a < 2; ++a) {
        const float free = c.size()[a] - v.size()[a];
        // Content that fits has no range to divide by, so the answer is one end or the other.
        if (free <= 0) {
            n[a] = v.min()[a] > c.min()[a] ? 1.0f : 0.0f;
            continue;
        }
        n[a] = (v.min()[a] - c.min()[a]) / free;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}

// The inverse of normalizedPosition: with 200 units hidden and the view starting at 0, a value of
// 0.25 wants the content's low edge at -50. It writes the position directly, so the horizontal and
// vertical switches do not hold it back.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(value)) return;
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    const float free = cb.size()[axis] - vb.size()[axis];
    const float wantedMin = vb.min()[axis] - value * free;
    const float shift = wantedMin - cb.min()[axis];
    if (std::abs(shift) < 0.001f) return;
    Vector2 p = c->anchoredPosition();
    p[axis] += shift;
    c->SetAnchoredPosition(p);
    // A glide still running would carry the content away from the place just set.
    velocity_[axis] = 0;
    UpdateScrollbars();
}

void ScrollRect::Awake() {
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The bar listened to is remembered apart from the public field, so OnDestroy detaches
        // from the right one even if the field has since been pointed elsewhere.
        hListened_ = horizontalScrollbar;
        Ref<ScrollRect> self(this);
        hListener_ = h->onValueChanged.AddListener([self](float v) {
            // The flag drops changes raised while UpdateScrollbars itself is writing the bars;
            // otherwise view and bar would drive each other.
            if (self && !self->updatingScrollbars_) self->SetHorizontalNormalizedPosition(v);
        });
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        vListened_ = verticalScrollbar;
        Ref<ScrollRect> self(this);
        vListener_ = v->onValueChanged.AddListener([self](float value) {
            if (self && !self->updatingScrollbars_) self->SetVerticalNormalizedPosition(value);
        });
    }
}

void ScrollRect::OnDestroy() {
    if (Scrollbar* h = hListened_.Get()) h->onValueChanged.RemoveListener(hListener_);
    if (Scrollbar* v = vListened_.Get()) v->onValueChanged.RemoveListener(vListener_);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    // Pressing stops a glide even if no drag follows.
    velocity_ = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled()) return;
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    // From where the finger went down: the content does not lag by the drag threshold.
    auto local = ui::ScreenPointToLocal(*v, e.pressPosition);
    if (!local) return;
    // Pointer and content are both recorded at the start, and OnDrag works from this pair, so
    // rounding and edge corrections do not add up over a drag.
    pointerStart_ = *local;
    contentStart_ = c->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled()) return;
    RectTransform* v = viewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    auto local = ui::ScreenPointToLocal(*v, e.position);
    if (!local) return;
    Vector2 position = contentStart_ + (*local - pointerStart_);
    // Past the edge: the elastic view gives way less and less, the clamped one not at all.
    Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    // This puts the content exactly at the edge, which is where a clamped view stays.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = viewBounds();
        for (int a = 0; a < 2; ++a) {
            // Gives back part of the overshoot. Dragged 20 past the edge in a view of 100, offset
            // is -20 and RubberDelta about -9.9, so the content shows 9.9 past the edge.
            if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view.size()[a]);
        }
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    // The speed LateUpdate measured during the drag stays in velocity_ and becomes the glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c || dragging_ || !isActiveAndEnabled()) return;
    Vector2 d = e.scrollDelta;
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return;
    // A sideways view takes a mainly vertical wheel as horizontal: a notch down, y = -1, becomes x
    // = 1 and moves the content left by one step.
    if (!vertical && horizontal && std::abs(d.y) > std::abs(d.x)) d = {-d.y, 0};
    const float step =
        std::isfinite(scrollSensitivity) ? std::clamp(scrollSensitivity, -1.0e4f, 1.0e4f) : 40.0f;
    // The wheel and the fingers move content opposite ways: a notch down shows what is below.
    Vector2 position = c->anchoredPosition() + Vector2(-d.x, -d.y) * step;
    // The wheel never stretches an elastic view: it stops at the edge.
    if (movementType != MovementType::Unrestricted)
        position += CalculateOffset(position - c->anchoredPosition());
    velocity_ = {0, 0};
    SetContentPosition(position);
    UpdateScrollbars();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = UnscaledDelta();
    const Vector2 offset = CalculateOffset({0, 0});
    if (!dragging_ && (offset != Vector2(0, 0) || velocity_ != Vector2(0, 0)) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                const float smooth = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 10.0f) : 0.1f;
                // The spring takes over the glide's speed, so content thrown past the edge slows
                // and returns without a jerk.
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, smooth, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                const float rate =
                    std::isfinite(decelerationRate) ? std::clamp(decelerationRate, 0.0f, 1.0f) : 0.135f;
                // Raising the rate to dt makes the slowing independent of frame rate: at 0.135,
                // two half seconds each keep about 0.37, together 0.135.
                velocity_[a] *= std::pow(rate, dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                position[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The glide step may have crossed the edge, so the new position is tested again before
            // it is written.
            position += CalculateOffset(position - c->anchoredPosition());
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // previousPosition_ was stored by the last LateUpdate, so this is the content's speed over
        // one frame. Blending it in, by a fifth at dt 0.02, evens out jerky pointer input.
        const Vector2 now = (c->anchoredPosition() - previousPosition_) / dt;
        velocity_ = glm::mix(velocity_, now, std::min(dt * 10, 1.0f));
    }
    if (!horizontal) velocity_.x = 0;
    if (!vertical) velocity_.y = 0;
    previousPosition_ = c->anchoredPosition();
    UpdateScrollbars();
    const Vector2 n = normalizedPosition();
    if (n != lastNormalized_) {
        // The initial (-1, -1) marks a view not yet measured; its first position is stored without
        // telling listeners.
        const bool first = lastNormalized_ == Vector2(-1, -1);
        lastNormalized_ = n;
        if (!first) onValueChanged.Invoke(n);
    }
}

void ScrollRect::UpdateScrollbars() {
    if (updatingScrollbars_) return;
    updatingScrollbars_ = true;
    const Rect cb = contentBounds();
    const Rect vb = viewBounds();
    const Vector2 n = normalizedPosition();
    Ref<ScrollRect> self(this);
    if (Scrollbar* h = horizontalScrollbar.Get()) {
        // The handle covers the visible share: a view of 100 over content of 400 gives 0.25. Empty
        // content gives a full handle.
        h->SetSize(cb.width > 0 ? std::clamp(vb.width / cb.width, 0.0f, 1.0f) : 1);
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.Get()) {
        v->SetSize(cb.height > 0 ? std::clamp(vb.height / cb.height, 0.0f, 1.0f) : 1);
        v->SetValueWithoutNotify(n.y);
    }
    // The view is reached through the ref in case writing to the bars led to its destruction.
    if (self) updatingScrollbars_ = false;
}

}  // namespace host
