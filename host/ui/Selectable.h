// Widgets the pointer presses: a selectable tracks hover, press and selection and shows them
// through its transition (tint its target graphic, swap its sprite, or scale itself); a button
// calls its click listeners. Interaction is off when the widget or a canvas group above it is
// not interactable.
#pragma once

#include <string>

#include "host/content/FieldCodec.h"
#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "host/ui/UiEvent.h"

namespace host {

enum class Transition { None, ColorTint, SpriteSwap, Scale };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::string highlightedSprite;
    std::string pressedSprite;
    std::string selectedSprite;
    std::string disabledSprite;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  public:
    enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    SpriteState spriteState;
    float pressedScale = 0.9f;  // the scale transition's size while pressed

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable itself and under no group that switches interaction off.
    bool IsInteractable() const;
    State currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

  protected:
    // Shows the current state through the transition; a colour tint fades to it unless instant.
    void Refresh(bool instant = false);
    bool pointerDown() const { return pointerDown_; }

  private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool selected_ = false;
    Vector3 restScale_{1, 1, 1};
    bool scaled_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    // What a click does: calls the listeners when the button can be used.
    void Press();
};

}  // namespace host

template <>
struct host::EnumNames<host::Transition> {
    static constexpr EnumName<Transition> names[] = {{"None", Transition::None},
                                                     {"ColorTint", Transition::ColorTint},
                                                     {"SpriteSwap", Transition::SpriteSwap},
                                                     {"Scale", Transition::Scale}};
};

template <>
struct host::RecordFields<host::ColorBlock> {
    static void Describe(RecordBuilder<ColorBlock>& r) {
        r.Field("normalColor", &ColorBlock::normalColor)
            .Field("highlightedColor", &ColorBlock::highlightedColor)
            .Field("pressedColor", &ColorBlock::pressedColor)
            .Field("selectedColor", &ColorBlock::selectedColor)
            .Field("disabledColor", &ColorBlock::disabledColor)
            .Field("colorMultiplier", &ColorBlock::colorMultiplier)
            .Field("fadeDuration", &ColorBlock::fadeDuration);
    }
};

template <>
struct host::RecordFields<host::SpriteState> {
    static void Describe(RecordBuilder<SpriteState>& r) {
        r.Field("highlightedSprite", &SpriteState::highlightedSprite)
            .Field("pressedSprite", &SpriteState::pressedSprite)
            .Field("selectedSprite", &SpriteState::selectedSprite)
            .Field("disabledSprite", &SpriteState::disabledSprite);
    }
};
