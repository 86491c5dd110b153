// The font replacement tool gives every text below it one font.
#include "framework/ui/SFontReplace.h"

#include <gtest/gtest.h>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/ui/Text.h"
#include "support/LogCapture.h"

using host::GameObject;

TEST(SFontReplaceTest, EveryTextOfTheSubtreeTakesTheFontAndTheToolSaysSo) {
    testsupport::LogCapture log;
    host::Engine engine;
    GameObject* root = GameObject::CreateWithRect("Root");
    // A text on the tool's own object, since the subtree includes its root.
    auto* own = root->AddComponent<host::Text>();
    GameObject* a = GameObject::CreateWithRect("A", root->transform());
    auto* ta = a->AddComponent<host::Text>();
    GameObject* deep = GameObject::CreateWithRect("Deep", a->transform());
    // An inactive object is easily missed by a search through components, so the deepest text sits
    // on one.
    deep->SetActive(false);
    auto* td = deep->AddComponent<host::Text>();
    auto* tool = root->AddComponent<NembraEngine::SFontReplace>();
    tool->TmpFont = "Fonts/title.ttf";
    tool->Replace();
    for (host::Text* t : {own, ta, td}) EXPECT_EQ(t->font, "Fonts/title.ttf");
    // One line for the whole run, not one for each of the three texts.
    EXPECT_EQ(log.Count("Replace Font Finish!"), 1);
}
