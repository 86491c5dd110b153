// The event bus itself: per key, the handlers in registration order. A dispatch walks a
// snapshot of the key's list, so handlers may add and remove listeners (also under the
// key being dispatched) and dispatch again from inside a handler. Logs through Log.
// A key's list is shared with the dispatches walking it and copied only when a handler
// changes it meanwhile, so a dispatch copies nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/IEvent.h"

namespace NembraEngine {

class Event : public IEvent {
  public:
    // One registration. A slot shared with a running dispatch's snapshot is marked
    // removed, so a handler removed before the walk reaches it does not run.
    struct Slot {
        EventHandler handler;
        bool removed = false;
    };
    using HandlerList = std::vector<std::shared_ptr<Slot>>;
    using SharedList = std::shared_ptr<const HandlerList>;

    void AddListener(const EventKey& key, const EventHandler& handler) override;
    void RemvoeListener(const EventKey& key, const EventHandler& handler) override;
    void DispatchArgs(const EventKey& key, const EventArgs& args) override;

    // Appends the handler to the key's list; no duplicate test.
    void _IsListenerCanAdd(const EventKey& key, const EventHandler& handler);
    // Removes the first equal handler; an empty list found here drops its key.
    void _IsListenerCanRemove(const EventKey& key, const EventHandler& handler);
    // The key's handlers as they are now; none (null), with a warning, when the key is absent.
    SharedList _Dispatch(const EventKey& key);

    bool ContainsKey(const EventKey& key) const { return EventBuffer.count(key) != 0; }
    // Handlers currently registered under the key (0 when absent).
    size_t ListenerCount(const EventKey& key) const;

  private:
    // The key's list, ready to change: copied first when a dispatch still walks it.
    HandlerList& Writable(std::shared_ptr<HandlerList>& list);

    std::unordered_map<EventKey, std::shared_ptr<HandlerList>> EventBuffer;
};

}  // namespace NembraEngine
