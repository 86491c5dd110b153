// A screen part that reacts to touches and still lets them through: its pointer down, up and
// click are handed on to every other UI object under the pointer (a click as a submit and then
// a click). Drags go their usual way.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/ui/EventSystem.h"

namespace NembraEngine {

class SUiPassEvent : public BaseBehaviour,
                     public host::IPointerDownHandler,
                     public host::IPointerUpHandler,
                     public host::IPointerClickHandler {
  public:
    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void OnPointerClick(host::PointerEventData& e) override;

    enum class Kind { Down, Up, Click };
    // Hands the event to the objects under the pointer other than the current one: all of
    // them, or the first only.
    static void PassEvent(host::GameObject* current, host::PointerEventData& e, Kind kind, bool firstOnly);
};

}  // namespace NembraEngine
