/*
 * Runs small scenes through the physics subsystem and checks how bodies move, which hooks
 * components hear, and what raycasts find. The fixture loads default settings, adds the world to
 * its engine and advances one physics step per frame, so counts of steps and of hooks can be
 * compared exactly. Listener components record the hooks in order of arrival, and other helpers
 * destroy or change objects from within a hook. The tests at the end build their own engines to
 * cover a missing world, repeatable results and the memory Bullet uses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/content/ComponentRegistry.h"
#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/physics/BulletArena.h"
#include "host/physics/Collider.h"
#include "host/physics/Physics.h"
#include "host/physics/PhysicsComponents.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "support/LogCapture.h"

using namespace host;

namespace {

// Has to match the engine's fixed step: the tests count on one frame of this length running
// exactly one physics step.
constexpr float kStep = 0.02f;

// What a physics hook saw: the step it came in, the hook and the other object's name.
struct Heard {
    long step;
    std::string hook;
    std::string other;
    // Compares step, hook and name together, which lets whole recordings be checked against each
    // other.
    bool operator==(const Heard&) const = default;
};

long StepNow() {
    // The quotient of two floats may land just under a whole number, such as 2.9999, so it is
    // rounded and not truncated.
    return std::lround(Engine::Current()->fixedTime() / kStep);
}

class Listener : public Component {
  public:
    std::vector<Heard> heard;
    // Copies of the Enter collisions, kept after the hook has returned. The pointers in them are
    // good for as long as the objects they name.
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider* other) override {
        heard.push_back({StepNow(), "TriggerEnter", other->name()});
    }
    void OnTriggerStay(Collider* other) override {
        heard.push_back({StepNow(), "TriggerStay", other->name()});
    }
    void OnTriggerExit(Collider* other) override {
        heard.push_back({StepNow(), "TriggerExit", other->name()});
    }
    void OnCollisionEnter(const Collision& c) override {
        heard.push_back({StepNow(), "CollisionEnter", c.gameObject()->name()});
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override {
        heard.push_back({StepNow(), "CollisionStay", c.gameObject()->name()});
    }
    void OnCollisionExit(const Collision& c) override {
        heard.push_back({StepNow(), "CollisionExit", c.gameObject()->name()});
    }
    int Count(const std::string& hook) const {
        int n = 0;
        for (auto& h : heard) n += h.hook == hook ? 1 : 0;
        return n;
    }
};

class PhysicsWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder without settings files: every layer pair collides.
        ProjectSettings::Load(std::filesystem::path(GULPAN_BINARY_DIR) / "no-project-settings");
        world = &engine.AddSubsystem<PhysicsWorld>();
    }
    // The settings are reached through static calls and outlive the engine of this fixture, so
    // they are put back for whatever test runs next.
    void TearDown() override { ProjectSettings::Reset(); }

    // Without a call to Body the result is a static collider. The size is the full edge length,
    // not half of it.
    GameObject* Box(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        GameObject* g = engine.CreateObject(name);
        g->SetLayer(layer);
        g->transform()->SetPosition(position);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    Rigidbody* Body(GameObject* g, bool kinematic = false) {
        auto* rb = g->AddComponent<Rigidbody>();
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    // One unit thick and centred at -0.5, so its top is at y = 0 and a unit box at rest on it has
    // its centre at 0.5.
    GameObject* Ground(int layer = 0) { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, layer); }
    // Frames of one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kStep);
    }
    float Y(GameObject* g) const { return g->transform()->position().y; }

    // Declared before the engine, so it is built first and destroyed last and is there for the
    // engine's whole life.
    testsupport::LogCapture log;
    Engine engine;
    PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsWorldTest, ADynamicBoxFallsAndComesToRestOnStaticGround) {
    GameObject* ground = Ground();
    GameObject* box = Box("Box", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    auto* listener = box->AddComponent<Listener>();
    Steps(20);
    EXPECT_LT(Y(box), 3.0f);
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Three more seconds, enough to land, settle and fall asleep, which the checks further down
    // depend on.
    Steps(150);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.05f);
    ASSERT_EQ(listener->Count("CollisionEnter"), 1);
    EXPECT_EQ(listener->collisions[0].collider, ground->GetComponent<BoxCollider>());
    EXPECT_FALSE(listener->collisions[0].contacts.empty());
    // The ground is still and the box falls onto it: the ground comes up at it.
    EXPECT_GT(listener->collisions[0].relativeVelocity.y, 1.0f);
    EXPECT_GT(listener->Count("CollisionStay"), 50);
    EXPECT_EQ(listener->Count("CollisionExit"), 0);
    // Asleep, it hears no more stays, and its contact does not end.
    EXPECT_TRUE(rb->IsSleeping());
    const int stays = listener->Count("CollisionStay");
    Steps(50);
    EXPECT_EQ(listener->Count("CollisionStay"), stays);
    EXPECT_EQ(listener->Count("CollisionExit"), 0);
    rb->WakeUp();
    // A single step after waking adds exactly one stay. No second Enter comes, because the contact
    // lasted through the sleep.
    Steps(1);
    EXPECT_EQ(listener->Count("CollisionStay"), stays + 1);
    EXPECT_EQ(listener->Count("CollisionEnter"), 1);
}

TEST_F(PhysicsWorldTest, ABodySwitchedBetweenKinematicAndDynamicChangesInPlace) {
    Ground();
    GameObject* box = Box("Box", {2, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box, true);
    Steps(30);
    EXPECT_FLOAT_EQ(Y(box), 5.0f);
    rb->SetIsKinematic(false);
    Steps(15);
    const float falling = Y(box);
    EXPECT_LT(falling, 4.9f);
    EXPECT_NEAR(box->transform()->position().x, 2.0f, 1e-4f);
    // Switched in mid-air: the speed gained so far must not carry the box on, so the height is
    // compared exactly with the one just stored.
    rb->SetIsKinematic(true);
    Steps(30);
    EXPECT_FLOAT_EQ(Y(box), falling);
    rb->SetIsKinematic(false);
    Steps(200);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, AKinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    Ground();
    GameObject* pusher = Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Body(pusher, true);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    Body(box);
    Steps(10);
    for (int i = 0; i < 100; ++i) {
        // A hundred moves of 0.05 take the pusher from x = -3 to x = 2. The faces meet when it is
        // near -1, so the box has to be driven along ahead of it.
        pusher->transform()->Translate({0.05f, 0, 0});
        Steps(1);
    }
    EXPECT_GT(box->transform()->position().x, 1.0f);
    RaycastHit hit;
    // Looks straight down at the pusher's last place, which shows that its shape in the world went
    // along with the transform.
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.transform(), pusher->transform());
}

TEST_F(PhysicsWorldTest, CollidersOnABodysChildrenFollowItWithoutPushingIt) {
    Ground();
    GameObject* car = Box("Car", {0, 2, 0}, {2, 1, 4});
    Body(car);
    GameObject* roof = engine.CreateObject("Roof", car->transform());
    // The roof reaches from 0.3 to 0.9 above the car's centre and so overlaps the car's own box by
    // 0.2. Were the two to collide, they would shove the car around.
    roof->transform()->SetLocalPosition({0, 0.6f, 0});
    roof->AddComponent<BoxCollider>()->SetSize({1.8f, 0.6f, 2});
    Steps(150);
    EXPECT_NEAR(Y(car), 0.5f, 0.05f);
    EXPECT_NEAR(car->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(car->transform()->position().z, 0.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Roof");
    // The car's centre rests at 0.5 and the roof's top is 0.9 above it: 1.4.
    EXPECT_NEAR(hit.point.y, 1.4f, 0.06f);
}

TEST_F(PhysicsWorldTest, ForcesLastOneStepAndImpulsesChangeVelocityByTheirMode) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity after one step of a push of 10
    };
    // With mass 2, a push of 10 gives 10 / 2 * 0.02 = 0.1 as Force, 0.2 as Acceleration, 5 as
    // Impulse and 10 as VelocityChange. The mass matters in the first and the third.
    for (const Case& c :
         {Case{ForceMode::Force, 2, 10.0f / 2 * kStep}, Case{ForceMode::Acceleration, 2, 10 * kStep},
          Case{ForceMode::Impulse, 2, 5.0f}, Case{ForceMode::VelocityChange, 2, 10.0f}}) {
        GameObject* g = Box("Free", {0, 10, 0}, {1, 1, 1});
        Rigidbody* rb = Body(g);
        rb->SetMass(c.mass);
        rb->SetUseGravity(false);
        Steps(1);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << static_cast<int>(c.mode);
        // A force that stayed on would keep adding speed: in the Force case 0.4 after these steps
        // instead of 0.1.
        Steps(3);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << "the push did not end with its step";
        DestroyImmediate(g);
    }
}

TEST_F(PhysicsWorldTest, PushesToABodyOutOfTheWorldAreDroppedNotKeptForLater) {
    enum When { PushedThenSwitchedOff, PushedThenBodyDisabled, PushedWhileOff };
    for (When when : {PushedThenSwitchedOff, PushedThenBodyDisabled, PushedWhileOff}) {
        GameObject* g = Box("Free", {0, 10, 0}, {1, 1, 1});
        Rigidbody* rb = Body(g);
        rb->SetUseGravity(false);
        Steps(1);
        if (when != PushedWhileOff) rb->AddForce({10, 0, 0}, ForceMode::Acceleration);
        if (when == PushedThenBodyDisabled) {
            rb->SetEnabled(false);
        } else {
            g->SetActive(false);
        }
        // Here the push comes while the object is already off. In the other two cases it came
        // before, with no step in between to use it up.
        if (when == PushedWhileOff) rb->AddForce({10, 0, 0}, ForceMode::Acceleration);
        Steps(2);
        rb->SetEnabled(true);
        g->SetActive(true);
        Steps(5);
        // A push kept for later would show as a speed of 10 * 0.02 = 0.2 after the return.
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f) << when;
        DestroyImmediate(g);
    }
}

TEST_F(PhysicsWorldTest, DragDividesVelocityEachStep) {
    GameObject* g = Box("Free", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = Body(g);
    rb->SetUseGravity(false);
    rb->SetDrag(1);
    rb->SetAngularDrag(0);
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    Steps(10);
    // Ten divisions by 1 + 1 * 0.02 leave about 8.20. Multiplying by 0.98 each step would give
    // 8.17, which the tolerance of 0.01 tells apart.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1 + kStep), 10.0f), 0.01f);
}

TEST_F(PhysicsWorldTest, TriggerHooksComeOncePerStepEachOnBothSides) {
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {2, 2, 2});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* inside = trigger->AddComponent<Listener>();
    GameObject* mover = Box("Mover", {-3, 0, 0}, {1, 1, 1});
    Body(mover, true);
    auto* visitor = mover->AddComponent<Listener>();
    // 0.1 per step: overlapping from x > -1.5 to x < 1.5.
    for (int i = 0; i < 60; ++i) {
        mover->transform()->Translate({0.1f, 0, 0});
        Steps(1);
    }
    ASSERT_EQ(inside->Count("TriggerEnter"), 1);
    ASSERT_EQ(inside->Count("TriggerExit"), 1);
    long enter = -1, exit = -1;
    std::vector<long> stays;
    for (auto& h : inside->heard) {
        EXPECT_EQ(h.other, "Mover");
        if (h.hook == "TriggerEnter") enter = h.step;
        if (h.hook == "TriggerExit") exit = h.step;
        if (h.hook == "TriggerStay") stays.push_back(h.step);
    }
    ASSERT_FALSE(stays.empty());
    EXPECT_EQ(stays.front(), enter + 1);
    EXPECT_EQ(stays.back(), exit - 1);
    EXPECT_EQ(static_cast<long>(stays.size()), exit - enter - 1) << "one stay a step, none twice";
    // An overlap 3 units long at 0.1 per step lasts about 30 steps. The bounds leave room for the
    // exact step in which contact begins and ends.
    EXPECT_GT(exit - enter, 25);
    EXPECT_LT(exit - enter, 33);
    std::vector<Heard> mirrored;
    for (auto h : inside->heard) {
        h.other = "Trigger";
        mirrored.push_back(h);
    }
    // Both sides must hear the same hooks in the same steps and order, with just the other
    // object's name differing.
    EXPECT_EQ(visitor->heard, mirrored);
}

TEST_F(PhysicsWorldTest, ATriggerCountsShapeOverlapNotBoundingBoxes) {
    // A turned box whose bounds reach the trigger while its shape does not.
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {1, 1, 1});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* inside = trigger->AddComponent<Listener>();
    // Turned by 45 degrees, its bounds reach 1.59 from the centre, down to x = 0.36 and so into
    // the trigger, which ends at 0.5. Along the diagonal its near face is 2.51 from the origin and
    // the trigger's corner 0.71, so the shapes are well apart.
    GameObject* turned = Box("Turned", {1.95f, 0, 1.95f}, {4, 1, 0.5f});
    turned->transform()->SetEulerAngles({0, 45, 0});
    Body(turned, true);
    Steps(5);
    EXPECT_EQ(inside->Count("TriggerEnter"), 0);
    // Now the near face is about 0.46 out along the diagonal, inside the corner at 0.71.
    turned->transform()->SetPosition({0.5f, 0, 0.5f});
    Steps(2);
    EXPECT_EQ(inside->Count("TriggerEnter"), 1);
}

TEST_F(PhysicsWorldTest, AnObjectSwitchedOffInsideATriggerGetsItsPartnerAnExitAndEntersAgainWhenBack) {
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* inside = trigger->AddComponent<Listener>();
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    Body(box, true);
    Steps(3);
    box->SetActive(false);
    Steps(3);
    // Switching off ends the pair with an Exit, so coming back counts as a new visit with its own
    // Enter.
    EXPECT_EQ(inside->Count("TriggerEnter"), 1);
    EXPECT_EQ(inside->Count("TriggerExit"), 1);
    const int staysBefore = inside->Count("TriggerStay");
    Steps(3);
    EXPECT_EQ(inside->Count("TriggerStay"), staysBefore) << "nothing more while it is off";
    box->SetActive(true);
    Steps(2);
    EXPECT_EQ(inside->Count("TriggerEnter"), 2);
    // A disabled collider leaves the same way.
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(inside->Count("TriggerExit"), 2);
}

TEST_F(PhysicsWorldTest, AnObjectDestroyedInsideATriggerEndsItsPairWithoutAnExit) {
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4});
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* inside = trigger->AddComponent<Listener>();
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1});
    Body(box, true);
    Steps(3);
    Destroy(box);
    Steps(3);
    EXPECT_EQ(inside->Count("TriggerEnter"), 1);
    // Unlike an object that is switched off, a destroyed one leaves without an Exit. Code that
    // counts visitors by Enter and Exit has to allow for this.
    EXPECT_EQ(inside->Count("TriggerExit"), 0);
    EXPECT_EQ(world->stats().pairs, 0u);
}

// Destroys at once, from inside a trigger hook, the other object or its own.
class Destroyer : public Component {
  public:
    bool self = false;
    void OnTriggerEnter(Collider* other) override {
        // With self set this destroys the object the hook is running on, the component included,
        // so nothing may touch its members afterwards.
        DestroyImmediate(self ? gameObject() : other->gameObject());
    }
    // Repeats on Stay, so an object still there after its Enter would be destroyed a step later.
    void OnTriggerStay(Collider* other) override { OnTriggerEnter(other); }
};

TEST_F(PhysicsWorldTest, HooksMayDestroyTheOtherObjectOrTheirOwnAtOnce) {
    enum Who { TriggerDestroysBoxes, BoxesDestroyThemselves, TriggerDestroysItself };
    for (Who who : {TriggerDestroysBoxes, BoxesDestroyThemselves, TriggerDestroysItself}) {
        GameObject* trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4});
        trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
        if (who == BoxesDestroyThemselves) {
            trigger->AddComponent<Listener>();
        } else {
            trigger->AddComponent<Destroyer>()->self = who == TriggerDestroysItself;
        }
        // A Ref turns false once its object is destroyed, which a plain pointer cannot show. The
        // checks below test these after objects have gone.
        Ref<GameObject> trig(trigger);
        std::vector<Ref<GameObject>> boxes;
        for (int i = 0; i < 4; ++i) {
            GameObject* b =
                Box("Box" + std::to_string(i), {static_cast<float>(i) * 0.5f - 1, 0, 0}, {0.5f, 0.5f, 0.5f});
            if (who == BoxesDestroyThemselves) {
                b->AddComponent<Destroyer>()->self = true;
            } else {
                b->AddComponent<Listener>();
            }
            Body(b, true);
            boxes.emplace_back(b);
        }
        Steps(3);
        EXPECT_EQ(static_cast<bool>(trig), who != TriggerDestroysItself) << who;
        for (auto& b : boxes) {
            EXPECT_EQ(static_cast<bool>(b), who == TriggerDestroysItself) << who;
        }
        if (who == BoxesDestroyThemselves) {
            // The trigger still hears of all four boxes, although each of them destroys itself in
            // its own hook.
            EXPECT_EQ(trig->GetComponent<Listener>()->Count("TriggerEnter"), 4);
        }
        if (who == TriggerDestroysItself) {
            // The first hook took the trigger away: the boxes hear of no pair with it.
            for (auto& b : boxes) EXPECT_TRUE(b->GetComponent<Listener>()->heard.empty());
        }
        for (auto& b : boxes) {
            if (b) DestroyImmediate(b.Get());
        }
        if (trig) DestroyImmediate(trig.Get());
        Steps(2);
        // Destroying from within hooks must leave no collider or pair behind, and the next round
        // starts from an empty world.
        EXPECT_EQ(world->stats().colliders, 0u);
        EXPECT_EQ(world->stats().pairs, 0u);
    }
}

// Takes away, from its first trigger or collision hook, a part of the other object.
class Remover : public Component {
  public:
    enum What { OtherObject, OtherCollider, OtherBody } what = OtherObject;
    void Remove(Collider* other) {
        if (what == OtherObject) DestroyImmediate(other->gameObject());
        if (what == OtherCollider) DestroyImmediate(other);
        // Takes just the body and leaves the collider, so the pair itself still exists.
        if (what == OtherBody) DestroyImmediate(other->attachedRigidbody());
    }
    void OnTriggerEnter(Collider* other) override { Remove(other); }
    void OnCollisionEnter(const Collision& c) override { Remove(c.collider); }
};

// Reads what it is given, all of it, as a hook after the Remover would.
class Reader : public Listener {
  public:
    // Stays 0 when the collision arrives without a body, which is how the test tells that the body
    // was already gone.
    float mass = 0;
    void OnCollisionEnter(const Collision& c) override {
        Listener::OnCollisionEnter(c);
        if (c.rigidbody) mass = c.rigidbody->mass();
        // Touches the collider behind each contact, so data pointing to a destroyed one would be
        // used here.
        for (const ContactPoint& p : c.contacts) EXPECT_FALSE(p.otherCollider->name().empty());
    }
};

TEST_F(PhysicsWorldTest, ComponentsAfterAHookThatTookTheOtherAwayHearNothingOfIt) {
    struct Case {
        bool trigger;
        Remover::What what;
        bool heard;  // the next component still hears of the pair
    };
    // Losing the object or its collider silences the hook for later components. Losing just the
    // body does not, and they then get a null rigidbody.
    const Case cases[] = {
        {true, Remover::OtherObject, false},  {true, Remover::OtherCollider, false},
        {false, Remover::OtherObject, false}, {false, Remover::OtherCollider, false},
        {false, Remover::OtherBody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " removes " << c.what);
        GameObject* hearer = c.trigger ? Box("Trigger", {0, 0, 0}, {4, 4, 4}) : Ground();
        hearer->GetComponent<BoxCollider>()->SetIsTrigger(c.trigger);
        // The Remover has to be added before the Reader: the test needs its hook to run first.
        hearer->AddComponent<Remover>()->what = c.what;
        auto* reader = hearer->AddComponent<Reader>();
        GameObject* box = Box("Box", {0, c.trigger ? 0.0f : 0.5f, 0}, {1, 1, 1});
        Ref<GameObject> boxRef(box);
        // Kinematic inside the trigger, where overlap is enough, but dynamic on the ground, where
        // a collision is needed.
        Body(box, c.trigger);
        Steps(5);
        EXPECT_EQ(reader->Count(c.trigger ? "TriggerEnter" : "CollisionEnter"), c.heard ? 1 : 0);
        if (c.what == Remover::OtherBody) {
            EXPECT_EQ(reader->mass, 0.0f) << "the body was gone";
        }
        if (boxRef) DestroyImmediate(boxRef.Get());
        DestroyImmediate(hearer);
    }
}

TEST_F(PhysicsWorldTest, ALayerChangeAppliesToPairsAlreadyTouching) {
    // 1 rests on the ground (2); 3 passes the ground but lands on a floor (4) that 1 passes.
    constexpr int kBox = 1, kGround = 2, kFallen = 3, kFloor = 4;
    Physics::IgnoreLayerCollision(kFallen, kGround);
    Physics::IgnoreLayerCollision(kBox, kFloor);
    Ground(kGround);
    Box("Floor", {0, -10.5f, 0}, {40, 1, 40}, kFloor);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, kBox);
    Body(box);
    Steps(30);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
    // The box is already resting on the ground here, so the existing contact has to be judged
    // again and not just new ones.
    box->SetLayer(kFallen);
    Steps(5);
    EXPECT_LT(Y(box), 0.45f) << "it sank into the ground at once";
    Steps(150);
    // The floor's top is at -10, so the box rests at -9.5. This layer passes the ground but is
    // held by the floor.
    EXPECT_NEAR(Y(box), -9.5f, 0.05f);
    box->SetLayer(kBox);
    Steps(30);
    EXPECT_LT(Y(box), -10.5f) << "back on its first layer, it passes the floor";
}

// Moves what stays inside onto its own layer and pushes it down, every step.
class Swallow : public Component {
  public:
    int layer = 10;
    void OnTriggerStay(Collider* other) override {
        Rigidbody* rb = other->attachedRigidbody();
        if (!rb) return;
        // Multiplied by the mass, the force gives the same acceleration of 100 to light and heavy
        // bodies.
        rb->AddForce(Vector3(0, -100, 0) * rb->mass());
        rb->SetIsKinematic(false);
        // The new layer no longer meets the ground but still meets the trigger, so Stay keeps
        // coming, and with it the push, until the box has left the volume.
        other->gameObject()->SetLayer(layer);
    }
};

TEST_F(PhysicsWorldTest, ABoxMovedToAHoleLayerFromATriggerHookFallsThroughTheGround) {
    constexpr int kBox = 8, kTrigger = 9, kHole = 10, kGround = 30;
    Physics::IgnoreLayerCollision(kHole, kGround);
    Physics::IgnoreLayerCollision(kTrigger, kGround);
    Ground(kGround);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, kBox);
    Body(box, true);
    GameObject* outside = Box("Outside", {6, 0.5f, 0}, {1, 1, 1}, kBox);
    Body(outside, true);
    // Spans x from -1.5 to 1.5. The outside box starts at 5.5 and must keep its layer, height and
    // kinematic state.
    GameObject* mouth = Box("Mouth", {0, 0, 0}, {3, 2, 3}, kTrigger);
    mouth->GetComponent<BoxCollider>()->SetIsTrigger(true);
    mouth->AddComponent<Swallow>()->layer = kHole;
    Steps(10);
    EXPECT_EQ(box->layer(), kHole);
    EXPECT_LT(Y(box), -1.0f);
    EXPECT_FALSE(box->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(outside->layer(), kBox);
    EXPECT_FLOAT_EQ(Y(outside), 0.5f);
}

TEST_F(PhysicsWorldTest, AChangedLayerMatrixRefiltersEveryPair) {
    Ground(2);
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Body(box);
    Steps(30);
    EXPECT_NEAR(Y(box), 0.5f, 0.05f);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
    // Given as (2, 1) and read back as (1, 2): the matrix is symmetric, so the order of the layers
    // does not matter.
    Physics::IgnoreLayerCollision(2, 1);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(1, 2));
    Steps(30);
    EXPECT_LT(Y(box), -0.5f);
    Physics::IgnoreLayerCollision(1, 2, false);
    // The first box has sunk below the surface by now, so a new one at x = 3 shows that the pair
    // collides again.
    GameObject* second = Box("Second", {3, 0.5f, 0}, {1, 1, 1}, 1);
    Body(second);
    Steps(30);
    EXPECT_NEAR(Y(second), 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, TriggersRegisterOnlyLayersTheMatrixLetsMeet) {
    constexpr int kTrigger = 9, kSeen = 8, kUnseen = 5;
    Physics::IgnoreLayerCollision(kTrigger, kUnseen);
    GameObject* trigger = Box("Trigger", {0, 0, 0}, {4, 4, 4}, kTrigger);
    trigger->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* inside = trigger->AddComponent<Listener>();
    GameObject* seen = Box("Seen", {0, 0, 0}, {1, 1, 1}, kSeen);
    Body(seen, true);
    GameObject* unseen = Box("Unseen", {1, 0, 0}, {1, 1, 1}, kUnseen);
    Body(unseen, true);
    Steps(3);
    EXPECT_EQ(inside->Count("TriggerEnter"), 1);
    for (auto& h : inside->heard) EXPECT_EQ(h.other, "Seen");
    // A layer change while inside the volume acts like entering it, and the opposite change below
    // like leaving it, with an Exit, although nothing has moved.
    unseen->SetLayer(kSeen);
    Steps(2);
    EXPECT_EQ(inside->Count("TriggerEnter"), 2);
    seen->SetLayer(kUnseen);
    Steps(2);
    EXPECT_EQ(inside->Count("TriggerExit"), 1);
}

TEST_F(PhysicsWorldTest, RaycastsFindTheNearestOrEveryHitByMaskAndDistance) {
    Box("Near", {5, 0, 0}, {1, 1, 1}, 0);
    Box("Middle", {10, 0, 0}, {1, 1, 1}, 1);
    Box("Far", {15, 0, 0}, {1, 1, 1}, 0);
    GameObject* volume = Box("Volume", {7, 0, 0}, {1, 1, 1}, 0);
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    struct Case {
        float maxDistance;
        int mask;
        QueryTriggers triggers;
        std::vector<std::string> all;  // nearest first
        float nearest;
    };
    const float inf = Physics::kInfinity;
    // The ray meets the faces at 4.5, 6.5 for the volume, 9.5 and 14.5. A limit of 9 therefore
    // stops before Middle, and 4 finds nothing. The mask has one bit per layer, so 1 << 1 picks
    // layer 1, and no box is on layer 3.
    const Case cases[] = {
        {inf,
         Physics::kDefaultRaycastLayers,
         QueryTriggers::Collide,
         {"Near", "Volume", "Middle", "Far"},
         4.5f},
        {inf, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, {"Near", "Middle", "Far"}, 4.5f},
        {inf, 1 << 1, QueryTriggers::Collide, {"Middle"}, 9.5f},
        {9.0f, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore, {"Near"}, 4.5f},
        {4.0f, Physics::kDefaultRaycastLayers, QueryTriggers::Collide, {}, 0},
        {inf, 1 << 3, QueryTriggers::Collide, {}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (auto& h : Physics::RaycastAll({0, 0, 0}, {2, 0, 0}, c.maxDistance, c.mask, c.triggers))
            names.push_back(h.collider->name());
        EXPECT_EQ(names, c.all) << c.maxDistance << " " << c.mask;
        RaycastHit hit;
        // The direction has length 2, yet distances come back in world units: 4.5 and not 2.25.
        const bool found = Physics::Raycast({0, 0, 0}, {2, 0, 0}, &hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(found, !c.all.empty());
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), c.all[0]);
        EXPECT_NEAR(hit.distance, c.nearest, 1e-3f);
        EXPECT_NEAR(hit.point.x, c.nearest, 1e-3f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    }
    // No direction, a direction that is not a number, and a negative distance all answer with no
    // hit. The hit pointer may be left out or null.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {NAN, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, nullptr, -1.0f));
}

TEST_F(PhysicsWorldTest, AMovedStaticColliderIsFoundAtItsNewPlace) {
    GameObject* wall = Box("Wall", {5, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    wall->transform()->SetPosition({0, 0, 5});
    // No step is run between the move and the query, so a raycast has to pick up changed
    // transforms by itself.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall->transform()->SetLocalScale({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, &hit));
    // Scaling z by 3 puts the near face 1.5 from the centre: 5 - 1.5 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, ATubeHoldsWhatFallsInsideItAndLeavesItsMiddleOpen) {
    GameObject* tube = engine.CreateObject("Tube");
    tube->transform()->SetPosition({0, -2, 0});
    auto* walls = tube->AddComponent<TubeCollider>();
    // The tube is centred at y = -2 with height 4, so it runs from 0 down to -4, where the top of
    // the bottom box closes it.
    walls->SetRadius(1.5f);
    walls->SetHeight(4);
    walls->SetThickness(0.2f);
    walls->SetSegments(12);
    Box("Bottom", {0, -4.5f, 0}, {6, 1, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->name(), "Bottom");
    ASSERT_TRUE(Physics::Raycast({0, -1, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.collider, walls);
    EXPECT_NEAR(hit.distance, 1.5f, 0.05f);
    // A box thrown sideways inside bounces off the walls and stays in.
    GameObject* box = Box("Box", {0, -1, 0}, {0.5f, 0.5f, 0.5f});
    // About 8.5 units per second is 0.17 per step, a little less than the wall's thickness of 0.2.
    Body(box)->SetVelocity({8, 0, 3});
    Steps(150);
    const Vector3 p = box->transform()->position();
    EXPECT_LT(std::hypot(p.x, p.z), 1.5f);
    // The floor is at -4 and the half height is 0.25, so the box comes to rest at -3.75.
    EXPECT_NEAR(p.y, -3.75f, 0.1f);
}

TEST_F(PhysicsWorldTest, ACityAtRestStaysOutOfBulletsObjectList) {
    Ground();
    // Twenty houses to a row, 2 apart and 1 wide, so neighbours do not touch. They do stand on the
    // ground, and a kinematic body against a static collider counts as no pair.
    for (int i = 0; i < 200; ++i) {
        GameObject* b = Box(
            "House", {static_cast<float>(i % 20) * 2 - 19, 1, static_cast<float>(i / 20) * 2 - 9}, {1, 2, 1});
        Body(b, true);
    }
    Steps(5);
    auto s = world->stats();
    EXPECT_EQ(s.colliders, 201u);
    EXPECT_EQ(s.bulletObjects, 0u);
    EXPECT_EQ(s.pairs, 0u);
    // A house that moves joins the list while it moves and leaves it once at rest.
    GameObject* house = GameObject::Find("House");
    house->transform()->Translate({0, 0.5f, 0});
    Steps(1);
    EXPECT_EQ(world->stats().bulletObjects, 1u);
    Steps(20);
    EXPECT_EQ(world->stats().bulletObjects, 0u);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-19, 10, -9}, {0, -1, 0}, &hit));
    // The house was lifted by half a unit, so its top is at 1 + 1 + 0.5 = 2.5. It can still be hit
    // after leaving the object list.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

TEST_F(PhysicsWorldTest, BadNumbersAreRefusedWhereTheyEnter) {
    GameObject* g = Box("Box", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = Body(g);
    auto* box = g->GetComponent<BoxCollider>();
    // Refused values leave the old size in place. Other setters correct instead: a negative mass
    // becomes a positive one and a negative drag becomes 0.
    box->SetSize({-1, 1, 1});
    box->SetSize({NAN, 1, 1});
    EXPECT_EQ(box->size(), Vector3(1, 1, 1));
    rb->SetMass(NAN);
    EXPECT_EQ(rb->mass(), 1.0f);
    rb->SetMass(-5);
    EXPECT_GT(rb->mass(), 0.0f);
    // If the infinite force or the speed that is not a number got through, the position would stop
    // being finite within these steps.
    rb->AddForce({INFINITY, 0, 0});
    rb->SetVelocity({NAN, 0, 0});
    rb->SetDrag(-3);
    EXPECT_EQ(rb->drag(), 0.0f);
    Steps(5);
    EXPECT_TRUE(std::isfinite(Y(g)));
    EXPECT_EQ(g->transform()->position().x, 0.0f);
    EXPECT_GE(log.Count("[physics]"), 4);
}

}  // namespace

namespace {

TEST_F(PhysicsWorldTest, ACollisionEndsWithAnExitWhenTheBodiesPart) {
    Ground();
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    auto* listener = box->AddComponent<Listener>();
    Steps(10);
    EXPECT_EQ(listener->Count("CollisionEnter"), 1);
    // With gravity off the box keeps rising at 5 units per second, one unit in ten steps, and does
    // not fall back into a second contact.
    rb->SetUseGravity(false);
    rb->SetVelocity({0, 5, 0});
    Steps(10);
    EXPECT_EQ(listener->Count("CollisionExit"), 1);
    EXPECT_EQ(listener->heard.back().hook, "CollisionExit");
    EXPECT_EQ(listener->heard.back().other, "Ground");
}

TEST_F(PhysicsWorldTest, PhysicsComponentsLoadTheirFieldsFromContent) {
    // Registered first, since ReadFields below is given plain components and JSON and has to know
    // their fields.
    RegisterPhysicsComponents();
    GameObject* g = engine.CreateObject("Loaded");
    auto* rb = g->AddComponent<Rigidbody>();
    auto* box = g->AddComponent<BoxCollider>();
    auto* tube = g->AddComponent<TubeCollider>();
    std::string error;
    ASSERT_TRUE(ComponentRegistry::ReadFields(
        *rb, OrderedJson::parse(R"({"mass": 3, "drag": 1, "isKinematic": true, "useGravity": false})"), *g,
        &error))
        << error;
    ASSERT_TRUE(ComponentRegistry::ReadFields(
        *box, OrderedJson::parse(R"({"size": [2, 3, 4], "center": [0, 1, 0], "isTrigger": true})"), *g,
        &error))
        << error;
    ASSERT_TRUE(ComponentRegistry::ReadFields(
        *tube, OrderedJson::parse(R"({"radius": 2, "height": 5, "thickness": 0.3, "segments": 200})"), *g,
        &error))
        << error;
    EXPECT_EQ(rb->mass(), 3.0f);
    EXPECT_EQ(rb->drag(), 1.0f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(box->size(), Vector3(2, 3, 4));
    EXPECT_EQ(box->center(), Vector3(0, 1, 0));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(tube->radius(), 2.0f);
    EXPECT_EQ(tube->segments(), 64) << "clamped";
    // The result is left unchecked here. What counts is that the size loaded before survives the
    // refused one.
    ComponentRegistry::ReadFields(*box, OrderedJson::parse(R"({"size": [-1, 1, 1]})"), *g, &error);
    EXPECT_EQ(box->size(), Vector3(2, 3, 4)) << "a negative size is refused";
}

TEST(PhysicsWithoutAWorld, CollidersAndBodiesDoNothingAndQueriesFindNothing) {
    testsupport::LogCapture log;
    Engine engine;
    GameObject* g = engine.CreateObject("Box");
    g->AddComponent<BoxCollider>();
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    rb->AddForce({1, 0, 0});
    engine.RunFor(0.1f);
    // Without a world not even gravity acts, so the object stays exactly where it was made.
    EXPECT_EQ(g->transform()->position(), Vector3(0, 0, 0));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
    EXPECT_TRUE(Physics::RaycastAll({0, 5, 0}, {0, -1, 0}).empty());
    DestroyImmediate(g);
}

}  // namespace

namespace {
// A pile of boxes dropped onto the ground and a trigger sweeping through them, in a fresh
// engine; clutter allocations between the objects lay the heap out differently from run to run.
std::vector<float> DropAPile(int clutterBytes) {
    Engine engine;
    engine.AddSubsystem<PhysicsWorld>();
    std::vector<std::unique_ptr<char[]>> clutter;
    GameObject* ground = GameObject::Create("Ground");
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->SetSize({100, 1, 100});
    floor->SetCenter({0, -0.5f, 0});
    std::vector<Transform*> boxes;
    // Holes of many sizes left in the heap: later blocks land in them out of creation order.
    for (int i = 0; clutterBytes && i < 4000; ++i)
        clutter.emplace_back(new char[static_cast<size_t>(clutterBytes * (1 + i % 13))]);
    // Frees every second block, which leaves gaps of differing size between those that stay.
    for (size_t i = 0; i < clutter.size(); i += 2) clutter[i].reset();
    for (int i = 0; i < 120; ++i) {
        if (clutterBytes) clutter.emplace_back(new char[static_cast<size_t>(clutterBytes * (1 + i % 7))]);
        GameObject* g = GameObject::Create("Box" + std::to_string(i));
        // Six boxes to a layer, with layers 1.1 apart. Box 7, for example, starts at (-1.1, 1.6,
        // 0.6). The differing z offsets and yaws make the pile topple, so that small differences
        // in the order of contacts would grow.
        g->transform()->SetPosition({(i % 6) * 0.9f - 2.0f, 0.5f + (i / 6) * 1.1f, (i % 5) * 0.3f});
        g->transform()->SetEulerAngles({0, i * 17.0f, 0});
        g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
        boxes.push_back(g->transform());
    }
    GameObject* sweep = GameObject::Create("Sweep");
    auto* volume = sweep->AddComponent<BoxCollider>();
    volume->SetIsTrigger(true);
    volume->SetSize({3, 3, 3});
    auto* pusher = sweep->AddComponent<Listener>();
    for (int step = 0; step < 250; ++step) {
        // Moves the trigger from x = -10 to 9.92 over the 250 steps, right through the pile.
        sweep->transform()->SetPosition({-10.0f + step * 0.08f, 1, 0});
        engine.Step(kStep);
    }
    std::vector<float> out;
    for (Transform* t : boxes) {
        const Vector3 p = t->position();
        out.insert(out.end(), {p.x, p.y, p.z});
    }
    // The number of hooks heard goes in after the 360 coordinates, so a difference in trigger
    // events shows even if the boxes end up alike.
    out.push_back(static_cast<float>(pusher->heard.size()));
    return out;
}
}  // namespace

TEST(PhysicsDeterminismTest, TheSameSceneStepsTheSameWhateverTheHeapLooksLike) {
    const std::vector<float> plain = DropAPile(0);
    // Compared exactly, without a tolerance: the aim is the same bits, not a similar pile. The
    // three sizes put the clutter into small, middling and large blocks.
    for (int clutter : {24, 200, 3000}) EXPECT_EQ(DropAPile(clutter), plain) << clutter;
}

TEST(PhysicsDeterminismTest, BulletTakesItsMemoryFromItsOwnArena) {
    // Read through a static call, so it may already count memory from elsewhere. The checks
    // compare with this figure and not with zero.
    const size_t before = BulletArena::BytesInUse();
    {
        Engine engine;
        engine.AddSubsystem<PhysicsWorld>();
        GameObject* g = GameObject::Create("Box");
        g->AddComponent<BoxCollider>();
        g->AddComponent<Rigidbody>();
        engine.Step(kStep);
        EXPECT_GT(BulletArena::BytesInUse(), before);
    }
    // The inner block has ended the engine's life by now. Memory still in use above the first
    // figure would mean the world had kept some.
    EXPECT_EQ(BulletArena::BytesInUse(), before) << "all of it given back with the world";
}
