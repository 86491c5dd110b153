// Per-object pointer callbacks on top of the host's event trigger: one callback per kind,
// each set callback called with the object when its event arrives (the drag one also with the
// pointer's movement since the last event).
#pragma once

#include <functional>

#include "host/core/Math.h"
#include "host/ui/EventSystem.h"

namespace NembraEngine {

class EventTriggerListener : public host::EventTrigger {
  public:
    using VoidDelegate = std::function<void(host::GameObject*)>;
    using VectorDelegate = std::function<void(host::GameObject*, host::Vector2)>;

    VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;
    VectorDelegate onDrag;

    // The object's listener, attached on first use; none without an object.
    static EventTriggerListener* Get(host::GameObject* go);

    void OnPointerClick(host::PointerEventData& e) override;
    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerEnter(host::PointerEventData& e) override;
    void OnPointerExit(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void OnSelect(host::BaseEventData& e) override;
    void OnUpdateSelected(host::BaseEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;

  private:
    void Call(const VoidDelegate& callback);
};

}  // namespace NembraEngine
