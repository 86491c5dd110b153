/*
 * Hands a pointer event on to the objects beneath the pointer. Each handler passes its own object
 * and a kind to PassEvent, which raycasts at the event's position, collects the hits and then runs
 * the handler matching the kind on each.
 */
#include "framework/ui/SUiPassEvent.h"

#include <vector>

#include "host/core/GameObject.h"
#include "host/ui/Selectable.h"

namespace NembraEngine {

void SUiPassEvent::PassEvent(host::GameObject* current, host::PointerEventData& e, Kind kind,
                             bool firstOnly) {
    host::EventSystem* system = host::EventSystem::Current();
    if (!system) return;
    // Taken before any receiver runs: receivers may destroy objects, the refs notice.
    std::vector<host::Ref<host::GameObject>> targets;
    for (auto& hit : system->RaycastAll(e.position)) {
        host::GameObject* o = hit.gameObject.Get();
        // Handing the event back to the current object would call the handler that is already
        // running, which would raycast and pass it on again without end.
        if (!o || o == current) continue;
        targets.push_back(hit.gameObject);
        // Only a hit that was kept ends the search, so the current object lying on top does not
        // use up the single place.
        if (firstOnly) break;
    }
    for (auto& ref : targets) {
        host::GameObject* o = ref.Get();
        if (!o) continue;
        switch (kind) {
            case Kind::Down:
                host::ui::Execute<host::IPointerDownHandler>(o, e, &host::IPointerDownHandler::OnPointerDown);
                break;
            case Kind::Up:
                host::ui::Execute<host::IPointerUpHandler>(o, e, &host::IPointerUpHandler::OnPointerUp);
                break;
            case Kind::Click: {
                // A button presses on a submit and on a click alike: it gets the click only, so
                // that one tap presses it once.
                if (!o->GetComponent<host::Button>()) {
                    host::BaseEventData submit;
                    host::ui::Execute<host::ISubmitHandler>(o, submit, &host::ISubmitHandler::OnSubmit);
                }
                // The submit handler may have destroyed the object, so the pointer is fetched
                // again from the ref before the click.
                if ((o = ref.Get()))
                    host::ui::Execute<host::IPointerClickHandler>(
                        o, e, &host::IPointerClickHandler::OnPointerClick);
                break;
            }
        }
    }
}

void SUiPassEvent::OnPointerDown(host::PointerEventData& e) {
    PassEvent(gameObject(), e, Kind::Down, false);
}
void SUiPassEvent::OnPointerUp(host::PointerEventData& e) {
    PassEvent(gameObject(), e, Kind::Up, false);
}
void SUiPassEvent::OnPointerClick(host::PointerEventData& e) {
    PassEvent(gameObject(), e, Kind::Click, false);
}

}  // namespace NembraEngine
