// A scroll view: dragging (or the mouse wheel) moves its content inside the viewport; let go, the content
// glides on (inertia, slowing by the deceleration rate each second) and an elastic view pulls content dragged
// past its edge back. Normalised positions run 0..1 (0: left / bottom edge shown). Derived views (a centring
// carousel) override the drag hooks and LateUpdate and call these.
#pragma once

#include "host/content/FieldCodec.h"
#include "host/core/RectTransform.h"
#include "host/core/Ref.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Slider.h"
#include "host/ui/UiEvent.h"

namespace host {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // none: its own rect
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the pull back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    float scrollSensitivity = 40;  // content units a wheel notch moves
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v);
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // A wheel notch moves the content by scrollSensitivity: rolled towards the user, a list
    // shows what lies below (a view that scrolls sideways only takes the wheel sideways).
    void OnScroll(PointerEventData& e) override;

    // The content's and the view's bounds in the view's space.
    Rect contentBounds() const;
    Rect viewBounds() const;

  protected:
    RectTransform* viewRect() const;

  private:
    void SetNormalizedAxis(int axis, float v);
    // How far the content must move on each axis to fill the view, if moved by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void UpdateScrollbars();

    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0};
    Vector2 contentStart_{0, 0};
    Vector2 previousPosition_{0, 0};
    Vector2 lastNormalized_{-1, -1};
    int hListener_ = 0, vListener_ = 0;
    Ref<Scrollbar> hListened_, vListened_;
    bool updatingScrollbars_ = false;
};

}  // namespace host

template <>
struct host::EnumNames<host::MovementType> {
    static constexpr EnumName<MovementType> names[] = {{"Unrestricted", MovementType::Unrestricted},
                                                       {"Elastic", MovementType::Elastic},
                                                       {"Clamped", MovementType::Clamped}};
};
