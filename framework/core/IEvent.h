// The interface of the event bus. Handlers carry their own shape, so one AddListener and
// one RemvoeListener serve handlers of 0 to 4 parameters; Dispatch takes 0 to 4 arguments
// and hands them on type-erased.
#pragma once

#include <utility>

#include "framework/core/EventHandler.h"
#include "framework/core/EventKey.h"

namespace NembraEngine {

class IEvent {
  public:
    virtual ~IEvent() = default;

    virtual void AddListener(const EventKey& key, const EventHandler& handler) = 0;
    virtual void RemvoeListener(const EventKey& key, const EventHandler& handler) = 0;

    // Calls every handler of the key, synchronously, in registration order; the shape of
    // the call is the decayed type of each argument (a string literal counts as std::string).
    template <class... A>
    void Dispatch(const EventKey& key, A&&... args) {
        static_assert(sizeof...(A) <= kMaxEventArgs, "events carry at most 4 arguments");
        DispatchValues(key, detail::AsEventArg(std::forward<A>(args))...);
    }

    virtual void DispatchArgs(const EventKey& key, const EventArgs& args) = 0;

  private:
    template <class... A>
    void DispatchValues(const EventKey& key, const A&... values) {
        DispatchArgs(key, EventArgs::Of(values...));
    }
};

}  // namespace NembraEngine
