// Weak handle to a host Object: tests as missing once the object has been destroyed,
// so code can hold on to objects across frames without owning them. A plain value (the
// pointer and the object's liveness id); safe to test after the engine itself is gone.
#pragma once

#include <cstddef>
#include <type_traits>

#include "host/core/Object.h"

namespace host {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), id_(object ? object->liveId() : LiveId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or nullptr when it is gone (or was never set).
    T* Get() const { return (ptr_ && id_.Alive()) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Alive and not waiting for deferred destruction.
    bool IsUsable() const {
        T* p = Get();
        return p && !p->IsDestroying();
    }
    LiveId liveId() const { return id_; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

  private:
    T* ptr_ = nullptr;
    LiveId id_;
};

}  // namespace host
