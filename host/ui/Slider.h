// Value widgets dragged along an axis: a slider (a value between a minimum and a maximum, with
// a fill and a handle) and a scroll bar (a position 0..1 and a handle whose size is the
// visible share, paired with a scroll view).
#pragma once

#include "host/content/FieldCodec.h"
#include "host/core/RectTransform.h"
#include "host/core/Ref.h"
#include "host/ui/Selectable.h"

namespace host {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Content's bounds; a maximum below the minimum is raised to it.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool v);

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vector2 screenPoint);
    int axis() const;
    bool reversed() const;
    RectTransform* track() const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    float grabOffset_ = 0;  // pointer to handle centre along the axis, when grabbed by the handle
};

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
  public:
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float v);  // the handle's share of the track, 0..1
    int numberOfSteps() const { return steps_; }
    void SetNumberOfSteps(int n);  // 0 or 1: continuous; at most 11

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const;
    bool reversed() const;
    RectTransform* track() const;
    // The value that puts the handle's centre at a local point of the track.
    float ValueAt(float local) const;

    float value_ = 0, size_ = 0.2f;
    int steps_ = 0;
    float grabOffset_ = 0;
    bool dragging_ = false;
};

}  // namespace host

template <>
struct host::EnumNames<host::SliderDirection> {
    static constexpr EnumName<SliderDirection> names[] = {{"LeftToRight", SliderDirection::LeftToRight},
                                                          {"RightToLeft", SliderDirection::RightToLeft},
                                                          {"BottomToTop", SliderDirection::BottomToTop},
                                                          {"TopToBottom", SliderDirection::TopToBottom}};
};
