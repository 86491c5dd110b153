// What the UI draws and hits: a coloured rectangle of a rect transform under a canvas. Images
// and texts derive from it. Also the geometry helpers the widgets share: world corners, the
// screen rectangle, and screen points turned into a rect transform's own space.
//
// Screen-space canvases place their root so that world x and y are screen pixels; a point on
// the screen is a line along z, and hits are found where it crosses a rect's plane.
#pragma once

#include <array>
#include <optional>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/RectTransform.h"
#include "host/tween/Tween.h"

namespace host {

class Canvas;

class Graphic : public Component {
  public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Multiplies the colour: what selectables' transitions set; not content.
    Color tint{1, 1, 1, 1};

    RectTransform* rectTransform() const;
    // The nearest canvas up the parent chain, or nullptr.
    Canvas* canvas() const;
    // The colour drawn: colour times tint.
    Color drawColor() const;

    // Fades the tint to target in duration seconds, evenly, on game time or (ignoreTimeScale)
    // on real time; without useAlpha the tint keeps its alpha. A new fade takes over from a
    // running one where it stands; no time (or no engine) sets the tint at once. The fade
    // ends with the graphic.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    // The same for the tint's alpha alone.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether a screen point hits this graphic: on an active, enabled raycast target, inside its
    // rectangle, inside every mask above it and under no group that lets rays through.
    virtual bool Raycast(Vector2 screenPoint) const;

  private:
    void FadeTint(Color target, float duration, bool ignoreTimeScale, bool rgb, bool alpha);
    TweenHandle fade_;
};

namespace ui {

// The four corners in world space: lower left, upper left, upper right, lower right.
std::array<Vector3, 4> WorldCorners(const RectTransform& rect);
// The rectangle on the screen that holds the world corners (screen-space canvases).
Rect ScreenRect(const RectTransform& rect);
// Where a screen point lies in the rect transform's own space (pivot at the origin), or
// nothing when the rect's plane is edge-on to the screen.
std::optional<Vector2> ScreenPointToLocal(const RectTransform& rect, Vector2 screenPoint);
// Whether a screen point lies inside the rectangle.
bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);

}  // namespace ui
}  // namespace host

// Content names a rect transform by its object's path, as it names any transform.
template <>
struct host::FieldCodec<host::Ref<host::RectTransform>> {
    static constexpr bool supported = true;
    using Base = FieldCodec<Ref<Transform>>;
    static bool Load(OrderedJson& value, FieldLoadContext& ctx, std::string* error) {
        return Base::Load(value, ctx, error);
    }
    static bool Read(const OrderedJson& value, Ref<RectTransform>& out, FieldReadContext& ctx,
                     std::string* error) {
        Ref<Transform> t;
        if (!Base::Read(value, t, ctx, error)) return false;
        auto* rect = dynamic_cast<RectTransform*>(t.Get());
        if (t && !rect) return fields::Fail(error, value.dump() + " names no RectTransform");
        out = rect;
        return true;
    }
    static OrderedJson Write(const Ref<RectTransform>& value, FieldWriteContext& ctx) {
        return Base::Write(Ref<Transform>(value.Get()), ctx);
    }
};
