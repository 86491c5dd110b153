// Bullet's memory, kept in a region of its own with a deterministic allocator. Bullet orders
// parts of its broadphase tree by node address, and the order it finds contacts in follows that
// tree: with nodes from the general heap, the same scene could step differently depending on what
// the rest of the program allocated before (a profile read or not, a file in a folder). Relies on
// Bullet's allocator hooks; installed before Bullet allocates anything.
#pragma once

#include <cstddef>

namespace host {

class BulletArena {
  public:
    // Idempotent; PhysicsWorld.cpp calls it while the program starts.
    static void Install();
    // Bytes handed out and not yet given back, for tests.
    static size_t BytesInUse();
};

}  // namespace host
