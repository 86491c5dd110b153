/*
 * Pairs the single bus with a table of registrations per owner id. AddListener writes to both, and
 * the bulk RemvoeListener reads the table back to undo them on the bus. Both statics are built on
 * first call.
 */
#include "framework/core/EventControl.h"

#include <unordered_map>

namespace NembraEngine {
namespace {

using EventInfoMap = std::unordered_map<uint64_t, std::vector<EventControl::EventInfo>>;

EventInfoMap& EventInfoDict() {
    static EventInfoMap dict;
    return dict;
}

uint64_t OwnerId(const host::Object* obj) {
    return obj ? obj->GetInstanceID() : 0;
}

}  // namespace

Event& EventControl::Instance() {
    static Event instance;
    return instance;
}

void EventControl::AddListener(const host::Object* obj, const EventKey& key, const EventHandler& handler) {
    Instance().AddListener(key, handler);
    AddDict(obj, key, handler);
}

void EventControl::AddDict(const host::Object* obj, const EventKey& key, const EventHandler& handler) {
    EventInfoDict()[OwnerId(obj)].push_back(EventInfo{key, handler});
}

void EventControl::RemvoeListener(const host::Object* obj, const EventKey& key, const EventHandler& handler) {
    Instance()._IsListenerCanRemove(key, handler);
}

// One bus removal runs per record, so an owner that added an equal handler twice has both slots
// taken out.
void EventControl::RemvoeListener(const host::Object* obj) {
    auto it = EventInfoDict().find(OwnerId(obj));
    if (it == EventInfoDict().end()) return;
    // Removal never calls handlers, so the record list cannot change under the walk.
    for (const EventInfo& info : it->second) Instance()._IsListenerCanRemove(info.key, info.handler);
}

// The pointer survives other owners registering, as unordered_map keeps its elements in place on a
// rehash; a new record for obj may move the vector's entries.
const std::vector<EventControl::EventInfo>* EventControl::GetEventInfos(const host::Object* obj) {
    auto it = EventInfoDict().find(OwnerId(obj));
    return it == EventInfoDict().end() ? nullptr : &it->second;
}

}  // namespace NembraEngine
