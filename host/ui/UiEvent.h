// A list of listeners that a widget calls when something happens to it (a click, a new value).
// Listeners are called in the order they were added; a listener may add or remove listeners or
// destroy the widget that owns the event: the call goes on over the list as it was.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace host {

template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // An id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy: the owner may be gone when a listener returns.
        std::vector<Entry> calls = listeners_;
        for (auto& e : calls) {
            if (e.call) e.call(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Listener call;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

}  // namespace host
