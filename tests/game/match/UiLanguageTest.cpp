/*
 * Starts labels carrying UiLanguage under a running engine and checks the text they end up with.
 * Texts come from the language table of the test fixtures, chosen by the label's key and by the
 * static MultiLanguageMgr::LType. The content root, table and component registration must
 * therefore be ready before a layout is parsed and stepped.
 */
#include <gtest/gtest.h>

#include "game/match/GameComponents.h"
#include "game/match/MultiLanguageMgr.h"
#include "game/match/UiLanguage.h"
#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using namespace Gulpan;

TEST(UiLanguageTest, ALabelShowsItsTextInTheChosenLanguageWhenItStarts) {
    testsupport::LogCapture log;
    auto savedRoot = host::Resources::ContentRoot();
    host::Resources::SetContentRoot(std::string(GULPAN_TEST_FIXTURES) + "/content");
    MultiLanguageMgr::Init("Excel/language");
    RegisterGameComponents();
    host::Engine engine;

    // As a screen layout would carry it.
    std::string error;
    auto layout = host::PrefabLoader::Parse(
        host::OrderedJson::parse(
            R"({"name": "Lab_start", "components": [{"type": "Text"}, {"type": "UiLanguage", "key": 10002}]})"),
        "inline layout", "Lab_start", &error);
    ASSERT_TRUE(layout) << error;
    ASSERT_TRUE(layout);
    host::GameObject* label = host::Instantiate(layout);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<host::Text>()->text, "") << "nothing before the label starts";

    // The language is set before the step because the label fills in its text during that step;
    // key 10002 then reads "Skins".
    MultiLanguageMgr::LType = LanguageType::English;
    engine.Step(1.0f / 60);
    EXPECT_EQ(label->GetComponent<host::Text>()->text, "Skins");

    MultiLanguageMgr::LType = LanguageType::ChineseTraditional;
    host::GameObject* other = host::GameObject::Create("Lab_other");
    other->AddComponent<host::Text>();
    other->AddComponent<UiLanguage>();  // default key 10001
    engine.Step(1.0f / 60);
    EXPECT_EQ(other->GetComponent<host::Text>()->text, "開始遊戲");

    // Language and content root are static, so both are put back for later tests.
    MultiLanguageMgr::LType = LanguageType::Chinese;
    host::Resources::SetContentRoot(savedRoot);
}
