// The transform of a UI object: a rectangle placed inside its parent's rectangle by anchors
// (fractions of the parent's size), a pivot (a fraction of its own size), an anchored position
// (the pivot's offset from the anchors' reference point) and a size delta (its size beyond the
// anchors' span). Relies on Transform for the object's placement: the rectangle sets the local
// position's x and y, the z, rotation and scale stay the transform's own.
//
// Under a parent without a rectangle, the parent counts as a zero-size rectangle at its origin,
// so the size is the size delta and the anchored position is the local position.
// Changing a rectangle re-places its rect-transform children at once; after SetParent call
// Refresh (the canvas does it for the whole tree) to follow the new parent's rectangle.
#pragma once

#include "host/core/Math.h"
#include "host/core/Transform.h"

namespace host {

class GameObject;

// A rectangle: its lower-left corner and its size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
};

// The values that place a rect transform, as content gives them.
struct RectLayout {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    bool operator==(const RectLayout&) const = default;
};

class RectTransform : public Transform {
  public:
    // The rect transform of an object, or nullptr when it has a plain transform.
    static RectTransform* Of(const GameObject* object);

    const RectLayout& layout() const { return layout_; }
    void SetLayout(const RectLayout& layout);

    Vector2 anchorMin() const { return layout_.anchorMin; }
    void SetAnchorMin(const Vector2& v);
    Vector2 anchorMax() const { return layout_.anchorMax; }
    void SetAnchorMax(const Vector2& v);
    Vector2 pivot() const { return layout_.pivot; }
    void SetPivot(const Vector2& v);
    Vector2 anchoredPosition() const { return layout_.anchoredPosition; }
    void SetAnchoredPosition(const Vector2& v);
    Vector2 sizeDelta() const { return layout_.sizeDelta; }
    void SetSizeDelta(const Vector2& v);

    // The lower-left and upper-right corners relative to the anchors' corners.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);

    // Its rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    // The parent's rectangle in the parent's space (zero size at its origin for a plain parent).
    Rect parentRect() const;

    // Places this transform from its parent's rectangle, then its rect-transform children.
    void Refresh();

  private:
    RectLayout layout_;
};

}  // namespace host
