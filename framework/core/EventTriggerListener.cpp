/*
 * Forwards the host's pointer and selection events to the callback stored for each kind. Every
 * handler first lets the base event trigger do its own work, then calls the matching callback with
 * the owning object, provided the component still exists.
 */
#include "framework/core/EventTriggerListener.h"

#include "host/core/GameObject.h"

namespace NembraEngine {

// Looks for an existing listener before adding one, so callbacks of different kinds set on one
// object share a single component, and setting a kind again replaces the old callback.
EventTriggerListener* EventTriggerListener::Get(host::GameObject* go) {
    if (!go) return nullptr;
    if (auto* listener = go->GetComponent<EventTriggerListener>()) return listener;
    return go->AddComponent<EventTriggerListener>();
}

// An unset callback tests false and is skipped; calling an empty std::function would throw.
void EventTriggerListener::Call(const VoidDelegate& callback) {
    // A copy: the callback may replace itself or destroy this object.
    if (VoidDelegate call = callback) call(gameObject());
}

void EventTriggerListener::OnPointerClick(host::PointerEventData& e) {
    // The reference is taken before the base call and tested after it, so the callback member is
    // not read if the base handler led to this component's destruction. The handlers below follow
    // the same order.
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnPointerClick(e);
    if (self) Call(onClick);
}
void EventTriggerListener::OnPointerDown(host::PointerEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnPointerDown(e);
    if (self) Call(onDown);
}
void EventTriggerListener::OnPointerEnter(host::PointerEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnPointerEnter(e);
    if (self) Call(onEnter);
}
void EventTriggerListener::OnPointerExit(host::PointerEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnPointerExit(e);
    if (self) Call(onExit);
}
void EventTriggerListener::OnPointerUp(host::PointerEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnPointerUp(e);
    if (self) Call(onUp);
}
void EventTriggerListener::OnSelect(host::BaseEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnSelect(e);
    if (self) Call(onSelect);
}
void EventTriggerListener::OnUpdateSelected(host::BaseEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnUpdateSelected(e);
    if (self) Call(onUpdateSelect);
}
void EventTriggerListener::OnDrag(host::PointerEventData& e) {
    host::Ref<EventTriggerListener> self(this);
    host::EventTrigger::OnDrag(e);
    if (!self) return;
    // Copied for the same reason as in Call, which cannot be used here because this callback also
    // takes the movement.
    if (VectorDelegate call = onDrag) call(gameObject(), e.delta);
}

}  // namespace NembraEngine
