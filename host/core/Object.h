// Base of everything the host owns in a scene (objects and components): a process-wide
// identity that is never reused, and a slot in the liveness table that weak handles (Ref)
// check by generation, so that no object allocates anything to be watched.
#pragma once

#include <atomic>
#include <cstdint>

namespace host {

// A slot and the generation it had when the object took it. The slot's generation moves on
// when the object is deleted, so the id tests as dead from then on, whatever engine the
// object belonged to: the table lives for the whole process and is never freed.
struct LiveId {
    uint32_t slot = 0;  // 0: no object
    uint32_t generation = 0;

    bool Alive() const;
    bool operator==(const LiveId&) const = default;
};

namespace detail {
// Chunks of slot generations, allocated once and never freed (Refs may outlive engines).
inline constexpr uint32_t kSlotChunkBits = 12;
inline constexpr uint32_t kSlotChunkSize = 1u << kSlotChunkBits;
inline constexpr uint32_t kSlotChunks = 1u << 16;
extern std::atomic<std::atomic<uint32_t>*> g_slotChunks[kSlotChunks];
LiveId AcquireSlot();
void ReleaseSlot(LiveId id);
}  // namespace detail

inline bool LiveId::Alive() const {
    if (slot == 0) return false;
    std::atomic<uint32_t>* chunk =
        detail::g_slotChunks[slot >> detail::kSlotChunkBits].load(std::memory_order_acquire);
    return chunk && chunk[slot & (detail::kSlotChunkSize - 1)].load(std::memory_order_relaxed) == generation;
}

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run of the process; never reused, unlike addresses and slots.
    uint64_t GetInstanceID() const { return id_; }

    // True from a destroy request (of the object or of an ancestor) until the object is gone.
    bool IsDestroying() const { return destroying_; }

    // What a Ref keeps to tell whether this object still exists.
    LiveId liveId() const { return live_; }

    // What the engine tells apart without a dynamic cast on every destroy.
    enum class Kind : uint8_t { Component, Transform, GameObject };
    Kind kind() const { return kind_; }

  protected:
    explicit Object(Kind kind);

  private:
    friend class Engine;
    friend class GameObject;
    friend struct EngineState;

    uint64_t id_;
    Kind kind_ = Kind::Component;
    LiveId live_;
    bool destroying_ = false;        // effective: requested here or on an ancestor
    bool destroyRequested_ = false;  // requested for this object itself
};

}  // namespace host
