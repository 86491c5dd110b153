/*
 * Mirrors colliders and rigidbodies in a Bullet world and steps it. A change to a component takes
 * its object's shapes out of Bullet at once and marks the record dirty; the next Sync, run by a
 * step, a ray cast or SyncTransforms, builds them again. A step then applies waiting pushes,
 * simulates, writes poses back to the transforms, gathers touching pairs and calls the hooks.
 * Solid and trigger shapes outside dynamic bodies have just a broadphase proxy while at rest and
 * join Bullet's object list while they move. Sorting by instance id keeps runs repeatable.
 */
#include "host/physics/PhysicsWorld.h"
#include "host/physics/BulletArena.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "host/content/ProjectSettings.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"
#include "host/physics/Collider.h"
#include "host/physics/Rigidbody.h"

namespace host {

namespace {
// Before any Bullet object exists: shapes are made by colliders even without a world.
const bool kArenaInstalled = (BulletArena::Install(), true);
}  // namespace
namespace {

// CreateProxy widens a resting shape's box by this much on each side, so that a body coming near
// is paired before the surfaces meet.
constexpr float kBoundsMargin = 0.02f;      // Bullet's contact breaking threshold
// Applies to solid pairs in CollectPairs. Triggers need a real overlap instead: at a distance of
// 0.008 two solid colliders touch, but a trigger reports nothing.
constexpr float kContactDistance = 0.01f;   // solid colliders closer than this touch
// Counted in calls of Sync that find the transform unchanged, so ray casts count as well as steps.
// The test is ++still > 10, hence the eleventh such call in a row demotes the shape.
constexpr int kRestStepsBeforeStatic = 10;  // a moving shape at rest this long leaves Bullet's list
// Cast cuts maxDistance to this: the default is infinity, which would give the ray an end point
// that is not finite.
constexpr float kMaxRayLength = 1e6f;

btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
// The order of the arguments differs on purpose: Quaternion takes w first, btQuaternion takes it
// last.
Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Scales are compared and handed to MakeShape by magnitude, so -2 and 2 are the same scale and
// flipping a sign alone does not rebuild a shape.
Vector3 Abs(const Vector3& v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Bullet's damping keeps (1 - d)^dt of the velocity; ours divides it by 1 + drag x dt.
btScalar DampingFor(float drag, float dt) {
    // Without drag nothing is damped; a dt of zero would divide by zero below.
    if (drag <= 0 || dt <= 0) return 0;
    // Solves (1 - d)^dt = 1 / (1 + drag x dt) for 1 - d. With drag 1 and dt 0.02, keep is
    // 1.02^-50, about 0.37, so the damping is about 0.63, and one step of Bullet's leaves
    // 0.37^0.02 = 1/1.02 of the velocity.
    double keep = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - keep, 0.0, 1.0));
}

}  // namespace

struct ShapeEntry;
struct BodyRecord;

// What the pair filter and the queries read from a Bullet object's user pointer.
struct Tag {
    // The pair filter asks this whether one object is a child of the other.
    const Transform* transform = nullptr;
    // Used as a shift count and as an index into 32 masks, so it has to lie in 0 to 31.
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
    // A Bullet object's tag has exactly one of shape and body set; Build fills it in. The tag of a
    // part has neither, because no Bullet object points to it.
    ShapeEntry* shape = nullptr;  // a shape of its own
    BodyRecord* body = nullptr;   // or a dynamic body's compound
};

// Static shapes have a broadphase proxy but are not in Bullet's object list, Kinematic ones are in
// the list, and a Part is a child of its body's compound with no Bullet object of its own.
// Teardown chooses the way out by this.
enum class Mode : uint8_t { Static, Kinematic, Part };

// One collider in the world.
struct ShapeEntry {
    Collider* collider = nullptr;
    // Declared before object so that it is destroyed after it: the Bullet object keeps a plain
    // pointer to the shape.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> object;  // not for parts of a dynamic body
    Tag tag;
    Mode mode = Mode::Static;
    uint64_t version = 0;  // of the transform, when last followed
    // The absolute scale the shape was built with. The size is baked into the shape, so another
    // scale means a rebuild.
    Vector3 scale{1, 1, 1};
    // Calls of Sync in a row without a move, counted while Kinematic.
    int still = 0;
    // Index in Impl::watched, SIZE_MAX while not in it. Parts are never watched, since their body
    // moves them.
    size_t watchSlot = SIZE_MAX;
    BodyRecord* body = nullptr;  // for parts
    // Lets Asleep tell a rebuilt shape from the one a pair was last seen with, though the collider
    // is the same.
    uint64_t serial = 0;         // unique over the world's life
};

// A dynamic body as Bullet sees it: its solid colliders are joined in one compound, so they move
// and weigh as one. It exists only with at least one part.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    // In the order of the compound's children, so that a child index from Bullet finds its
    // collider. The entries belong to ObjectRecord::shapes.
    std::vector<ShapeEntry*> parts;
    Tag tag;
    // The transform's version after physics last read or wrote it; a different one means that
    // something else moved the object.
    uint64_t version = 0;
    // Index in Impl::bodies, kept right when another body leaves by swapping.
    size_t slot = SIZE_MAX;
    btVector3 before{0, 0, 0};  // velocity before the step, for collision records
};

// What the world knows of one GameObject. The colliders and rigidbody are what the components
// reported and outlive a rebuild; shapes and body are derived from them and can be thrown away at
// any time.
struct ObjectRecord {
    GameObject* object = nullptr;
    std::vector<Collider*> colliders;
    Rigidbody* rigidbody = nullptr;
    std::vector<std::unique_ptr<ShapeEntry>> shapes;
    // Declared after shapes so that it is destroyed first: the compound points to their collision
    // shapes.
    std::unique_ptr<BodyRecord> body;
    // Waiting to be built. It also keeps the object from being queued again by each further
    // change.
    bool dirty = false;
};

namespace {

// Two collider ids with the lower one in a, as KeyOf makes them, so that a pair has one key
// whichever way round Bullet reports it.
struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        // The multiplication keeps small neighbouring ids apart: a plain xor would give {1, 2} and
        // {5, 6} the same value, 3.
        return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
    }
};

// What is remembered of a touching pair from step to step. a is the collider with the lower id;
// contacts and velocities are those of the last step the pair was seen in, and an exit still
// carries them.
struct PairState {
    // References that can be tested, because a collider may be destroyed while its pair is still
    // listed.
    Ref<Collider> a, b;
    uint64_t serialA = 0, serialB = 0;  // of their shapes in the world when last seen
    uint64_t stamp = 0;                 // the step it was last seen in
    bool fresh = false;                 // first seen in that step
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // from a's side; collisions only
    Vector3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
};

// What an object of Bullet's stands for, by the host's own ids: its body, or its collider. The
// proxies' ids would do only while every shape kept its first proxy, and shapes that start or stop
// moving get new ones.
uint64_t StableId(const btCollisionObject* o) {
    // An object without a tag gets 0, as does one whose tag leads to no component.
    const auto* tag = o ? static_cast<const Tag*>(o->getUserPointer()) : nullptr;
    if (!tag) return 0;
    if (tag->body && tag->body->rigidbody) return tag->body->rigidbody->GetInstanceID();
    if (tag->shape && tag->shape->collider) return tag->shape->collider->GetInstanceID();
    return 0;
}

// Bullet finds pairs in the order of its broadphase tree, whose shape follows node addresses, and
// the solver works through the contacts in that order: the same scene could come out differently
// from run to run. The contacts are put in the order of the host's ids of the bodies and colliders
// before they are solved, so that the same input gives the same step.
//
// Islands likewise: Bullet joins bodies into islands walking its pair list, and the order of the
// bodies inside an island (which the solver follows) comes out of those joins.
class DeterministicIslands : public btSimulationIslandManager {
  public:
    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        int index = 0;
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            // Only objects that can move get a number, from 0 upwards without gaps, because it
            // serves as their index in the union-find made below.
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        joins_.clear();
        btOverlappingPairCache* cache = world->getPairCache();
        const int n = cache->getNumOverlappingPairs();
        // An empty pair list has no first element to point to.
        const btBroadphasePair* pairs = n ? cache->getOverlappingPairArrayPtr() : nullptr;
        for (int i = 0; i < n; ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            // Static and kinematic objects and triggers do not merge islands. Otherwise one floor
            // would join everything standing on it into a single island, which could only fall
            // asleep as a whole.
            if (!a || !b || !a->mergesSimulationIslands() || !b->mergesSimulationIslands()) continue;
            const uint64_t ua = StableId(a), ub = StableId(b);
            // Lower id first, so that the sort key does not depend on which proxy Bullet put
            // first.
            joins_.push_back({std::min(ua, ub), std::max(ua, ub), a->getIslandTag(), b->getIslandTag()});
        }
        // The root of a joined set depends on the order of the joins, so they are sorted before
        // any is made.
        std::sort(joins_.begin(), joins_.end(), [](const Join& x, const Join& y) {
            return x.low != y.low ? x.low < y.low : x.high < y.high;
        });
        for (const Join& j : joins_) getUnionFind().unite(j.tagA, j.tagB);
    }

  private:
    struct Join {
        uint64_t low, high;
        int tagA, tagB;
    };
    // A member so that its memory is used again by the next step; cleared before it is filled.
    std::vector<Join> joins_;
};

class DeterministicWorld : public btDiscreteDynamicsWorld {
  public:
    DeterministicWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* config)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
        // The base constructor made an island manager in Bullet's aligned memory by placement new,
        // so it is destroyed by hand and freed with btAlignedFree.
        if (m_ownsIslandManager) {
            m_islandManager->~btSimulationIslandManager();
            btAlignedFree(m_islandManager);
        }
        m_islandManager = &islands_;
        // The new manager is a member of this class; the base destructor must not free it.
        m_ownsIslandManager = false;
    }

    void performDiscreteCollisionDetection() override {
        // Bodies leave the list by swapping with the last: put them back in id order, which is the
        // order the islands and so the solver take them in.
        btCollisionObjectArray& objects = getCollisionObjectArray();
        const int count = objects.size();
        auto before = [](const btCollisionObject* x, const btCollisionObject* y) {
            return StableId(x) < StableId(y);
        };
        // The list usually stays sorted between steps, so the check avoids most sorts. The count
        // is tested first because an empty array has no objects[0].
        if (count > 1 && !std::is_sorted(&objects[0], &objects[0] + count, before)) {
            std::sort(&objects[0], &objects[0] + count, before);
            // Bullet finds an object by this index when it removes it; a stale one would take out
            // another object.
            for (int i = 0; i < count; ++i) objects[i]->setWorldArrayIndex(i);
        }
        // Fills the manifold list that is sorted below, ahead of the solver, which runs after
        // detection.
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        auto* dispatcher = static_cast<btCollisionDispatcher*>(getDispatcher());
        const int n = dispatcher->getNumManifolds();
        if (n < 2) return;
        btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
        std::sort(manifolds, manifolds + n, [](const btPersistentManifold* x, const btPersistentManifold* y) {
            const auto kx = KeyOf(x), ky = KeyOf(y);
            if (kx != ky) return kx < ky;
            return ContentsBefore(x, y);
        });
        // The dispatcher releases a manifold by the index stored in it, so the indices must follow
        // the new order.
        for (int i = 0; i < n; ++i) manifolds[i]->m_index1a = i;
    }

  private:
    DeterministicIslands islands_;

    // A compound body has one manifold per touching child: those of one pair are told apart by
    // what they hold, which follows from the step before, not from where they were allocated.
    static bool ContentsBefore(const btPersistentManifold* x, const btPersistentManifold* y) {
        // Fewer contacts come first; with equal counts the first differing coordinate decides. The
        // comparison is exact, since a tolerance would not give a consistent order.
        if (x->getNumContacts() != y->getNumContacts()) return x->getNumContacts() < y->getNumContacts();
        for (int i = 0; i < x->getNumContacts(); ++i) {
            const btManifoldPoint& a = x->getContactPoint(i);
            const btManifoldPoint& b = y->getContactPoint(i);
            for (int k = 0; k < 3; ++k) {
                if (a.m_localPointA[k] != b.m_localPointA[k]) return a.m_localPointA[k] < b.m_localPointA[k];
                if (a.m_localPointB[k] != b.m_localPointB[k]) return a.m_localPointB[k] < b.m_localPointB[k];
            }
        }
        // Equal contents must compare as neither before the other, or the sort's rules are broken.
        return false;
    }

    static std::pair<uint64_t, uint64_t> KeyOf(const btPersistentManifold* m) {
        const uint64_t a = StableId(m->getBody0()), b = StableId(m->getBody1());
        // Lower id first, so that manifolds of the same two objects share a key whichever is body
        // 0.
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }
};

// Decides which proxies may form a pair at all. Bullet asks when a pair is about to be made and
// does not ask again for one it already holds, which is why a change of the layer matrix rebuilds
// the objects.
class PairFilter : public btOverlapFilterCallback {
  public:
    // Bit j of masks[i] says whether layers i and j meet. With masks[3] = 5, layer 3 meets layers
    // 0 and 2 but not 1.
    uint32_t masks[32] = {};
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a =
            static_cast<const Tag*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b =
            static_cast<const Tag*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b) return false;
        // Two solid shapes that are not dynamic cannot push each other and get no hooks, so a city
        // of static colliders costs no pairs.
        if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
        if (((masks[a->layer] >> b->layer) & 1u) == 0) return false;
        // A body's own children follow it: they never push it.
        if (a->dynamic && !b->trigger && b->transform->IsChildOf(a->transform)) return false;
        // The same test with the sides exchanged. Triggers are left out of it, so a trigger below
        // a body can still overlap that body.
        if (b->dynamic && !a->trigger && a->transform->IsChildOf(b->transform)) return false;
        return true;
    }
};

// Owns its children: a tube's walls.
class OwningCompound : public btCompoundShape {
  public:
    // btCompoundShape only borrows its children, so the walls are deleted here. A dynamic body
    // uses the plain class, because its parts belong to their ShapeEntry.
    ~OwningCompound() override {
        for (int i = getNumChildShapes() - 1; i >= 0; --i) delete getChildShape(i);
    }
};

// The collider behind a Bullet object. A shape with its own object names it directly; a compound
// body needs the child index.
Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    auto* tag = static_cast<const Tag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->shape) return tag->shape->collider;
    if (tag->body && !tag->body->parts.empty()) {
        const auto& parts = tag->body->parts;
        // With a single part the index is not looked at. Otherwise a missing or impossible one,
        // such as the -1 a ray hit without shape info gives, falls back to the first part.
        if (parts.size() == 1 || childIndex < 0 || childIndex >= static_cast<int>(parts.size()))
            return parts[0]->collider;
        return parts[static_cast<size_t>(childIndex)]->collider;
    }
    return nullptr;
}

// A dynamic body answers with its velocity from before the step: by the time pairs are collected
// the solver has already changed it, and a ball stopped by a wall would report no impact.
Vector3 VelocityOf(const btCollisionObject* object) {
    auto* tag = static_cast<const Tag*>(object->getUserPointer());
    if (tag && tag->body) return FromBt(tag->body->before);
    auto* body = btRigidBody::upcast(object);
    return body ? FromBt(body->getLinearVelocity()) : Vector3(0, 0, 0);
}

}  // namespace

// Builds the ring of walls for a tube; the caller owns the result. Here the scale is expected to
// be positive, as Abs makes it.
btCollisionShape* MakeTubeShape(float radius, float height, float thickness, int segments,
                                const Vector3& scale);

// The state behind PhysicsWorld. The world holds pointers to config, dispatcher, broadphase and
// solver, so these are declared before it and destroyed after it.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DeterministicWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    // A value that differs from an ordinary version, so that the first Sync loads the layer masks.
    uint64_t collisionVersion = UINT64_MAX;
    float dt = 0.02f;

    // Owns the records. Its iteration order follows addresses, so walks whose order matters sort
    // first.
    std::unordered_map<GameObject*, std::unique_ptr<ObjectRecord>> records;
    // Objects to build at the next Sync. An entry may be out of date, its record erased or already
    // built, so Sync looks each one up again.
    std::vector<GameObject*> dirty;
    // Static and kinematic shapes, with their transforms beside them so that the walk over a
    // city at rest reads one array and one word per transform.
    struct Watched {
        const Transform* transform;
        ShapeEntry* entry;
    };
    std::vector<Watched> watched;
    // Each body at most once, guarded by its pushed_ flag. It can hold rigidbodies that have no
    // body in Bullet.
    std::vector<Rigidbody*> pushed;   // bodies with forces waiting
    std::vector<BodyRecord*> bodies;  // dynamic bodies
    // Lives across steps: whether a pair is already here is what tells an enter from a stay.
    std::unordered_map<PairKey, PairState, PairKeyHash> pairs;
    // Both are raised before use, so the first step and the first shape get 1, and 0 can stand for
    // never seen and for no shape.
    uint64_t stepCount = 0, serials = 0;
    size_t colliderCount = 0;

    Impl() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the boxes of active objects only, so whoever moves a sleeping one
        // has to update its box, as Sync does.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // The shapes at rest never move: one rebalancing pass a step for their tree is plenty.
        broadphase.m_fupdates = 0;
        // Every pair is checked each step for still overlapping: checking a share of them, taken
        // in the pair list's order, keeps some stale pairs (and their contact caches) longer in
        // one run than in another.
        broadphase.m_cupdates = 100;
        // Damping depends on the step length, so the engine's is taken before any body is built.
        if (Engine* e = Engine::Current()) dt = e->fixedDeltaTime();
    }

    ~Impl() {
        // Clears the components' pointers into this object and takes the Bullet objects out while
        // the world still exists.
        for (auto& [object, record] : records) Teardown(*record);
    }

    ObjectRecord* Find(GameObject* object) {
        auto it = records.find(object);
        return it == records.end() ? nullptr : it->second.get();
    }

    ObjectRecord& Get(GameObject* object) {
        auto& slot = records[object];
        if (!slot) {
            slot = std::make_unique<ObjectRecord>();
            slot->object = object;
        }
        return *slot;
    }

    // Takes the object out of Bullet now; rebuilt at the next sync.
    void MarkDirty(ObjectRecord& record) {
        // Runs even if the record is already dirty; with its shapes gone there is then little left
        // to do. The collider objects must still exist, as their worldEntry_ is cleared.
        Teardown(record);
        if (!record.dirty) {
            record.dirty = true;
            dirty.push_back(record.object);
        }
    }

    void RefreshMasks() {
        for (int i = 0; i < 32; ++i) filter.masks[i] = PhysicsSettings::GetCollisionMask(i);
    }

    // --- broadphase-only shapes ---
    void CreateProxy(btCollisionObject* object) {
        btVector3 min, max;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
        const btVector3 margin(kBoundsMargin, kBoundsMargin, kBoundsMargin);
        auto* tag = static_cast<Tag*>(object->getUserPointer());
        // The object gets a proxy but does not join the world's list: pairs and rays find it, yet
        // the per-step walks over that list pass it by. The -1 mask leaves the layer decision to
        // PairFilter, which replaces Bullet's own group test.
        object->setBroadphaseHandle(broadphase.createProxy(min - margin, max + margin,
                                                           object->getCollisionShape()->getShapeType(),
                                                           object, 1 << tag->layer, -1, &dispatcher));
    }
    void DestroyProxy(btCollisionObject* object) {
        btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy) return;
        // The pairs go first, because their contact caches must be freed through the dispatcher
        // while the proxy still exists.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        // A second call then finds nothing to destroy.
        object->setBroadphaseHandle(nullptr);
    }

    void Watch(ShapeEntry* e) {
        // The slot is the index the push below will give, so it is read before the list grows.
        e->watchSlot = watched.size();
        watched.push_back({e->collider->transform(), e});
    }
    void Unwatch(ShapeEntry* e) {
        if (e->watchSlot == SIZE_MAX) return;
        Watched last = watched.back();
        // The last entry fills the gap: taking A out of [A, B, C] leaves [C, B], and C's slot
        // becomes 0.
        watched[e->watchSlot] = last;
        last.entry->watchSlot = e->watchSlot;
        watched.pop_back();
        // Must come after the last entry's slot is set: when e is itself the last one, that line
        // has just written to e.
        e->watchSlot = SIZE_MAX;
    }

    static btTransform PoseOf(const Collider* c) {
        Transform* t = c->transform();
        btTransform pose;
        // TransformPoint brings the centre's scale into the position; the scale of the shape
        // itself is already in its geometry, so the pose carries none.
        pose.setOrigin(ToBt(t->TransformPoint(c->center())));
        pose.setRotation(ToBt(t->rotation()));
        return pose;
    }

    // Takes everything derived from the record out of Bullet and leaves its colliders and
    // rigidbody, from which Build can start again.
    void Teardown(ObjectRecord& record) {
        if (record.body) {
            BodyRecord& b = *record.body;
            Rigidbody* rb = b.rigidbody;
            // The velocities move to the Rigidbody, from which Build gives them back, so a moving
            // body keeps moving through a rebuild.
            rb->velocity_ = FromBt(b.object->getLinearVelocity());
            rb->angularVelocity_ = FromBt(b.object->getAngularVelocity());
            rb->body_ = nullptr;
            world.removeRigidBody(b.object.get());
            BodyRecord* last = bodies.back();
            // The last body takes the freed slot. The order of bodies therefore changes, and slot
            // must be kept in step with it.
            bodies[b.slot] = last;
            last->slot = b.slot;
            bodies.pop_back();
            // Before the shapes are cleared below, because the compound points to them.
            record.body.reset();
        }
        if (record.rigidbody) record.rigidbody->body_ = nullptr;
        for (auto& e : record.shapes) {
            e->collider->worldEntry_ = nullptr;
            if (e->object) {
                // A kinematic shape is in Bullet's list and a static one has just a proxy: each
                // leaves the way it came in.
                if (e->mode == Mode::Kinematic) {
                    world.removeRigidBody(e->object.get());
                } else {
                    DestroyProxy(e->object.get());
                }
            }
            Unwatch(e.get());
        }
        // Counted before the list is cleared.
        colliderCount -= record.shapes.size();
        record.shapes.clear();
    }

    // Makes the Bullet side of a record that has been torn down; on one still built it would add
    // its shapes a second time.
    void Build(ObjectRecord& record) {
        record.dirty = false;
        GameObject* go = record.object;
        Transform* t = go->transform();
        const Vector3 scale = Abs(t->lossyScale());
        const int layer = go->layer();
        Rigidbody* rb = record.rigidbody;
        const bool dynamic = rb && !rb->isKinematic();
        std::vector<ShapeEntry*> parts;
        for (Collider* c : record.colliders) {
            auto e = std::make_unique<ShapeEntry>();
            e->collider = c;
            // New at each build, so a pair of two sleepers does not last across a rebuild of
            // either shape.
            e->serial = ++serials;
            c->worldEntry_ = e.get();
            e->shape.reset(c->MakeShape(scale));
            e->scale = scale;
            e->version = t->version();
            e->tag.layer = layer;
            e->tag.trigger = c->isTrigger();
            e->tag.transform = t;
            // Solid colliders of a dynamic body become parts of its compound. Its triggers keep
            // objects of their own that follow the transform, because the flag that switches off
            // contact response belongs to a whole Bullet object.
            if (dynamic && !c->isTrigger()) {
                e->mode = Mode::Part;
                parts.push_back(e.get());
            } else {
                e->tag.shape = e.get();
                // Mass 0 makes a static object. There is no motion state: Sync sets the pose
                // itself.
                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e->shape.get());
                info.m_startWorldTransform = PoseOf(c);
                e->object = std::make_unique<btRigidBody>(info);
                e->object->setUserPointer(&e->tag);
                if (c->isTrigger()) {
                    e->object->setCollisionFlags(e->object->getCollisionFlags() |
                                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    // Awake, so that its overlaps with shapes at rest are looked at.
                    e->object->forceActivationState(DISABLE_DEACTIVATION);
                } else {
                    // Asleep, so that a body sleeping on it makes a pair of two inactive objects,
                    // which CollectPairs skips and DeliverEvents keeps.
                    e->object->forceActivationState(ISLAND_SLEEPING);
                }
                CreateProxy(e->object.get());
                Watch(e.get());
            }
            record.shapes.push_back(std::move(e));
        }
        colliderCount += record.shapes.size();
        // Without a solid collider a rigidbody gets no body in Bullet: body_ stays null and its
        // velocity is kept in the component.
        if (!dynamic || parts.empty()) return;

        auto b = std::make_unique<BodyRecord>();
        b->rigidbody = rb;
        b->parts = parts;
        // The record is on the heap and only its owner changes below, so these pointers stay good.
        for (ShapeEntry* p : parts) p->body = b.get();
        b->compound = std::make_unique<btCompoundShape>();
        for (ShapeEntry* p : parts) {
            btTransform local;
            local.setIdentity();
            // Bullet takes the compound's origin as the centre of mass, so that is the object's
            // position, wherever the colliders' centres lie.
            local.setOrigin(ToBt(p->collider->center() * scale));
            b->compound->addChildShape(local, p->shape.get());
        }
        const btScalar mass = rb->mass();
        btVector3 inertia(0, 0, 0);
        b->compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->compound.get(), inertia);
        info.m_startWorldTransform.setOrigin(ToBt(t->position()));
        info.m_startWorldTransform.setRotation(ToBt(t->rotation()));
        b->object = std::make_unique<btRigidBody>(info);
        b->tag.layer = layer;
        b->tag.transform = t;
        b->tag.dynamic = true;
        b->tag.body = b.get();
        b->object->setUserPointer(&b->tag);
        b->version = t->version();
        // Adding the body gives it the world's gravity, so ApplySettings has to follow to take it
        // away from one that does not use gravity.
        world.addRigidBody(b->object.get(), 1 << layer, -1);
        b->object->setLinearVelocity(ToBt(rb->velocity_));
        b->object->setAngularVelocity(ToBt(rb->angularVelocity_));
        ApplySettings(*b);
        b->object->activate(true);
        b->slot = bodies.size();
        bodies.push_back(b.get());
        rb->body_ = b.get();
        record.body = std::move(b);
    }

    // Copies the Rigidbody's settings to its Bullet body. Damping is worked out for the current
    // dt, so Step calls this again when the step length changes.
    void ApplySettings(BodyRecord& b) {
        Rigidbody* rb = b.rigidbody;
        btRigidBody* o = b.object.get();
        o->setDamping(DampingFor(rb->drag(), dt), DampingFor(rb->angularDrag(), dt));
        if (rb->useGravity()) {
            o->setFlags(o->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            o->setGravity(world.getGravity());
        } else {
            // The flag is needed besides the zero gravity: without it the next world.setGravity
            // would give the body gravity again.
            o->setFlags(o->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            o->setGravity(btVector3(0, 0, 0));
        }
        // A factor of 0 cancels the spin that torques and contacts would cause.
        o->setAngularFactor(rb->freezeRotation() ? 0.0f : 1.0f);
    }

    // A broadphase-only shape starts to move: it joins Bullet's list as a kinematic body.
    void Promote(ShapeEntry* e) {
        btRigidBody* o = e->object.get();
        // addRigidBody makes a proxy of its own, so the old one must be gone first.
        DestroyProxy(o);
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body has to stay active: Bullet refreshes the boxes and works out the
        // velocities of active ones only, and sleeping neighbours must notice it.
        o->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(o, 1 << e->tag.layer, -1);
        e->mode = Mode::Kinematic;
    }

    // The way back from Promote, for a shape that has stopped moving. It ends in the state Build
    // gives a resting shape.
    void Demote(ShapeEntry* e) {
        btRigidBody* o = e->object.get();
        world.removeRigidBody(o);
        o->setCollisionFlags(o->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        o->setLinearVelocity(btVector3(0, 0, 0));
        o->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet gets a kinematic body's velocity from the gap between this pose and the real one,
        // so no gap may be left for the next Promote.
        o->setInterpolationWorldTransform(o->getWorldTransform());
        // A trigger stays awake even at rest, as in Build; a solid shape sleeps.
        o->forceActivationState(e->tag.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        CreateProxy(o);
        e->mode = Mode::Static;
        e->still = 0;
    }

    // Brings Bullet up to date with the components and transforms. The order matters: dirty
    // objects are built first, then shapes and bodies follow their transforms, and objects with a
    // new scale are rebuilt last.
    void Sync() {
        const uint64_t version = PhysicsSettings::collisionVersion();
        // A new layer matrix rebuilds everything, because pairs already in Bullet's cache are not
        // filtered again.
        if (version != collisionVersion) {
            collisionVersion = version;
            RefreshMasks();
            // In the order the objects were made, not by address, so that a run is repeatable.
            std::vector<ObjectRecord*> all;
            all.reserve(records.size());
            for (auto& [object, record] : records) all.push_back(record.get());
            std::sort(all.begin(), all.end(), [](const ObjectRecord* x, const ObjectRecord* y) {
                return x->object->GetInstanceID() < y->object->GetInstanceID();
            });
            for (ObjectRecord* record : all) MarkDirty(*record);
        }
        if (!dirty.empty()) {
            std::vector<GameObject*> list;
            // The list is taken out first, so that the queue is empty while the objects are built.
            list.swap(dirty);
            for (GameObject* object : list) {
                auto it = records.find(object);
                // The pointer is just a key until the lookup succeeds: the object may have been
                // destroyed since it was queued.
                if (it == records.end() || !it->second->dirty) continue;
                ObjectRecord& record = *it->second;
                // The last component is gone, so the record has no further use.
                if (record.colliders.empty() && !record.rigidbody) {
                    records.erase(it);
                    continue;
                }
                Build(record);
            }
        }
        // Shapes that follow their transforms. Scale changes rebuild the object after the walk.
        std::vector<GameObject*> rescaled;
        for (size_t i = 0; i < watched.size(); ++i) {
            const Transform* t = watched[i].transform;
            ShapeEntry* e = watched[i].entry;
            const uint64_t v = t->version();
            if (v == e->version) {
                // Only moving shapes count their rest. Demote keeps the shape in the watched list,
                // so the walk can go on.
                if (e->mode == Mode::Kinematic && ++e->still > kRestStepsBeforeStatic) {
                    Demote(e);
                }
                continue;
            }
            e->version = v;
            e->still = 0;
            if (Abs(t->lossyScale()) != e->scale) {
                // Only noted here: a rebuild takes entries out of the list being walked.
                rescaled.push_back(e->collider->gameObject());
                continue;
            }
            if (e->mode == Mode::Static) Promote(e);
            // The interpolation pose is left behind on purpose: Bullet takes the velocity from the
            // difference, and with it the shape pushes the bodies it meets.
            e->object->setWorldTransform(PoseOf(e->collider));
            // The step would refresh the box, but a ray cast needs it now.
            world.updateSingleAabb(e->object.get());
        }
        // Dynamic bodies whose transform was set go there.
        for (BodyRecord* b : bodies) {
            Transform* t = b->rigidbody->transform();
            // WriteBack stores the version it caused, so the body's own motion does not count as a
            // move from outside.
            if (t->version() == b->version) continue;
            b->version = t->version();
            // parts[0] exists because Build makes no body without parts, and they share one scale.
            if (Abs(t->lossyScale()) != b->parts[0]->scale) {
                rescaled.push_back(b->rigidbody->gameObject());
                continue;
            }
            btTransform pose;
            pose.setOrigin(ToBt(t->position()));
            pose.setRotation(ToBt(t->rotation()));
            b->object->setWorldTransform(pose);
            // Both poses are set, so the jump is a teleport and not a motion. The velocity is
            // kept.
            b->object->setInterpolationWorldTransform(pose);
            b->object->activate(true);
            world.updateSingleAabb(b->object.get());
        }
        for (GameObject* object : rescaled) {
            if (ObjectRecord* record = Find(object)) {
                // Puts the object in the dirty queue although it is built on the next line; the
                // following Sync finds its flag cleared and skips it.
                MarkDirty(*record);
                Build(*record);
            }
        }
    }

    // Hands over the pushes gathered since the last step. Velocity changes act at once, while
    // forces and torques are added to what Bullet integrates over the step.
    void ApplyForces() {
        for (BodyRecord* b : bodies) {
            Rigidbody* rb = b->rigidbody;
            btRigidBody* o = b->object.get();
            bool touched = false;
            // Taken before this step's pushes are added; VelocityOf gives it to collision records.
            b->before = o->getLinearVelocity();
            if (rb->deltaVelocity_ != Vector3(0, 0, 0)) {
                o->setLinearVelocity(o->getLinearVelocity() + ToBt(rb->deltaVelocity_));
                touched = true;
            }
            if (rb->deltaAngular_ != Vector3(0, 0, 0)) {
                o->setAngularVelocity(o->getAngularVelocity() + ToBt(rb->deltaAngular_));
                touched = true;
            }
            if (rb->force_ != Vector3(0, 0, 0)) {
                o->applyCentralForce(ToBt(rb->force_));
                touched = true;
            }
            if (rb->torque_ != Vector3(0, 0, 0)) {
                o->applyTorque(ToBt(rb->torque_));
                touched = true;
            }
            // A sleeping body would otherwise not be moved by the push.
            if (touched) o->activate(true);
        }
    }

    static void ClearPushes(Rigidbody* rb) {
        rb->force_ = rb->torque_ = rb->deltaVelocity_ = rb->deltaAngular_ = Vector3(0, 0, 0);
        rb->pushed_ = false;
    }

    void ClearForces() {
        // Goes by the pushed list and not by the bodies, so pushes on a rigidbody without a Bullet
        // body are dropped too instead of piling up.
        for (Rigidbody* rb : pushed) ClearPushes(rb);
        pushed.clear();
    }

    // The body leaves before its step: what was waiting for it goes too.
    void Forget(Rigidbody* rb) {
        if (!rb->pushed_) return;
        // The list holds plain pointers, so a body about to go must not stay in it until
        // ClearForces.
        pushed.erase(std::remove(pushed.begin(), pushed.end(), rb), pushed.end());
        ClearPushes(rb);
    }

    void WriteBack() {
        for (BodyRecord* b : bodies) {
            btRigidBody* o = b->object.get();
            if (!o->isActive()) {
                // A sleeping body's transform is not written, so its version stays put and nothing
                // that watches it sees a move. 0 marks that no pose was written this step.
                b->rigidbody->poseVersion_ = 0;
                continue;
            }
            Transform* t = b->rigidbody->transform();
            const btTransform& pose = o->getWorldTransform();
            // The old pose has to be read before the two setters replace it.
            b->rigidbody->previousPosition_ = t->position();
            b->rigidbody->previousRotation_ = t->rotation();
            t->SetPosition(FromBt(pose.getOrigin()));
            t->SetRotation(FromBt(pose.getRotation()));
            // Read after both setters, since either may raise it; an earlier value would make Sync
            // take this write for a move from outside.
            b->version = t->version();
            b->rigidbody->poseVersion_ = b->version;
        }
    }

    static PairKey KeyOf(const Collider* a, const Collider* b) {
        uint64_t x = a->GetInstanceID(), y = b->GetInstanceID();
        return x < y ? PairKey{x, y} : PairKey{y, x};
    }

    // Pairs seen in this step's contacts get this step's stamp. Bullet leaves the contacts of
    // two sleeping bodies alone, so such pairs are not looked at: they last while both sleep.
    void CollectPairs() {
        const uint64_t now = stepCount;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* oa = m->getBody0();
            const btCollisionObject* ob = m->getBody1();
            // Sleeping and static objects are both inactive here, so a body at rest on a floor is
            // skipped together with its old contacts.
            if (!oa->isActive() && !ob->isActive()) continue;
            auto* ta = static_cast<const Tag*>(oa->getUserPointer());
            auto* tb = static_cast<const Tag*>(ob->getUserPointer());
            if (!ta || !tb) continue;
            const bool trigger = ta->trigger || tb->trigger;
            for (int p = 0, n = m->getNumContacts(); p < n; ++p) {
                const btManifoldPoint& point = m->getContactPoint(p);
                const float distance = point.getDistance();
                // See kContactDistance: Bullet keeps contacts for shapes that are merely near each
                // other, and these are dropped here.
                if (trigger ? distance >= 0 : distance > kContactDistance) continue;
                Collider* ca = ColliderOf(oa, point.m_index0);
                Collider* cb = ColliderOf(ob, point.m_index1);
                if (!ca || !cb || ca == cb) continue;
                PairKey key = KeyOf(ca, cb);
                // added is true when the pair was not there before, which makes this an enter.
                auto [it, added] = pairs.try_emplace(key);
                PairState& s = it->second;
                // The first contact of the pair in this step resets its state; later ones, from
                // this manifold or another, only add to the contacts. A new pair has stamp 0,
                // which is never the current step.
                if (s.stamp != now) {
                    // With ca 9 and cb 4 the key is {4, 9}, so the sides are swapped: a becomes
                    // cb, and its velocity comes from ob.
                    const bool swap = ca->GetInstanceID() != key.a;
                    s.fresh = added;
                    s.stamp = now;
                    s.a = swap ? cb : ca;
                    s.b = swap ? ca : cb;
                    s.serialA = s.a->worldEntry_ ? s.a->worldEntry_->serial : 0;
                    s.serialB = s.b->worldEntry_ ? s.b->worldEntry_->serial : 0;
                    s.trigger = trigger;
                    s.velocityA = VelocityOf(swap ? ob : oa);
                    s.velocityB = VelocityOf(swap ? oa : ob);
                    s.contacts.clear();
                }
                if (trigger) continue;
                // Bullet's normal points from b towards a (on b's surface).
                const bool aFirst = s.a.Get() == ca;
                ContactPoint c;
                // The point on a's own surface. The normal is turned if needed so that it points
                // from b towards a, as ContactPoint promises for a's side.
                c.point = FromBt(aFirst ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
                c.normal = FromBt(aFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
                c.separation = distance;
                c.thisCollider = s.a.Get();
                c.otherCollider = s.b.Get();
                s.contacts.push_back(c);
            }
        }
    }

    // Still in the world as the same shape, and asleep.
    static bool Asleep(const Collider* c, uint64_t serial) {
        // A collider that was destroyed or left the world has no entry and does not count as
        // asleep.
        const ShapeEntry* e = c ? c->worldEntry_ : nullptr;
        if (!e || e->serial != serial) return false;
        // A part sleeps with its body; other shapes have an object of their own.
        const btCollisionObject* o = e->body ? e->body->object.get() : e->object.get();
        return o && !o->isActive();
    }

    struct Event {
        // The order of these values is the order of delivery, since the events are sorted by kind.
        enum Kind : uint8_t { Exit, Enter, Stay } kind;
        PairKey key;
        PairState state;
    };
    // DeliverEvents' list, kept for its capacity: pairs that last need no allocation a step.
    std::vector<Event> spareEvents;

    // Each component's hook may take either collider away (or the other's body): the ones
    // after it hear no more of the pair, and the body is looked up again for each.
    static void DeliverTrigger(Event::Kind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
        Engine::DeliverToComponents(self->gameObject(),
                                    kind == Event::Enter  ? "OnTriggerEnter"
                                    : kind == Event::Stay ? "OnTriggerStay"
                                                          : "OnTriggerExit",
                                    [&](Component& c) {
                                        // Tested for each component, since the hook before may
                                        // have destroyed a collider.
                                        if (!self || !other) return;
                                        if (kind == Event::Enter) {
                                            c.OnTriggerEnter(other.Get());
                                        } else if (kind == Event::Stay) {
                                            c.OnTriggerStay(other.Get());
                                        } else {
                                            c.OnTriggerExit(other.Get());
                                        }
                                    });
    }

    static void DeliverCollision(Event::Kind kind, const Ref<Collider>& self, const Ref<Collider>& other,
                                 const PairState& s, bool fromA) {
        Collision collision;
        collision.collider = other.Get();
        // The other's velocity minus this one's. If a moves at (3, 0, 0) and b stands still, a is
        // told (-3, 0, 0) and b (3, 0, 0).
        collision.relativeVelocity = fromA ? s.velocityB - s.velocityA : s.velocityA - s.velocityB;
        collision.contacts = s.contacts;
        // Contacts are stored from a's side, so for b the colliders change places and the normals
        // turn round.
        if (!fromA) {
            for (ContactPoint& c : collision.contacts) {
                std::swap(c.thisCollider, c.otherCollider);
                c.normal = -c.normal;
            }
        }
        Engine::DeliverToComponents(self->gameObject(),
                                    kind == Event::Enter  ? "OnCollisionEnter"
                                    : kind == Event::Stay ? "OnCollisionStay"
                                                          : "OnCollisionExit",
                                    [&](Component& c) {
                                        if (!self || !other) return;
                                        collision.rigidbody = other->attachedRigidbody();
                                        if (kind == Event::Enter) {
                                            c.OnCollisionEnter(collision);
                                        } else if (kind == Event::Stay) {
                                            c.OnCollisionStay(collision);
                                        } else {
                                            c.OnCollisionExit(collision);
                                        }
                                    });
    }

    static void Deliver(const Event& e) {
        // a's hooks run first, then b's.
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& self = side == 0 ? e.state.a : e.state.b;
            const Ref<Collider>& other = side == 0 ? e.state.b : e.state.a;
            // The hooks of the first side may have removed either collider before the second has
            // its turn.
            if (!self || !other) continue;
            if (e.state.trigger) {
                DeliverTrigger(e.kind, self, other);
            } else {
                DeliverCollision(e.kind, self, other, e.state, side == 0);
            }
        }
    }

    // Calls the hooks from a list made first: hooks may move, switch off or destroy anything.
    void DeliverEvents() {
        std::vector<Event> events;
        events.swap(spareEvents);
        for (auto it = pairs.begin(); it != pairs.end();) {
            PairState& p = it->second;
            if (p.stamp == stepCount) {
                // A copy, because the pair itself stays in the map for the next step.
                events.push_back({p.fresh ? Event::Enter : Event::Stay, it->first, p});
                p.fresh = false;
                ++it;
            } else if (!p.trigger && Asleep(p.a.Get(), p.serialA) && Asleep(p.b.Get(), p.serialB)) {
                ++it;  // two sleeping bodies: the pair lasts, without stay calls
            } else {
                // The pair is erased next, so its contacts are moved and not copied.
                events.push_back({Event::Exit, it->first, std::move(p)});
                it = pairs.erase(it);
            }
        }
        // Exits first, then enters, then stays, each in the order of the colliders' ids: the
        // order Bullet finds pairs in follows its tree, which follows addresses.
        std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
            if (x.kind != y.kind) return x.kind < y.kind;
            if (x.key.a != y.key.a) return x.key.a < y.key.a;
            return x.key.b < y.key.b;
        });
        for (const Event& e : events) Deliver(e);
        // Destroys the events but keeps the memory, which goes back to spareEvents.
        events.clear();
        spareEvents.swap(events);
    }

    void Step(float fixedDelta) {
        // Written as a negation so that NaN is turned away as well as zero and negative lengths.
        if (!(fixedDelta > 0) || !std::isfinite(fixedDelta)) return;
        // The damping of existing bodies was worked out for the old length.
        if (fixedDelta != dt) {
            dt = fixedDelta;
            for (BodyRecord* b : bodies) ApplySettings(*b);
        }
        Sync();
        ApplyForces();
        // With no substeps allowed Bullet makes exactly one step of the given length and carries
        // no time over to the next call.
        world.stepSimulation(fixedDelta, 0, fixedDelta);
        // Before the hooks run, so that a push made in a hook waits for the next step instead of
        // being wiped.
        ClearForces();
        WriteBack();
        // Raised before the pairs are stamped, so that no step has the number 0.
        ++stepCount;
        CollectPairs();
        DeliverEvents();
    }

    // Collects the hits of one ray: the nearest alone, or one after another when all is set.
    struct RayCallback : btCollisionWorld::RayResultCallback {
        int mask = 0;
        bool triggers = true;
        bool all = false;
        btVector3 from, to;
        std::vector<RaycastHit> hits;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* tag = static_cast<const Tag*>(
                static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
            if (!tag) return false;
            if (!triggers && tag->trigger) return false;
            // Cast to unsigned so that a mask with the top bit set, like the default, shifts in
            // zeros. The default has bit 2 clear, so layer 2 is skipped.
            return ((static_cast<uint32_t>(mask) >> tag->layer) & 1u) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            RaycastHit hit;
            hit.collider = ColliderOf(r.m_collisionObject,
                                      r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            // Returning the fraction unchanged ignores the hit without shortening the ray.
            if (!hit.collider) return m_closestHitFraction;
            // The normal may come in the object's own space and is then turned into the world's.
            btVector3 normal = normalInWorldSpace
                                   ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hit.normal = FromBt(normal.safeNormalize());
            hit.point = FromBt(from.lerp(to, r.m_hitFraction));
            // The fraction runs from 0 to 1 along the ray: 0.25 of a ray of length 10 is a
            // distance of 2.5.
            hit.distance = r.m_hitFraction * (to - from).length();
            m_collisionObject = r.m_collisionObject;
            if (all) {
                hits.push_back(hit);
                // The ray keeps its full length, so hits behind this one are still reported.
                return m_closestHitFraction;
            }
            // The ray is cut here, so Bullet leaves out what lies farther away and a later hit
            // replaces this one.
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, hit);
            return r.m_hitFraction;
        }
    };

    std::vector<RaycastHit> Cast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                 int layerMask, QueryTriggers triggers, bool all) {
        const float length = glm::length(direction);
        // Finite components can still overflow the length: (1e30, 0, 0) squares to infinity in
        // float. The negated comparison also catches NaN.
        if (!Finite(origin) || !Finite(direction) || !(length > 0) || !std::isfinite(length)) return {};
        if (std::isnan(maxDistance) || maxDistance <= 0) return {};
        maxDistance = std::min(maxDistance, kMaxRayLength);
        // Objects moved or changed since the last step are found where they are now.
        Sync();
        RayCallback cb;
        cb.mask = layerMask;
        cb.triggers = triggers == QueryTriggers::Collide;
        cb.all = all;
        cb.from = ToBt(origin);
        // The direction is normalised here, so maxDistance is in world units whatever its length.
        cb.to = ToBt(origin + direction / length * maxDistance);
        world.rayTest(cb.from, cb.to, cb);
        // Bullet reports hits in the order its tree is walked, not by distance.
        std::sort(cb.hits.begin(), cb.hits.end(),
                  [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        // A member of a local is copied on return unless it is moved explicitly.
        return std::move(cb.hits);
    }
};

// --- PhysicsWorld ---

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->Get<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::PhysicsStep(float fixedDelta) {
    impl_->Step(fixedDelta);
}

void PhysicsWorld::ComponentDestroyed(Component* component) {
    // OnDisable took it out already; this is for one that never got there.
    if (auto* c = dynamic_cast<Collider*>(component)) RemoveCollider(c);
    if (auto* rb = dynamic_cast<Rigidbody*>(component)) {
        // Done whether or not the record names this rigidbody, since the pushed list would keep a
        // pointer to it.
        impl_->Forget(rb);
        ObjectRecord* record = impl_->Find(rb->gameObject());
        if (record && record->rigidbody == rb) SetRigidbody(rb->gameObject(), nullptr);
    }
}

void PhysicsWorld::LayerChanged(GameObject* object, int previousLayer) {
    // The layer is stored in the tags and in the proxies' groups, so the shapes are made again
    // with the new one. The previous layer is not needed for that.
    if (ObjectRecord* record = impl_->Find(object)) impl_->MarkDirty(*record);
}

void PhysicsWorld::ObjectDestroyed(GameObject* object) {
    auto it = impl_->records.find(object);
    // Pushes are dropped even for an object without a record: the pushed list is separate from the
    // records.
    for (auto& c : object->components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) impl_->Forget(rb);
    }
    if (it == impl_->records.end()) return;
    // Before the record is erased, so that Bullet gives up its pointers. A leftover entry in the
    // dirty queue is skipped by Sync's lookup.
    impl_->Teardown(*it->second);
    impl_->records.erase(it);
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!Finite(gravity)) {
        HostLog::Error("[physics] gravity must be finite; kept as it was");
        return;
    }
    impl_->world.setGravity(ToBt(gravity));
    for (BodyRecord* b : impl_->bodies) {
        // Bullet's setGravity passes the new value to active bodies only, so the sleeping ones get
        // it here, and are then woken to feel it.
        impl_->ApplySettings(*b);
        b->object->activate(true);
    }
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggers triggers) {
    auto hits = impl_->Cast(origin, direction, maxDistance, layerMask, triggers, false);
    if (hits.empty()) return false;
    // hit is written only on success, so a caller's value survives a miss.
    if (hit) *hit = hits[0];
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask, QueryTriggers triggers) {
    return impl_->Cast(origin, direction, maxDistance, layerMask, triggers, true);
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.colliders = impl_->colliderCount;
    s.dynamicBodies = impl_->bodies.size();
    for (BodyRecord* b : impl_->bodies) s.awakeBodies += b->object->isActive() ? 1 : 0;
    for (auto& w : impl_->watched) s.movingShapes += w.entry->mode == Mode::Kinematic ? 1 : 0;
    // Resting shapes are not in Bullet's list, so this can be far below the collider count.
    s.bulletObjects = static_cast<size_t>(impl_->world.getNumCollisionObjects());
    s.pairs = impl_->pairs.size();
    return s;
}

void PhysicsWorld::AddCollider(Collider* collider) {
    ObjectRecord& record = impl_->Get(collider->gameObject());
    // Adding the same collider twice must not give it two shapes.
    if (std::find(record.colliders.begin(), record.colliders.end(), collider) != record.colliders.end())
        return;
    record.colliders.push_back(collider);
    // The shape appears at the next Sync, so adding several colliders in a row costs one build.
    impl_->MarkDirty(record);
}

void PhysicsWorld::RemoveCollider(Collider* collider) {
    ObjectRecord* record = impl_->Find(collider->gameObject());
    if (!record) return;
    auto it = std::find(record->colliders.begin(), record->colliders.end(), collider);
    if (it == record->colliders.end()) return;
    // Teardown still reaches the collider through its ShapeEntry, so the collider must exist until
    // MarkDirty returns.
    record->colliders.erase(it);
    impl_->MarkDirty(*record);
}

void PhysicsWorld::NotePush(Rigidbody* body) {
    // The flag keeps the body in the list once, however many pushes it gets before the step.
    if (body->pushed_) return;
    body->pushed_ = true;
    impl_->pushed.push_back(body);
}

void PhysicsWorld::DropPushes(Rigidbody* body) {
    impl_->Forget(body);
}

void PhysicsWorld::SetRigidbody(GameObject* object, Rigidbody* body) {
    // Clearing a rigidbody never needs a new record, so null only looks one up.
    ObjectRecord* record = body ? &impl_->Get(object) : impl_->Find(object);
    if (!record || record->rigidbody == body) return;

    // Before the rigidbody is replaced: Teardown saves the velocities to the old one and clears
    // its body_.
    impl_->MarkDirty(*record);
    record->rigidbody = body;
}

void PhysicsWorld::Rebuild(GameObject* object) {
    if (ObjectRecord* record = impl_->Find(object)) impl_->MarkDirty(*record);
}

void PhysicsWorld::UpdateBodySettings(Rigidbody* body) {
    // Without a Bullet body there is nothing to update: Build will read the settings when it makes
    // one.
    if (auto* b = static_cast<BodyRecord*>(body->body_)) impl_->ApplySettings(*b);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody* body, bool angular) const {
    auto* b = static_cast<const BodyRecord*>(body->body_);
    // Between a teardown and the next build the component holds the velocity that Teardown saved.
    if (!b) return angular ? body->angularVelocity_ : body->velocity_;
    return FromBt(angular ? b->object->getAngularVelocity() : b->object->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody* body, const Vector3& velocity, bool angular) {
    auto* b = static_cast<BodyRecord*>(body->body_);
    if (!b) return;
    if (angular) {
        b->object->setAngularVelocity(ToBt(velocity));
    } else {
        b->object->setLinearVelocity(ToBt(velocity));
    }
    // A sleeping body would keep its new velocity without moving.
    b->object->activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody* body) const {
    auto* b = static_cast<const BodyRecord*>(body->body_);
    // Only full sleep counts, not a body that is merely about to fall asleep. No Bullet body means
    // not sleeping.
    return b && b->object->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeBody(Rigidbody* body) {
    if (auto* b = static_cast<BodyRecord*>(body->body_)) b->object->activate(true);
}

// --- shapes ---

btCollisionShape* MakeTubeShape(float radius, float height, float thickness, int segments,
                                const Vector3& scale) {
    auto* tube = new OwningCompound();
    const float sr = std::min(scale.x, scale.z);
    // Thickness and height get a lower limit, so that a flat scale still gives boxes with some
    // volume.
    const float th = std::max(thickness * sr, 1e-3f);
    const float h = std::max(height * scale.y, 1e-3f);
    // Needs three or more segments: with 2, half a step is a quarter turn, where the tangent used
    // below has no finite value.
    const double step = 2.0 * M_PI / segments;
    for (int i = 0; i < segments; ++i) {
        const double a = step * i;
        const float cx = static_cast<float>(std::cos(a)), sz = static_cast<float>(std::sin(a));
        // The wall's centre lies half a thickness outside the radius, so radius is the inside of
        // the tube. The two axes scale apart, which lets the ring become an ellipse.
        const float rx = radius * scale.x + th * 0.5f, rz = radius * scale.z + th * 0.5f;
        // Walls a little longer than their share of the circle, so that no gap opens between them.
        const float length = static_cast<float>(2.0 * std::tan(step * 0.5) * std::max(rx, rz)) + th;
        // x is across the wall, y along the tube, z along the ring. With radius 1, thickness 0.2,
        // 8 segments and scale 1, the centre is at 1.1 and the length is 2 x 0.414 x 1.1 + 0.2,
        // about 1.11.
        btVector3 half(th * 0.5f, h * 0.5f, length * 0.5f);
        auto* wall = new btBoxShape(half);
        // Bullet's usual margin of 0.04 would exceed the half extent of a thin wall; a wall 0.02
        // thick gets 0.005.
        wall->setMargin(std::min(0.04f, th * 0.25f));
        btTransform local;
        local.setIdentity();
        local.setOrigin(btVector3(rx * cx, 0, rz * sz));
        // Turning by -a about y takes the x axis to (cos a, 0, sin a), so the thin side of the
        // wall faces outwards.
        local.setRotation(btQuaternion(btVector3(0, 1, 0), static_cast<btScalar>(-a)));
        tube->addChildShape(local, wall);
    }
    return tube;
}

}  // namespace host
