/*
 * Checks that render components take their fields from JSON and that the shadow distance holds its
 * limits. The render types are registered, the JSON is parsed into a prefab and the prefab is
 * instantiated; the fields are then read back from the copy's components.
 */
#include <gtest/gtest.h>

#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/render/Camera.h"
#include "host/render/MeshRenderer.h"

using namespace host;

TEST(RenderComponentsTest, ContentSetsRendererCameraAndLightFieldsByName) {
    RegisterRenderComponents();
    Engine engine;
    std::string error;
    auto prefab = PrefabLoader::Parse(OrderedJson::parse(R"({
        "components": [
            {"type": "MeshRenderer", "primitive": "Ring", "innerRadius": 0.9, "color": "#FF000080",
             "shadowCastingMode": "Off", "receiveShadows": false},
            {"type": "Camera", "fieldOfView": 30, "clearFlags": "SolidColor", "cullingMask": 256},
            {"type": "Light", "shadows": "Hard", "intensity": 0.8}
        ]})"),
                                      "inline", "Thing", &error);
    ASSERT_TRUE(prefab) << error;
    GameObject* copy = Instantiate(*prefab);
    ASSERT_TRUE(copy);
    auto* renderer = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->primitive, PrimitiveShape::Ring);
    EXPECT_FLOAT_EQ(renderer->innerRadius, 0.9f);
    // The colour's last two hex digits are alpha: 80 is 128 of 255, about half.
    EXPECT_FLOAT_EQ(renderer->color.a, 128.0f / 255.0f);
    EXPECT_EQ(renderer->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows);
    auto* camera = copy->GetComponent<Camera>();
    ASSERT_TRUE(camera);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
    // The mask is a set of layer bits: 256 is 1 << 8, so the camera sees layer 8 alone.
    EXPECT_EQ(camera->cullingMask.value, 1 << 8);
    auto* light = copy->GetComponent<Light>();
    ASSERT_TRUE(light);
    EXPECT_EQ(light->shadows, LightShadows::Hard);

    // An enum name that is not known makes the whole prefab fail instead of falling back to a
    // default.
    EXPECT_FALSE(PrefabLoader::Parse(
        OrderedJson::parse(R"({"components": [{"type": "MeshRenderer", "shadowCastingMode": "Sometimes"}]})"),
        "inline", "Bad", &error));
}

TEST(RenderComponentsTest, ShadowDistanceIsClampedAndKeepsItsValueOnNaN) {
    const float before = QualitySettings::shadowDistance();
    QualitySettings::SetShadowDistance(460);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 460);
    // Comparisons with NaN are false, so a plain clamp could let it through; the setter must keep
    // the old 460.
    QualitySettings::SetShadowDistance(std::nanf(""));
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 460);
    QualitySettings::SetShadowDistance(-5);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 0);
    // The setting is shared by the whole process, so the old value goes back.
    QualitySettings::SetShadowDistance(before);
}
