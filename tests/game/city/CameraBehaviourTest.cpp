/*
 * Puts a camera behind and above the player's hole and checks two jobs of its component: towers in
 * the line of sight turn see-through, and rivals out of view get an arrow on the UI canvas. The
 * fixtures place the holes, the camera and the UI; a test then moves, kills or destroys objects
 * and calls Run before it looks at shaders, colours or arrows, because the component acts as
 * frames pass and not at the moment of the change. The arrow geometry is also checked by itself
 * through the static SetOthersAt, which needs no world.
 */
#include "game/city/CameraBehaviour.h"

#include <limits>

#include "framework/core/SceneSingleton.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiRoot.h"
#include "game/match/HoleWorld.h"
#include "game/match/Player.h"
#include "game/match/Robot.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/platform/Screen.h"
#include "host/render/Camera.h"
#include "host/render/Material.h"
#include "host/render/MeshRenderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"

namespace {

using Gulpan::CameraBehaviour;

class CameraBehaviourTest : public holetest::HoleWorld {
  protected:
    CameraBehaviourTest() {
        player = MakeHole<Gulpan::Player>("Player", 10, {0, 0, 0});
        host::GameObject* cam = host::GameObject::Create("SceneCamera");
        // 25 up and 25 back with a pitch of 45 degrees aims straight at the player on the origin.
        // The line of sight is therefore as high above the ground as it is far from the hole along
        // z: 12 up at z -12.
        cam->transform()->SetPosition({0, 25, -25});
        cam->transform()->SetEulerAngles({45, 0, 0});
        behaviour = cam->AddComponent<CameraBehaviour>();
    }
    // A tower with a body and a roof, its own colour on its material copies.
    host::GameObject* Tower(const std::string& name, host::Vector3 at, const char* tag = "building") {
        host::GameObject* t = host::GameObject::Create(name);
        t->transform()->SetPosition(at);
        t->SetTag(tag);
        auto* box = t->AddComponent<host::BoxCollider>();
        box->SetSize({6, 30, 6});
        // Centred 15 up, the 30 high box stands on the ground. At z -12 it spans z -15 to -9,
        // where the line of sight is 15 to 9 high, so the line runs right through it.
        box->SetCenter({0, 15, 0});
        t->AddComponent<host::MeshRenderer>()->material()->SetColor({0.9f, 0.8f, 0.7f, 1});
        host::GameObject* roof = host::GameObject::Create("Roof", t->transform());
        // The roof has a renderer but no collider, so it can change only by way of the building
        // above it in the hierarchy.
        roof->AddComponent<host::MeshRenderer>();
        return t;
    }
    static const host::Material& MaterialOf(host::GameObject* o) {
        return *o->GetComponent<host::MeshRenderer>()->material();
    }
    Gulpan::Player* player = nullptr;
    CameraBehaviour* behaviour = nullptr;
};

}  // namespace

TEST_F(CameraBehaviourTest, ABuildingBetweenTheCameraAndTheHoleIsSeenThroughUntilItNoLongerHidesIt) {
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    // 30 to the side, its box spans x 27 to 33 and stays clear of the line along x 0.
    host::GameObject* aside = Tower("Aside", {30, 0, -12});
    // This one stands in the line of sight as well, so the tag is what keeps it opaque.
    host::GameObject* prop = Tower("Kiosk", {0, 0, -8}, "Untagged");
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
    EXPECT_EQ(MaterialOf(hiding).color(), behaviour->color);
    EXPECT_EQ(MaterialOf(hiding->transform()->Find("Roof")->gameObject()).shader(),
              CameraBehaviour::kSeeThroughShader)
        << "every renderer under the building";
    EXPECT_EQ(MaterialOf(aside).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(prop).shader(), CameraBehaviour::kOpaqueShader) << "only buildings";
    // The count is of buildings: the tower has two renderers and still counts once.
    EXPECT_EQ(behaviour->HiddenCount(), 1u);

    // The hole moves away: the tower stands clear and gets its own colour back.
    player->transform()->SetPosition({60, 0, 40});
    // Seen from the camera's starting place, the line to (60, 0, 40) is already at x 12 when it
    // reaches z -12, outside the tower's 3 to either side.
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(hiding).color(), (host::Color{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(behaviour->HiddenCount(), 0u);
}

TEST_F(CameraBehaviourTest, OnlyTheNearPartOfTheWayIsTestedAndAGoneBuildingIsForgotten) {
    // Just in front of the hole, beyond 80 % of the way: it cannot hide the mouth.
    host::GameObject* near = Tower("NearTheHole", {0, 0, 1});
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    Run(0.1f);
    // The way runs from z -25 to 0, so 80 % of it ends at z -5, and this box starts at z -2.
    EXPECT_EQ(MaterialOf(near).shader(), CameraBehaviour::kOpaqueShader);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
    // The building goes while it is still see-through, so the component holds an entry for an
    // object whose materials can no longer be given back.
    host::Destroy(hiding);
    Run(0.1f);
    EXPECT_EQ(behaviour->HiddenCount(), 0u);
}

TEST_F(CameraBehaviourTest, ABadShareFromContentTestsNothing) {
    host::GameObject* hiding = Tower("Hiding", {0, 0, -12});
    // NaN compares false with everything, so a plain range check can let it pass; -5 would put the
    // end of the way behind the camera.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -5.0f}) {
        behaviour->distancePercent = bad;
        Run(0.1f);
        EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kOpaqueShader) << bad;
    }
    behaviour->distancePercent = 80;
    // With a usable share the same tower turns see-through, which shows that the share, and not
    // the tower's place, kept it opaque above.
    Run(0.1f);
    EXPECT_EQ(MaterialOf(hiding).shader(), CameraBehaviour::kSeeThroughShader);
}

// --- rival arrows -------------------------------------------------------------------------

TEST(CameraBehaviourArrows, EachArrowTurnsToItsRivalAndSitsOnTheCanvasEdge) {
    const host::Vector2 canvas{720, 1280};
    // dx and dz lead from the player to the rival, position is measured from the canvas centre,
    // and angle is in degrees with 0 pointing up and positive turning left.
    struct Case {
        const char* name;
        float dx, dz, offset;
        host::Vector2 position;
        float angle;
    };
    // The expected places follow one rule: go half the height, 640, plus the offset along the
    // direction, then hold x within 360 and y within 640, each by itself. An offset of 100 gives
    // 740, held at 640; -200 gives 440; -5000 stops at the centre instead of coming out on the
    // other side. How far away the rival is plays no part.
    const Case cases[] = {
        {"right", 30, 0, 0, {360, 0}, -90},
        {"left", -30, 0, 0, {-360, 0}, 90},
        {"ahead", 0, 12, 0, {0, 640}, 0},
        {"behind", 0, -12, 0, {0, -640}, 180},
        // Up and to the right at 45 degrees: 640 along the diagonal, then held on the right edge.
        {"diagonal", 5, 5, 0, {360, 452.548f}, -45},
        {"offset pulls it out along the way", 0, -3, 100, {0, -640}, 180},
        {"offset inward", -40, 0, -200, {-360, 0}, 90},
        {"offset inward far", 0, 40, -200, {0, 440}, 0},
        {"offset past the centre", 0, 40, -5000, {0, 0}, 0},
        {"offset not a number", 30, 0, std::numeric_limits<float>::quiet_NaN(), {360, 0}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraBehaviour::ArrowPlace p = CameraBehaviour::SetOthersAt(c.dx, c.dz, canvas, c.offset);
        EXPECT_NEAR(p.position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(p.position.y, c.position.y, 1e-3f);
        EXPECT_NEAR(p.angle, c.angle, 1e-3f);
    }
    // A rival on the player's spot has no way to point: the centre, unturned.
    const CameraBehaviour::ArrowPlace same = CameraBehaviour::SetOthersAt(0, 0, canvas, 0);
    EXPECT_EQ(same.position, (host::Vector2{0, 0}));
    EXPECT_EQ(same.angle, 0);
}

namespace {

class CameraBehaviourArrowWorld : public CameraBehaviourTest {
  protected:
    CameraBehaviourArrowWorld() {
        host::Screen::SetResolution(720, 1280);
        NembraEngine::UiManager::Instance()->Init();
        NembraEngine::UiManager::SetSize({720, 1280});
        camera = behaviour->gameObject()->AddComponent<host::Camera>();
        // Arrows are drawn 40 inward, so they lie 600 from the centre before they are held on the
        // edges.
        behaviour->arrowOffset = -40;
        near = MakeHole<Gulpan::Robot>("Near", 11, {2, 0, 2});
        far = MakeHole<Gulpan::Robot>("Far", 12, {80, 0, 0});
        near->SkinColor = {0.2f, 0.6f, 1, 1};
        far->SkinColor = {1, 0.3f, 0.1f, 1};
    }
    // This runs before the base destructors, so the scene singletons go while the world is still
    // there.
    ~CameraBehaviourArrowWorld() override { NembraEngine::SceneSingletonBuffer::Clear(); }
    static host::Image* Tinted(host::GameObject* arrow) {
        return arrow->transform()->Find("Img")->gameObject()->GetComponent<host::Image>();
    }
    host::Camera* camera = nullptr;
    Gulpan::Robot* near = nullptr;
    Gulpan::Robot* far = nullptr;
};

}  // namespace

TEST_F(CameraBehaviourArrowWorld, ARivalOutOfViewHasAnArrowInItsColourThatGoesWhenItIsSeenOrSwallowed) {
    Run(0.1f);
    ASSERT_EQ(behaviour->ArrowCount(), 2u) << "one per rival, none for the player";
    EXPECT_EQ(behaviour->ArrowOf(player), nullptr);
    host::GameObject* farArrow = behaviour->ArrowOf(far);
    host::GameObject* nearArrow = behaviour->ArrowOf(near);
    ASSERT_TRUE(farArrow && nearArrow);
    EXPECT_TRUE(farArrow->activeSelf()) << "80 to the right is off screen";
    EXPECT_FALSE(nearArrow->activeSelf()) << "a rival in view needs no arrow";
    EXPECT_EQ(Tinted(farArrow)->color, far->SkinColor);
    EXPECT_EQ(Tinted(nearArrow)->color, near->SkinColor);

    // On the UI canvas, behind its screens, on the right edge and turned to the right.
    host::Canvas* canvas = NembraEngine::UiManager::Instance()->UiRoot()->UiCanvas()->Canvas();
    EXPECT_EQ(farArrow->transform()->parent(), canvas->transform());
    EXPECT_LT(farArrow->transform()->GetSiblingIndex(), canvas->transform()->childCount() - 1);
    auto* rt = dynamic_cast<host::RectTransform*>(farArrow->transform());
    ASSERT_TRUE(rt);
    const float halfW = dynamic_cast<host::RectTransform*>(canvas->transform())->rect().width / 2;
    // The 600 along the way is more than half the width, so the arrow is held on the right edge
    // and the offset does not show here.
    EXPECT_NEAR(rt->anchoredPosition().x, halfW, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, 0, 1e-3f);
    EXPECT_NEAR(farArrow->transform()->localEulerAngles().z, 270, 1e-2f);  // -90

    // The rival comes into view, then leaves it behind the player.
    far->transform()->SetPosition({3, 0, 0});
    Run(0.05f);
    EXPECT_FALSE(farArrow->activeSelf());
    far->transform()->SetPosition({0, 0, -60});
    Run(0.05f);
    EXPECT_TRUE(farArrow->activeSelf());
    // Straight down: half the height, less the offset of 40 set above.
    EXPECT_NEAR(rt->anchoredPosition().y,
                -rt->parent()->GetComponent<host::RectTransform>()->rect().height / 2 + 40, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3f);

    // The rival is still at z -60, out of view, so nothing but its death can hide the arrow. The
    // arrow is kept, as the unchanged count shows.
    far->SetDead(true);
    Run(0.05f);
    EXPECT_FALSE(farArrow->activeSelf()) << "a swallowed rival shows none";
    EXPECT_EQ(behaviour->ArrowCount(), 2u);
}

TEST_F(CameraBehaviourArrowWorld, ArrowsGoAtGameOverComeBackAfterGameStartAndGoWithTheCamera) {
    Run(0.1f);
    ASSERT_EQ(behaviour->ArrowCount(), 2u);
    // The reference turns false once its object is destroyed, which a raw pointer could not tell.
    host::Ref<host::GameObject> arrow(behaviour->ArrowOf(far));
    NembraEngine::EventControl::Dispatch(nullptr, "GameOver");
    Run(0.1f);
    EXPECT_EQ(behaviour->ArrowCount(), 0u);
    EXPECT_FALSE(arrow) << "destroyed, not just hidden";
    NembraEngine::EventControl::Dispatch(nullptr, "GameStart", 1);
    Run(0.1f);
    EXPECT_EQ(behaviour->ArrowCount(), 2u);

    // An arrow destroyed elsewhere is made again, once.
    host::Destroy(behaviour->ArrowOf(far));
    Run(0.1f);
    EXPECT_EQ(behaviour->ArrowCount(), 2u);
    ASSERT_TRUE(behaviour->ArrowOf(far));

    // A rival that leaves the pool takes its arrow along.
    host::Ref<host::GameObject> nearArrow(behaviour->ArrowOf(near));
    host::Destroy(near->gameObject());
    Run(0.1f);
    EXPECT_EQ(behaviour->ArrowCount(), 1u);
    EXPECT_FALSE(nearArrow);

    // The match's scene goes: the arrows on the lasting UI canvas go with its camera.
    arrow = behaviour->ArrowOf(far);
    // Without a live arrow here the last check would pass for nothing.
    ASSERT_TRUE(arrow);
    // The arrow's parent is the canvas, so destroying the camera object does not take it along
    // through the hierarchy; the component has to remove it.
    host::Destroy(behaviour->gameObject());
    Run(0.1f);
    EXPECT_FALSE(arrow);
}
