// The game's pass-through part: like the framework's, but it hands a touch on to the first
// other UI object under the pointer only, and stops drags that start on it.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/ui/EventSystem.h"

class SUiPassEvent : public NembraEngine::BaseBehaviour,
                     public host::IPointerDownHandler,
                     public host::IPointerUpHandler,
                     public host::IPointerClickHandler,
                     public host::IBeginDragHandler,
                     public host::IDragHandler,
                     public host::IEndDragHandler {
  public:
    void OnPointerDown(host::PointerEventData& e) override;
    void OnPointerUp(host::PointerEventData& e) override;
    void OnPointerClick(host::PointerEventData& e) override;
    void OnBeginDrag(host::PointerEventData&) override {}
    void OnDrag(host::PointerEventData&) override {}
    void OnEndDrag(host::PointerEventData&) override {}
};
