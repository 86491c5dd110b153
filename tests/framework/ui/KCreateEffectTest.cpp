// The effect-building tool lays out one group per picture folder under the resource folder.
#include "framework/ui/KCreateEffect.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"
#include "support/LogCapture.h"

using host::GameObject;

TEST(KCreateEffectTest, BuildsAGroupPerFolderAndSkipsMetaFiles) {
    testsupport::LogCapture log;
    host::Engine engine;
    GameObject* root = GameObject::CreateWithRect("Effects");
    // A child from before the build, there to prove that CreateEffect clears the root first.
    GameObject::Create("Old", root->transform());
    auto* tool = root->AddComponent<NembraEngine::KCreateEffect>();
    const std::filesystem::path content = std::filesystem::path(GULPAN_TEST_FIXTURES) / "ui_panels";
    tool->CreateEffect(content);
    // No frame is stepped after the call, so the old child must be gone by the time CreateEffect
    // returns.
    ASSERT_EQ(root->transform()->childCount(), 2);  // "Old" is gone
    GameObject* ring = root->transform()->Find("effect_Ring")->gameObject();
    GameObject* star = root->transform()->Find("effect_Star")->gameObject();
    ASSERT_TRUE(ring && star);
    EXPECT_EQ(ring->transform()->childCount(), 2);
    EXPECT_EQ(star->transform()->childCount(), 1);
    // The sprite is named by its path below the resource folder, with forward slashes and no file
    // extension.
    EXPECT_EQ(star->transform()->GetChild(0)->gameObject()->GetComponent<host::Image>()->sprite,
              "effect/Star/s1");
    EXPECT_EQ(log.Count("sprite: effect/Ring/r1"), 1);

    // Building again with the other type must replace the two groups, not add two more. The log is
    // not cleared, but the first run wrote "sprite:" lines, so the "texture:" count still starts
    // from zero.
    tool->effectType = NembraEngine::EffectType::rawImage;
    tool->CreateEffect(content);
    ASSERT_EQ(root->transform()->childCount(), 2);
    GameObject* r1 = root->transform()->Find("effect_Ring/r1")->gameObject();
    EXPECT_EQ(r1->GetComponent<host::RawImage>()->texture, "effect/Ring/r1");
    EXPECT_EQ(log.Count("texture: effect/Ring/r1"), 1);

    // A folder that is not there leaves the tool empty and says so.
    tool->EffectPath = "nothing/";
    tool->CreateEffect(content);
    // The groups of the previous build are removed even though there is nothing to put in their
    // place.
    EXPECT_EQ(root->transform()->childCount(), 0);
}
