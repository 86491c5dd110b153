/*
 * Derives one visible state from interactability, press, selection and hover, and shows it on a
 * target graphic or on the widget's scale. Pointer and selection handlers update a flag and call
 * Refresh, which works out the state afresh and applies the chosen transition. The state itself is
 * not stored, so a change in a canvas group above is shown when Refresh next runs. A button adds a
 * click path, which checks again that it is usable before it calls listeners.
 */
#include "host/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace host {

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // A press held while the widget is switched off is forgotten, so switching it on again does
    // not show it as pressed.
    if (!value) pointerDown_ = false;
    Refresh();
}

bool Selectable::IsInteractable() const {
    return interactable_ && ui::GroupsAllowInteraction(gameObject());
}

// The order of tests is the priority. A press shows only while the pointer is inside: sliding off
// while held falls back to selected or normal, and sliding back shows pressed again.
Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    if (pointerDown_ && pointerInside_) return State::Pressed;
    if (selected_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
    // The state is shown at once, without a fade from whatever the graphic showed before.
    Refresh(true);
}

void Selectable::OnDisable() {
    // Cleared by hand, so that a press, hover or selection from before does not reappear on
    // enabling.
    pointerDown_ = pointerInside_ = selected_ = false;
    // Tint, sprite and scale are all undone whatever the transition is set to, so a transition
    // changed in the meantime leaves nothing behind.
    if (Graphic* g = targetGraphic.Get()) g->CrossFadeColor({1, 1, 1, 1}, 0, true, true);
    if (auto* image = dynamic_cast<Image*>(targetGraphic.Get())) image->overrideSprite.clear();
    if (scaled_) {
        transform()->SetLocalScale(restScale_);
        scaled_ = false;
    }
}

void Selectable::Refresh(bool instant) {
    // A widget that is not active and enabled shows as normal, not as disabled.
    const State state = isActiveAndEnabled() ? currentState() : State::Normal;
    switch (transition) {
        case Transition::None:
            break;
        case Transition::ColorTint: {
            Graphic* g = targetGraphic.Get();
            if (!g) break;
            const Color* c = &colors.normalColor;
            switch (state) {
                case State::Highlighted:
                    c = &colors.highlightedColor;
                    break;
                case State::Pressed:
                    c = &colors.pressedColor;
                    break;
                case State::Selected:
                    c = &colors.selectedColor;
                    break;
                case State::Disabled:
                    c = &colors.disabledColor;
                    break;
                case State::Normal:
                    break;
            }
            const float m =
                std::isfinite(colors.colorMultiplier) ? std::clamp(colors.colorMultiplier, 1.0f, 5.0f) : 1;
            // A state shown is faded to on real time: a paused game's menu still answers.
            const float fade =
                std::isfinite(colors.fadeDuration) ? std::clamp(colors.fadeDuration, 0.0f, 10.0f) : 0;
            // The multiplier also applies to alpha, and each channel stops at 1: with a multiplier
            // of 2, a 0.78 channel becomes 1, and an alpha of 0.5 becomes fully opaque.
            g->CrossFadeColor({std::min(c->r * m, 1.0f), std::min(c->g * m, 1.0f), std::min(c->b * m, 1.0f),
                               std::min(c->a * m, 1.0f)},
                              instant ? 0.0f : fade, true, true);
            break;
        }
        case Transition::SpriteSwap: {
            // Swapping needs an Image; with another kind of graphic this transition does nothing.
            auto* image = dynamic_cast<Image*>(targetGraphic.Get());
            if (!image) break;
            switch (state) {
                case State::Highlighted:
                    image->overrideSprite = spriteState.highlightedSprite;
                    break;
                case State::Pressed:
                    image->overrideSprite = spriteState.pressedSprite;
                    break;
                case State::Selected:
                    image->overrideSprite = spriteState.selectedSprite;
                    break;
                case State::Disabled:
                    image->overrideSprite = spriteState.disabledSprite;
                    break;
                case State::Normal:
                    // Normal has no sprite of its own: removing the override brings back the
                    // image's own one.
                    image->overrideSprite.clear();
                    break;
            }
            break;
        }
        case Transition::Scale: {
            Transform* t = transform();
            if (!t) break;
            const bool pressed = state == State::Pressed;
            if (pressed && !scaled_) {
                // The rest scale is taken only on entering the press. Refresh may run again while
                // pressed, and scaling anew each time would compound, 0.9 then 0.81.
                restScale_ = t->localScale();
                const float s = std::isfinite(pressedScale) ? std::clamp(pressedScale, 0.1f, 10.0f) : 1;
                t->SetLocalScale(restScale_ * s);
                scaled_ = true;
            } else if (!pressed && scaled_) {
                // Writes back the saved scale, so a scale set by other code during the press is
                // lost.
                t->SetLocalScale(restScale_);
                scaled_ = false;
            }
            break;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
    // Selecting runs handlers that may destroy this widget, so it is checked before Refresh.
    Ref<Selectable> self(this);
    if (auto* system = EventSystem::Current()) system->SetSelectedGameObject(gameObject());
    if (self) Refresh();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // Cleared without asking for interactability, so a widget disabled during a press does not
    // stay pressed.
    pointerDown_ = false;
    Refresh();
}

void Selectable::OnPointerEnter(PointerEventData& e) {
    pointerInside_ = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData& e) {
    pointerInside_ = false;
    Refresh();
}

void Selectable::OnSelect(BaseEventData& e) {
    selected_ = true;
    Refresh();
}

void Selectable::OnDeselect(BaseEventData& e) {
    selected_ = false;
    Refresh();
}

void Button::OnPointerClick(PointerEventData& e) {
    Press();
}

void Button::OnSubmit(BaseEventData& e) {
    Press();
}

void Button::Press() {
    // Checked here because pointer clicks, submits and direct calls all pass through this method.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace host
