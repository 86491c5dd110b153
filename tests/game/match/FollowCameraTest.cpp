/*
 * Builds a camera rig in a bare engine and checks how it frames the menu and the match, pulls back
 * as the hole grows, follows the player and switches the grey effect. The rig object carries
 * position, scale and tilt, while its child camera has its own offset and field of view. Scale
 * changes are tweened and need frames to finish; the other framing values apply at once. The
 * scenes table, current map and shadow distance are global, so the fixture saves and restores
 * them.
 */
#include "game/match/FollowCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/match/CSVHelper.h"
#include "game/match/ConfigMgr.h"
#include "game/match/ControlComponents.h"
#include "game/match/GreyShaderController.h"
#include "game/match/HoleDataMgr.h"
#include "host/content/ComponentRegistry.h"
#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/Json.h"
#include "support/LogCapture.h"

using Gulpan::FollowCamera;
using Gulpan::GreyShaderController;
using host::Vector3;

namespace {

// At this step 18 frames make 0.3 s, the length of the scale tween.
constexpr float kFrame = 1.0f / 60.0f;

// Euler angles read back in 0..360; the game gives them signed.
float Signed(float degrees) {
    // A tilt of -10.75 is read back as 349.25, and 349.25 - 360 gives the signed value again.
    return degrees > 180 ? degrees - 360 : degrees;
}

// Angles are compared with a wider tolerance than positions, since they are read back through a
// conversion.
void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The rig of the start scene: the rig object with the scene camera as its child, and the scenes
// table with a few maps' rig places.
class FollowCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These three live outside the engine and would carry over into other tests, so TearDown
        // puts them back.
        savedScenes = Gulpan::ConfigMgr::ScenesConfig;
        savedMap = Gulpan::HoleDataMgr::UserData.CurMapId;
        savedShadow = host::QualitySettings::shadowDistance();
        // The last column holds the rig's place as x|z. Map 2 has a usable one, map 3 has text
        // that is no number, and the row of map 4 ends before that column.
        Gulpan::ConfigMgr::ScenesConfig = Gulpan::CSVHelper::Parse(
            "ID,Scene,Name,EnName,Price,Level,Des,Theme,Boundary,FogColor,BgColor,Seed,Unlock,Ground\n"
            "id,scene,name,en,price,level,des,theme,boundary,fog,bg,seed,unlock,ground\n"
            "0,City,a,City,0,1,d,city,124.5,bde4f4,6fb7e0,1001,0,0.0|-12.0\n"
            "2,Jurassic,c,Jurassic,800,5,d,jurassic,165,c7d9a4,7fa35a,1003,8,10.0|-15.0\n"
            "3,Changan,d,Changan,1000,7,d,changan,114,f0d6b0,c98a4b,1004,3,oops\n"
            "4,Short,e,Short,0,1,d\n");
        rigObject = host::GameObject::Create("CameraRig");
        cameraObject = host::GameObject::Create("Main Camera", rigObject->transform());
        camera = cameraObject->AddComponent<host::Camera>();
        // Added last, because the rig looks for its camera when it is made and would miss one
        // added afterwards.
        rig = rigObject->AddComponent<FollowCamera>();
    }
    void TearDown() override {
        Gulpan::ConfigMgr::ScenesConfig = savedScenes;
        Gulpan::HoleDataMgr::UserData.CurMapId = savedMap;
        host::QualitySettings::SetShadowDistance(savedShadow);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    // Null until the grey effect is first asked for, since the component is added on demand.
    GreyShaderController* Grey() const { return cameraObject->GetComponent<GreyShaderController>(); }

    host::Engine engine;
    Gulpan::CsvTable savedScenes;
    int savedMap = 0;
    float savedShadow = 100;
    host::GameObject* rigObject = nullptr;
    host::GameObject* cameraObject = nullptr;
    host::Camera* camera = nullptr;
    FollowCamera* rig = nullptr;
};

TEST_F(FollowCameraTest, TheSceneCameraIsTheOneAmongTheRigsChildrenWhenTheRigIsMade) {
    EXPECT_EQ(rig->SceneCamera(), camera);

    host::GameObject* bare = host::GameObject::Create("BareRig");
    auto* lonely = bare->AddComponent<FollowCamera>();
    // This camera comes after the rig, so the rig stays without one. The calls below must then
    // cope with a null camera.
    host::GameObject::Create("Late", bare->transform())->AddComponent<host::Camera>();
    EXPECT_EQ(lonely->SceneCamera(), nullptr) << "a camera added after the rig is not looked for";
    // Nothing to set without a camera; the rig's own values still change.
    lonely->ChangeDistance(4);
    lonely->DefaultSetting();
    lonely->ActiveGrey(true);
    EXPECT_EQ(bare->transform()->localScale(), Vector3(1));
}

TEST_F(FollowCameraTest, ChangeDistanceTweensTheScaleAndSetsTiltViewAndShadowsAtOnce) {
    testsupport::LogCapture log;
    rig->ChangeDistance(4);
    EXPECT_TRUE(log.Contains(" --- ChangeDistance --: 4"));
    EXPECT_TRUE(log.Contains("[Info]  --- ChangeDistance --: 4"));
    // Tilt, view and shadow distance are checked before a frame has passed, which shows that they
    // are not part of the tween.
    EXPECT_NEAR(Signed(rigObject->transform()->localEulerAngles().x), -10.75f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 36);
    EXPECT_FLOAT_EQ(host::QualitySettings::shadowDistance(), 140);
    EXPECT_EQ(rigObject->transform()->localScale(), Vector3(1)) << "the scale tweens";

    // Exponential ease-out over 0.3 s: 31/32 of the way at half time.
    Frames(9);
    // The 2 is the square root of level 4: the scale is sqrt(level) / 1.5 + 0.1, here about
    // 1.4333.
    const float target = 2.0f / 1.5f + 0.1f;
    // The ease-out follows 1 - 2^(-10t). At t = 0.5 that is 1 - 1/32 = 0.96875 of the way from 1
    // to the target.
    EXPECT_NEAR(rigObject->transform()->localScale().x, 1 + (target - 1) * 0.96875f, 1e-4f);
    Frames(9);
    ExpectNear(rigObject->transform()->localScale(), Vector3(1.43333f));
    EXPECT_EQ(rigObject->transform()->localScale(), Vector3(target)) << "exact at 0.3 s";
}

TEST_F(FollowCameraTest, ChangeDistanceAtTheSmallestAndLargestLevels) {
    struct Case {
        int level;
        float scale, tilt, view, shadow;
    };
    // The expected values follow simple rules: tilt is -10 - 0.25 * (level - 1), view is 30 + 1.5
    // * level and shadow is 60 + 20 * level. Level 20 gives -14.75, 60 and 460, and its scale is
    // sqrt(20) / 1.5 + 0.1 = 3.0814.
    const Case cases[] = {
        {1, 0.766667f, -10, 31.5f, 80},
        {20, 3.081424f, -14.75f, 60, 460},
        {10, 2.208185f, -12.25f, 45, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The same rig is used throughout, so each tween starts from the scale the last one left.
        // Going from 20 to 10 also covers shrinking.
        rig->ChangeDistance(c.level);
        Frames(18);
        EXPECT_NEAR(rigObject->transform()->localScale().x, c.scale, 1e-5f);
        EXPECT_NEAR(rigObject->transform()->localScale().z, c.scale, 1e-5f);
        EXPECT_NEAR(Signed(rigObject->transform()->localEulerAngles().x), c.tilt, 1e-3f);
        EXPECT_FLOAT_EQ(camera->fieldOfView, c.view);
        EXPECT_FLOAT_EQ(host::QualitySettings::shadowDistance(), c.shadow);
    }
}

TEST_F(FollowCameraTest, PlaySettingFramesTheMatch) {
    rig->PlaySetting();
    // Read without stepping a frame, so the match scale is set directly and not tweened.
    EXPECT_EQ(rigObject->transform()->localScale(), Vector3(0.75f));
    EXPECT_FLOAT_EQ(host::QualitySettings::shadowDistance(), 60);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
    ExpectNear(cameraObject->transform()->localPosition(), {0, 45.9f, -32.7f});
    ExpectNear(cameraObject->transform()->localEulerAngles(), {55, 0, 0}, 1e-3f);
    EXPECT_NEAR(Signed(rigObject->transform()->localEulerAngles().x), -10, 1e-3f);
}

TEST_F(FollowCameraTest, DefaultSettingFramesTheMenuOverTheCurrentMapAndDropsTheRunningPullBack) {
    // Map 2 has the place 10.0|-15.0, which becomes x = 10 and z = -15 with y at 0.
    Gulpan::HoleDataMgr::UserData.CurMapId = 2;
    rig->PlaySetting();
    rig->ActiveGrey(true);
    // Starts a pull-back towards a scale of about 3.08, and three frames leave it unfinished, so
    // DefaultSetting has a running tween to deal with.
    rig->ChangeDistance(20);
    Frames(3);

    rig->DefaultSetting();
    ExpectNear(rigObject->transform()->position(), {10, 0, -15});
    EXPECT_EQ(rigObject->transform()->localScale(), Vector3(1));
    EXPECT_FLOAT_EQ(host::QualitySettings::shadowDistance(), 100);
    ExpectNear(cameraObject->transform()->localPosition(), {0, 25, -25});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
    ExpectNear(cameraObject->transform()->localEulerAngles(), {45, 0, 0}, 1e-3f);
    ASSERT_NE(Grey(), nullptr);
    EXPECT_FALSE(Grey()->IsGreyActive());

    // Longer than the 0.3 s tween. Had it survived, it would have overwritten the scale by now.
    Frames(30);
    EXPECT_EQ(rigObject->transform()->localScale(), Vector3(1)) << "the pull-back tween was killed";
}

TEST_F(FollowCameraTest, DefaultSettingWithoutAUsablePlaceLogsAndLeavesTheRigWhereItIs) {
    // Three ways to have no place: text instead of numbers, a row that is too short, and a map
    // with no row at all.
    for (int map : {3, 4, 9}) {
        SCOPED_TRACE(map);
        testsupport::LogCapture log;
        Gulpan::HoleDataMgr::UserData.CurMapId = map;
        rigObject->transform()->SetPosition({1, 2, 3});
        // Moves the view to 30 first, so that finding 60 below is the work of DefaultSetting.
        rig->PlaySetting();
        rig->DefaultSetting();
        ExpectNear(rigObject->transform()->position(), {1, 2, 3});
        EXPECT_EQ(log.Count("FollowCamera"), 1);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 60) << "the rest of the framing still applies";
    }
}

TEST_F(FollowCameraTest, TheRigStandsOnThePlayerEveryFrameWhileThereIsOne) {
    host::GameObject* player = host::GameObject::Create("Player");
    player->transform()->SetPosition({5, 0, 7});
    Frames(1);
    EXPECT_EQ(rigObject->transform()->position(), Vector3(0)) << "nothing to follow yet";

    // The rig takes over the position with each frame, so a new target shows after one step.
    rig->TrPlayer = player->transform();
    Frames(1);
    EXPECT_EQ(rigObject->transform()->position(), Vector3(5, 0, 7));
    player->transform()->SetPosition({-3, 0, 12});
    Frames(1);
    EXPECT_EQ(rigObject->transform()->position(), Vector3(-3, 0, 12));

    // The rig still refers to the destroyed player and must treat it as no player instead of
    // reading from it.
    host::DestroyImmediate(player);
    Frames(2);
    EXPECT_EQ(rigObject->transform()->position(), Vector3(-3, 0, 12)) << "stays where the player was";
}

TEST_F(FollowCameraTest, ActiveGreyAddsTheSwitchOnceAndTurnsItOnAndOff) {
    EXPECT_EQ(Grey(), nullptr);
    rig->ActiveGrey(true);
    ASSERT_NE(Grey(), nullptr);
    EXPECT_TRUE(Grey()->IsGreyActive());
    // Kept to show that later calls switch this same component instead of adding a second one.
    GreyShaderController* first = Grey();
    rig->ActiveGrey(false);
    EXPECT_FALSE(first->IsGreyActive());
    rig->ActiveGrey(true);
    EXPECT_TRUE(first->IsGreyActive());
    EXPECT_EQ(cameraObject->GetComponents<GreyShaderController>().size(), 1u);

    // Made switched off when the first call is an off.
    host::GameObject* other = host::GameObject::Create("OtherRig");
    host::GameObject* otherCamera = host::GameObject::Create("Cam", other->transform());
    otherCamera->AddComponent<host::Camera>();
    auto* otherRig = other->AddComponent<FollowCamera>();
    // Even an off call creates the component, so it must start out switched off and not with the
    // effect showing.
    otherRig->ActiveGrey(false);
    ASSERT_NE(otherCamera->GetComponent<GreyShaderController>(), nullptr);
    EXPECT_FALSE(otherCamera->GetComponent<GreyShaderController>()->IsGreyActive());
}

TEST_F(FollowCameraTest, TheGreyAmountIsKeptWithinZeroAndOne) {
    auto* grey = cameraObject->AddComponent<GreyShaderController>();
    EXPECT_EQ(grey->curShader, "Hidden/Grayscale");
    EXPECT_EQ(grey->grayScaleAmount, 1);
    struct Case {
        float set, want;
    };
    // NaN compares false against both bounds, so an ordinary clamp can let it through. Here it has
    // to end as 1.
    const Case cases[] = {{3, 1}, {-2, 0}, {0.4f, 0.4f}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        grey->grayScaleAmount = c.set;
        // Assigning the field checks nothing; the value is brought into range during the next
        // frame.
        Frames(1);
        EXPECT_FLOAT_EQ(grey->grayScaleAmount, c.want);
    }
}

TEST_F(FollowCameraTest, ContentSetsTheRigsAndTheGreySwitchsFields) {
    // Registration comes first, since the registry finds types by name and the names are added
    // here.
    Gulpan::RegisterControlComponents();
    const host::ComponentType* follow = host::ComponentRegistry::Find("FollowCamera");
    const host::ComponentType* grey = host::ComponentRegistry::Find("GreyShaderController");
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(follow->FieldNames(), (std::vector<std::string>{"TrPlayer"}));
    EXPECT_EQ(grey->FieldNames(), (std::vector<std::string>{"curShader", "grayScaleAmount"}));

    // The JSON refers to this object by name, and the name is resolved from the rig object handed
    // to ReadFields, so it has to exist before the read.
    host::GameObject::Create("Hole", rigObject->transform());
    std::string error;
    ASSERT_TRUE(host::ComponentRegistry::ReadFields(*rig, host::OrderedJson::parse(R"({"TrPlayer": "Hole"})"),
                                                    *rigObject, &error))
        << error;
    EXPECT_EQ(rig->TrPlayer.Get(), rigObject->transform()->Find("Hole"));

    auto* controller = cameraObject->AddComponent<GreyShaderController>();
    ASSERT_TRUE(host::ComponentRegistry::ReadFields(
        *controller, host::OrderedJson::parse(R"({"curShader": "Custom/Grey", "grayScaleAmount": 0.5})"),
        *cameraObject, &error))
        << error;
    // Both values differ from the defaults checked in the test above, so they can only come from
    // the JSON.
    EXPECT_EQ(controller->curShader, "Custom/Grey");
    EXPECT_EQ(controller->grayScaleAmount, 0.5f);
}

}  // namespace
