#include "host/core/Object.h"

#include <mutex>
#include <vector>

namespace host {
namespace detail {
std::atomic<std::atomic<uint32_t>*> g_slotChunks[kSlotChunks];
}  // namespace detail

namespace {
std::atomic<uint64_t> g_nextId{1};

struct SlotPool {
    std::mutex mutex;
    std::vector<uint32_t> free;
    uint32_t next = 1;  // slot 0 means "no object"
};

SlotPool& Pool() {
    static SlotPool* pool = new SlotPool();  // never freed: objects may go after static teardown
    return *pool;
}

std::atomic<uint32_t>& Generation(uint32_t slot) {
    return detail::g_slotChunks[slot >> detail::kSlotChunkBits].load(
        std::memory_order_relaxed)[slot & (detail::kSlotChunkSize - 1)];
}
}  // namespace

namespace detail {
LiveId AcquireSlot() {
    SlotPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    uint32_t slot;
    if (!pool.free.empty()) {
        slot = pool.free.back();
        pool.free.pop_back();
    } else {
        slot = pool.next++;
        uint32_t chunk = slot >> kSlotChunkBits;
        if (chunk >= kSlotChunks) std::terminate();  // 268 million live objects
        if (!g_slotChunks[chunk].load(std::memory_order_relaxed)) {
            auto* fresh = new std::atomic<uint32_t>[kSlotChunkSize];
            for (uint32_t i = 0; i < kSlotChunkSize; ++i) fresh[i].store(1, std::memory_order_relaxed);
            g_slotChunks[chunk].store(fresh, std::memory_order_release);
        }
    }
    return LiveId{slot, Generation(slot).load(std::memory_order_relaxed)};
}

void ReleaseSlot(LiveId id) {
    if (id.slot == 0) return;
    SlotPool& pool = Pool();
    std::lock_guard lock(pool.mutex);
    uint32_t next = id.generation + 1;
    Generation(id.slot).store(next, std::memory_order_relaxed);
    // A slot whose generation would wrap is retired, so that an old id never comes back.
    if (next != 0xffffffffu) pool.free.push_back(id.slot);
}
}  // namespace detail

Object::Object() : Object(Kind::Component) {}

Object::Object(Kind kind) : id_(g_nextId.fetch_add(1)), kind_(kind), live_(detail::AcquireSlot()) {}

Object::~Object() {
    detail::ReleaseSlot(live_);
}

}  // namespace host
