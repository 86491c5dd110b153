/*
 * Adds the component found by type name to an object and runs one engine frame, which must hide
 * the loading panel and turn the log off, neither of them sooner. PlatformServices holds static
 * state, so it is reset before and after.
 */
#include "game/match/GameScene.h"

#include <gtest/gtest.h>

#include "game/match/GameComponents.h"
#include "host/content/ComponentRegistry.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/services/PlatformServices.h"

namespace {

TEST(GameSceneTest, WhenItStartsTheLoadingPanelGoesAndThePackagesLogIsSwitchedOff) {
    // The lookup by name below depends on this registration.
    Gulpan::RegisterGameComponents();
    host::PlatformServices::Reset();
    host::Engine engine;
    const host::ComponentType* type = host::ComponentRegistry::Find("GameScene");
    ASSERT_NE(type, nullptr) << "scenes name it by type";
    host::GameObject* object = host::GameObject::Create("GameScene");
    object->AddComponent(type->Create());

    EXPECT_TRUE(host::PlatformServices::IsLoadingPanelShown()) << "nothing before it starts";
    EXPECT_TRUE(host::PlatformServices::IsLogEnabled());
    engine.Step(1.0f / 60.0f);
    EXPECT_FALSE(host::PlatformServices::IsLoadingPanelShown());
    EXPECT_FALSE(host::PlatformServices::IsLogEnabled());
    host::PlatformServices::Reset();
}

}  // namespace
