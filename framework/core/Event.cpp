/*
 * Keeps the listener lists of the event bus and walks them on dispatch. Adding and removing go
 * through Writable, which swaps in a copy of a list while a running dispatch still holds it;
 * DispatchArgs reads through the shared pointer it gets from _Dispatch. Copies share their Slot
 * objects, so the removed flag also reaches a walk over the older list.
 */
#include "framework/core/Event.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "host/core/TypeName.h"

namespace NembraEngine {

std::string EventShape::ToString() const {
    std::string text = "(";
    for (size_t i = 0; i < count_; ++i) {
        if (i) text += ", ";
        text += host::DemangledTypeName(*types_[i]);
    }
    return text + ")";
}

void EventHandler::Invoke(const EventArgs& args) const {
    if (IsNull()) throw std::logic_error("EventHandler: the null handler cannot be called");
    // Shapes must match exactly, with no conversion: a handler taking (int) throws when called
    // with a long. The exception passes through DispatchArgs, so the handlers after it in the list
    // do not run.
    if (!(args.shape == shape_)) {
        throw InvalidCastException("Event handler takes " + shape_.ToString() + " but was called with " +
                                   args.shape.ToString());
    }
    invoke_(*this, args);
}

void Event::AddListener(const EventKey& key, const EventHandler& handler) {
    Log::Critical("Event AddListener: ", key.ToString());
    _IsListenerCanAdd(key, handler);
}

void Event::RemvoeListener(const EventKey& key, const EventHandler& handler) {
    _IsListenerCanRemove(key, handler);
}

void Event::_IsListenerCanAdd(const EventKey& key, const EventHandler& handler) {
    if (handler.IsNull()) {
        Log::Error("Add Listener Is Null...", key.ToString());
        return;
    }
    // For a new key operator[] inserts a null pointer, which Writable turns into an empty list.
    // Registering an equal handler twice makes two slots, so it runs twice per dispatch.
    Writable(EventBuffer[key]).push_back(std::make_shared<Slot>(Slot{handler}));
}

void Event::_IsListenerCanRemove(const EventKey& key, const EventHandler& handler) {
    if (handler.IsNull()) {
        Log::Error("Remove Listener Is Null...", key.ToString());
        return;
    }
    auto it = EventBuffer.find(key);
    if (it == EventBuffer.end()) {
        Log::Error("The Key Is Non-Exist In Delegate List...", key.ToString());
        return;
    }
    // An emptied key stays until a later removal finds it empty.
    if (it->second->empty()) {
        EventBuffer.erase(it);
        return;
    }
    const HandlerList& current = *it->second;
    auto found = std::find_if(current.begin(), current.end(),
                              [&](const std::shared_ptr<Slot>& slot) { return slot->handler == handler; });
    if (found == current.end()) return;
    (*found)->removed = true;
    // Taken before Writable, which may put a copy in place of the list that found points into; the
    // index fits both.
    const auto index = found - current.begin();
    HandlerList& list = Writable(it->second);
    list.erase(list.begin() + index);
}

Event::HandlerList& Event::Writable(std::shared_ptr<HandlerList>& list) {
    if (!list) {
        list = std::make_shared<HandlerList>();
    } else if (list.use_count() > 1) {
        list = std::make_shared<HandlerList>(*list);
    }
    return *list;
}

Event::SharedList Event::_Dispatch(const EventKey& key) {
    auto it = EventBuffer.find(key);
    if (it == EventBuffer.end()) {
        Log::Warning("This event key is not exist: ", key.ToString());
        return {};
    }
    // The returned pointer raises the list's use count above 1, which is what makes Writable copy
    // during the walk.
    return it->second;
}

void Event::DispatchArgs(const EventKey& key, const EventArgs& args) {
    Log::Critical("Event Dispatch: ", key.ToString());
    // The snapshot keeps the walk valid while handlers change the live list; a handler
    // added meanwhile waits for the next dispatch.
    const SharedList snapshot = _Dispatch(key);
    if (!snapshot) return;
    for (const std::shared_ptr<Slot>& slot : *snapshot) {
        if (slot->removed) continue;
        if (slot->handler.TargetGone()) {
            Log::Warning("Event Dispatch: skipped a handler whose object was destroyed without removing it: ",
                         key.ToString());
            continue;
        }
        slot->handler.Invoke(args);
    }
}

// Also 0 for a key whose list was emptied but not yet erased, while ContainsKey still returns true
// for it.
size_t Event::ListenerCount(const EventKey& key) const {
    auto it = EventBuffer.find(key);
    return it == EventBuffer.end() ? 0 : it->second->size();
}

}  // namespace NembraEngine
