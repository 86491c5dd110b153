/*
 * Pins down the rotation conventions, the world and local arithmetic, the hierarchy edits and the
 * caching behind a Transform. A fresh engine is built for each test, and GameObject::Create is
 * called without being handed it, so the fixture's engine has to exist before the test makes its
 * objects. Tests set a pose through one side, local or world, and read it back through the other.
 * Parent changes come in two forms, told apart by the second argument of SetParent.
 */
#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"

using namespace host;

namespace {

// The tolerance is absolute and applies to x, y and z separately. A failure is reported at these
// lines and not at the caller, so the test name has to tell which check it was.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class TransformTest : public ::testing::Test {
  protected:
    Engine engine;
};

}  // namespace

TEST_F(TransformTest, APositiveYawOf90TurnsForwardIntoRight) {
    ExpectNear(math::Euler(0, 90, 0) * Vector3(0, 0, 1), Vector3(1, 0, 0));
    ExpectNear(math::Euler(0, 180, 0) * Vector3(0, 0, 1), Vector3(0, 0, -1));
}

TEST_F(TransformTest, ACameraAt0_25_Minus25TiltedBy45LooksAtTheOrigin) {
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 25, -25});
    cam->transform()->SetEulerAngles({45, 0, 0});
    // From (0, 25, -25) to the origin is (0, -25, 25), normalized (0, -0.707, 0.707), which is +z
    // tilted down by 45 degrees.
    Vector3 toOrigin = glm::normalize(Vector3(0, 0, 0) - cam->transform()->position());
    ExpectNear(cam->transform()->forward(), toOrigin);
    // A positive tilt looks down: forward has a negative y.
    EXPECT_LT(cam->transform()->forward().y, 0.0f);
}

TEST_F(TransformTest, EulerAnglesAreAppliedZThenXThenY) {
    // Roll 90 turns right into up; then yaw 90 leaves that up vector alone.
    ExpectNear(math::Euler(0, 0, 90) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    // The order matters here: yaw first would send +x to -z, where a roll about z leaves it, and
    // the result would be (0, 0, -1).
    ExpectNear(math::Euler(0, 90, 90) * Vector3(1, 0, 0), Vector3(0, 1, 0));
    // Pitch then yaw: forward tilts down, then turns towards +x.
    Vector3 f = math::Euler(30, 90, 0) * Vector3(0, 0, 1);
    // Pitch 30 gives (0, -0.5, 0.866) and yaw 90 swings the z part onto x: (0.866, -0.5, 0). With
    // yaw first, the pitch would leave (1, 0, 0) as it is.
    ExpectNear(f, Vector3(std::cos(30 * math::kDeg2Rad), -std::sin(30 * math::kDeg2Rad), 0));
}

TEST_F(TransformTest, EulerAnglesReadBackInTheRange0To360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back wrapped by full turns: -90 reads as 270, 370 as 10. The pitches stay well
    // within 90 degrees either way, since beyond that the same rotation has another set of angles.
    const Case cases[] = {
        {{45, 0, 0}, {45, 0, 0}},      {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}},
        {{-10, 370, 0}, {350, 10, 0}}, {{0, 0, -45}, {0, 0, 315}},
    };
    for (const auto& c : cases) {
        GameObject* g = GameObject::Create("e");
        g->transform()->SetEulerAngles(c.in);
        // The comparison does not wrap, so 359.999 against an expected 0 would fail although the
        // rotations are nearly equal.
        ExpectNear(g->transform()->eulerAngles(), c.out, 1e-2f);
    }
}

TEST_F(TransformTest, WorldAndLocalComposeUnderAScaledRotatedParent) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("Child", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});

    // Local +z of the parent is world +x, scaled by 2.
    ExpectNear(child->transform()->position(), Vector3(12, 0, 0));
    ExpectNear(child->transform()->lossyScale(), Vector3(2, 2, 2));
    ExpectNear(child->transform()->forward(), Vector3(1, 0, 0));

    // Writing the world position solves for the local one: the offset from the parent is (0, 4,
    // 0), the yaw leaves y alone, and the scale of 2 halves it to (0, 2, 0).
    child->transform()->SetPosition({10, 4, 0});
    ExpectNear(child->transform()->localPosition(), Vector3(0, 2, 0));
    ExpectNear(parent->transform()->InverseTransformPoint({10, 4, 0}), Vector3(0, 2, 0));

    // Moving the parent moves the child.
    parent->transform()->SetPosition({0, 0, 0});
    ExpectNear(child->transform()->position(), Vector3(0, 4, 0));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({5, 0, 5});
    a->transform()->SetEulerAngles({0, 45, 0});
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 2, 3});

    // With true, the local values are worked out anew so that the parent's offset and 45 degree
    // yaw cancel out in world space. With false, further down, the local values stay and the
    // object moves in the world.
    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), Vector3(1, 2, 3));
    ExpectNear(b->transform()->eulerAngles(), Vector3(0, 0, 0), 1e-2f);

    GameObject* c = GameObject::Create("C");
    c->transform()->SetLocalPosition({1, 0, 0});
    c->transform()->SetParent(a->transform(), false);
    ExpectNear(c->transform()->localPosition(), Vector3(1, 0, 0));
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    GameObject* root = GameObject::Create("Root");
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n, root->transform());
    Transform* t = root->transform();
    ASSERT_EQ(t->childCount(), 3);
    // The order goes from a, b, c to b, c, a, and setting index 0 on the last child brings back a,
    // b, c.
    t->GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(t->GetChild(0)->name(), "b");
    EXPECT_EQ(t->GetChild(2)->name(), "a");
    EXPECT_EQ(t->GetChild(2)->GetSiblingIndex(), 2);
    t->GetChild(2)->SetSiblingIndex(0);
    EXPECT_EQ(t->GetChild(0)->name(), "a");
}

TEST_F(TransformTest, FindWalksAPathOfChildNames) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
    EXPECT_EQ(a->transform()->Find("B"), b->transform());
    // A path starts at the direct children, so a grandchild's bare name is not found here, while
    // GameObject::Find accepts it.
    EXPECT_EQ(a->transform()->Find("C"), nullptr);
    EXPECT_EQ(a->transform()->Find("B/X"), nullptr);
    EXPECT_EQ(GameObject::Find("A/B/C"), c);
    EXPECT_EQ(GameObject::Find("C"), c);
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnAncestor) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    a->transform()->SetParent(b->transform());
    // The request is refused as a whole: both parent links stay as they were, and no cycle arises.
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

TEST_F(TransformTest, CachedWorldValuesFollowEveryChangeUpTheChain) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    Transform* t = c->transform();
    t->SetLocalPosition({0, 0, 1});
    // These reads come before the change on purpose: they give a cache the chance to fill, so that
    // a stale value would show up below.
    ExpectNear(t->lossyScale(), Vector3(1, 1, 1));
    ExpectNear(t->forward(), Vector3(0, 0, 1));
    ExpectNear(t->InverseTransformPoint({0, 0, 1}), Vector3(0, 0, 0));

    // Change the grandparent: the cached values of the grandchild must follow.
    a->transform()->SetEulerAngles({0, 90, 0});
    a->transform()->SetLocalScale({2, 3, 4});
    ExpectNear(t->forward(), Vector3(1, 0, 0));
    ExpectNear(t->lossyScale(), Vector3(2, 3, 4));
    // The grandchild's local z of 1 is scaled by the 4 in z, then turned by the yaw onto +x.
    ExpectNear(t->position(), Vector3(4, 0, 0));
    ExpectNear(t->InverseTransformPoint({4, 0, 0}), Vector3(0, 0, 0));
    // A direction ignores scale: the result has length 1, not 1/4.
    ExpectNear(t->InverseTransformDirection({1, 0, 0}), Vector3(0, 0, 1));

    // Reparenting without keeping world values takes the new parent's space.
    t->SetParent(nullptr, false);
    ExpectNear(t->position(), Vector3(0, 0, 1));
    ExpectNear(t->lossyScale(), Vector3(1, 1, 1));
    ExpectNear(t->forward(), Vector3(0, 0, 1));
    // Taken just before the parent change. The check asks that the number grows, not by how much.
    uint64_t v = t->version();
    t->SetParent(b->transform(), false);
    EXPECT_GT(t->version(), v);
    ExpectNear(t->position(), Vector3(4, 0, 0));
}
