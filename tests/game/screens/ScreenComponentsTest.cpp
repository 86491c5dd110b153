// Screen content carries the framework's and the game's UI parts with their fields.
#include "game/screens/ScreenComponents.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/SceneSingleton.h"
#include "framework/ui/EffectAnimation.h"
#include "framework/ui/KCreateEffect.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/SButtonOnOrOff.h"
#include "framework/ui/SCameraTransparent.h"
#include "framework/ui/SFontReplace.h"
#include "framework/ui/STabButton.h"
#include "framework/ui/STextGradient.h"
#include "framework/ui/SUiPassEvent.h"
#include "framework/ui/SpriteAnimation.h"
#include "framework/ui/UiManager.h"
#include "game/screens/SUiPassEvent.h"
#include "game/screens/ScreenAdaptive.h"
#include "game/screens/TextFitter.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/input/Input.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace NembraEngine;

// Loads one fixture panel twice, by the default way and through the built-in resources, then picks
// its children by name and compares their components' fields with the values the fixture holds.
// Both sets of components are registered before either load, so the loader can build the parts it
// meets. The engine lives in an inner block and is gone before the content root and the panel size
// are put back, because those two are static and outlive the test.
TEST(ScreenComponentsTest, APanelPrefabCarriesEveryUiPartWithItsFields) {
    testsupport::LogCapture log;
    // The content root is shared by the whole process, so it is kept here and handed back on the
    // last line for the tests that run later.
    const auto previous = host::Resources::ContentRoot();
    host::RegisterUiComponents();
    Gulpan::RegisterScreenComponents();
    host::Resources::SetContentRoot(std::filesystem::path(GULPAN_TEST_FIXTURES) / "ui_panels");
    {
        host::Engine engine;
        engine.AddSubsystem<host::InputSystem>();
        UiManager::Instance()->Init();
        UiManager::SetSize({720, 1280});
        // Only the pointer is checked for this load; the field checks below all use the second
        // panel.
        UiPanel* panel = PanelRoot::WinPanel()->NewChildPanel("UI/UiWidgets/UiWidgetsPanel", {});
        ASSERT_TRUE(panel);
        // The bundle path does not load here: the same prefab through the built-in resources.
        auto* typed = PanelRoot::PopPanel()->NewChildPanel<UiPanel>("UI/UiWidgets/UiWidgetsPanel",
                                                                    LoadType::Resources, {});
        ASSERT_TRUE(typed);
        host::GameObject* o = typed->gameObject();
        EXPECT_EQ(o->GetComponents<UiPanel>().size(), 1u);  // the prefab's own panel is taken
        // There are two classes called ScreenAdaptive. The framework's sits on the panel itself
        // and the game's on the Tools child, hence the full names.
        EXPECT_TRUE(o->GetComponent<NembraEngine::ScreenAdaptive>());
        // Names are paths below the panel's root, so a slash reaches a grandchild, as in
        // Btn_Switch/ON.
        auto find = [&](const char* name) { return o->transform()->Find(name)->gameObject(); };

        auto* sw = find("Btn_Switch")->GetComponent<SButtonOnOrOff>();
        ASSERT_TRUE(sw);
        EXPECT_FALSE(sw->On);
        EXPECT_FALSE(find("Btn_Switch/ON")->activeSelf());
        auto* fx = find("Obj_Fx")->GetComponent<MyNamespace::EffectAnimation>();
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->Jiange, 0.2f);
        EXPECT_EQ(fx->animationType, MyNamespace::AnimationType::Once);
        auto* gradient = find("Lab_Title")->GetComponent<STextGradient>();
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->topColor, (host::Color{1, 0, 0, 1}));
        EXPECT_EQ(find("Img_Tab")->GetComponent<STabButton>()->GroupId, 2);
        // The leading colons matter: with the framework's namespace opened above, a bare
        // SUiPassEvent would be ambiguous between the global class and the framework's.
        EXPECT_TRUE(find("Strip")->GetComponent<::SUiPassEvent>());
        EXPECT_TRUE(find("Strip2")->GetComponent<NembraEngine::SUiPassEvent>());
        EXPECT_TRUE(find("Lab_Follow")->GetComponent<Gulpan::TextFitter>());
        auto* anim = find("Img_Anim")->GetComponent<SpriteAnimation>();
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->count, 4);
        EXPECT_EQ(anim->JiangeTime, 0.5f);
        EXPECT_EQ(anim->DelayTime, 2.0f);
        host::GameObject* tools = find("Tools");
        EXPECT_EQ(tools->GetComponent<SFontReplace>()->TmpFont, "Fonts/a.ttf");
        EXPECT_EQ(tools->GetComponent<KCreateEffect>()->effectType, EffectType::rawImage);
        EXPECT_EQ(tools->GetComponent<KCreateEffect>()->EffectPath, "effect/");
        EXPECT_EQ(tools->GetComponent<SCameraTransparent>()->DistancePercent, 50);
        EXPECT_TRUE(tools->GetComponent<Gulpan::ScreenAdaptive>());
        // The tab groups and the scene singletons are static too, so they are emptied while the
        // engine still exists.
        STabButtonGroup::Clear();
        SceneSingletonBuffer::Clear();
    }
    UiManager::FixedSize = {0, 0};
    host::Resources::SetContentRoot(previous);
}
