/*
 * Hands each down, up and click on to the framework's pass-event function with its own object and
 * the matching kind, and keeps nothing between calls.
 */
#include "game/screens/SUiPassEvent.h"

#include "framework/ui/SUiPassEvent.h"

using PassKind = NembraEngine::SUiPassEvent::Kind;

void SUiPassEvent::OnPointerDown(host::PointerEventData& e) {
    NembraEngine::SUiPassEvent::PassEvent(gameObject(), e, PassKind::Down, true);
}
void SUiPassEvent::OnPointerUp(host::PointerEventData& e) {
    NembraEngine::SUiPassEvent::PassEvent(gameObject(), e, PassKind::Up, true);
}
void SUiPassEvent::OnPointerClick(host::PointerEventData& e) {
    NembraEngine::SUiPassEvent::PassEvent(gameObject(), e, PassKind::Click, true);
}
