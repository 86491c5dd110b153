// The process-wide face of the event bus: owns the one Event and remembers, per owner
// object (by instance id, never by address), what that owner registered, so that the
// owner can drop it all in one call when it is destroyed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "framework/core/Event.h"
#include "host/core/Object.h"

namespace NembraEngine {

class EventControl {
  public:
    struct EventInfo {
        EventKey key;
        EventHandler handler;
    };

    EventControl() = delete;

    // Created on first use; lives for the whole run.
    static Event& Instance();

    static void AddListener(const host::Object* obj, const EventKey& key, const EventHandler& handler);
    // Records the registration under obj (a null owner records under id 0).
    static void AddDict(const host::Object* obj, const EventKey& key, const EventHandler& handler);

    // Removes one equal handler; obj's records are left as they are.
    static void RemvoeListener(const host::Object* obj, const EventKey& key, const EventHandler& handler);
    // Replays every record of obj as a removal. The records are kept, so a later bulk
    // removal replays them again.
    static void RemvoeListener(const host::Object* obj);

    template <class... A>
    static void Dispatch(const host::Object* obj, const EventKey& key, A&&... args) {
        Instance().Dispatch(key, std::forward<A>(args)...);
    }

    // obj's registration records in recording order, or nullptr when it never registered.
    static const std::vector<EventInfo>* GetEventInfos(const host::Object* obj);
};

}  // namespace NembraEngine
