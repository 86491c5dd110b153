#include "host/physics/BulletArena.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace host {
namespace {

// Blocks in size classes of 64 bytes up to 64 KiB, then of 64 KiB; a freed block goes to the
// front of its class's list and is the next one handed out. The same sequence of requests always
// gives blocks in the same relative places.
constexpr size_t kHeader = 64;  // keeps every block aligned to 64 and holds its class
constexpr size_t kSmallStep = 64, kSmallLimit = 64 * 1024, kLargeStep = 64 * 1024;
constexpr size_t kSmallClasses = kSmallLimit / kSmallStep;
constexpr size_t kLargeClasses = 4096;         // up to 256 MiB in one block
constexpr size_t kReserve = size_t(16) << 30;  // address space only; pages come as touched

struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    std::mutex mutex;
    uint8_t* base = nullptr;
    size_t used = 0;
    size_t inUse = 0;
    FreeBlock* small[kSmallClasses + 1] = {};
    FreeBlock* large[kLargeClasses + 1] = {};

    static size_t ClassOf(size_t bytes, bool& isLarge) {
        isLarge = bytes > kSmallLimit;
        return isLarge ? (bytes + kLargeStep - 1) / kLargeStep : (bytes + kSmallStep - 1) / kSmallStep;
    }

    void* Allocate(size_t size) {
        bool isLarge = false;
        const size_t cls = ClassOf(size == 0 ? 1 : size, isLarge);
        if (isLarge && cls > kLargeClasses) return nullptr;
        const size_t bytes = cls * (isLarge ? kLargeStep : kSmallStep);
        std::lock_guard lock(mutex);
        FreeBlock*& head = isLarge ? large[cls] : small[cls];
        uint8_t* block = nullptr;
        if (head) {
            block = reinterpret_cast<uint8_t*>(head);
            head = head->next;
        } else {
            if (!base) {
                void* region = mmap(nullptr, kReserve, PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
                if (region == MAP_FAILED) return nullptr;
                base = static_cast<uint8_t*>(region);
            }
            if (used + kHeader + bytes > kReserve) return nullptr;
            block = base + used + kHeader;
            used += kHeader + bytes;
        }
        auto* header = reinterpret_cast<uint64_t*>(block - kHeader);
        header[0] = cls;
        header[1] = isLarge ? 1 : 0;
        inUse += bytes;
        return block;
    }

    void Free(void* memory) {
        if (!memory) return;
        auto* block = static_cast<uint8_t*>(memory);
        const auto* header = reinterpret_cast<const uint64_t*>(block - kHeader);
        const size_t cls = header[0];
        const bool isLarge = header[1] != 0;
        std::lock_guard lock(mutex);
        FreeBlock*& head = isLarge ? large[cls] : small[cls];
        auto* freed = reinterpret_cast<FreeBlock*>(block);
        freed->next = head;
        head = freed;
        inUse -= cls * (isLarge ? kLargeStep : kSmallStep);
    }
};

Arena& TheArena() {
    static Arena* arena = new Arena();  // never destroyed: Bullet may free during exit
    return *arena;
}

void* ArenaAlloc(size_t size, int alignment) {
    if (alignment > static_cast<int>(kHeader)) return nullptr;
    void* p = TheArena().Allocate(size);
    if (!p) throw std::bad_alloc();
    return p;
}

void ArenaFree(void* memory) {
    TheArena().Free(memory);
}

}  // namespace

void BulletArena::Install() {
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustomAligned(&ArenaAlloc, &ArenaFree); });
}

size_t BulletArena::BytesInUse() {
    Arena& arena = TheArena();
    std::lock_guard lock(arena.mutex);
    return arena.inUse;
}

}  // namespace host
