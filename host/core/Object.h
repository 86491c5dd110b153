// Base of everything the host owns in a scene (objects and components): a process-wide
// identity that is never reused, and an alive token that weak handles (Ref) observe.
#pragma once

#include <cstdint>
#include <memory>

namespace host {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run of the process; never reused, unlike addresses.
    uint64_t GetInstanceID() const { return id_; }

    // True from a destroy request until the object is really gone.
    bool IsDestroying() const { return destroying_; }

    // Shared with every Ref to this object; it expires when the object is deleted.
    std::weak_ptr<void> AliveToken() const { return token_; }

  protected:
    void MarkDestroying() { destroying_ = true; }
    friend class Engine;
    friend class GameObject;

  private:
    uint64_t id_;
    bool destroying_ = false;
    std::shared_ptr<void> token_;
};

}  // namespace host
