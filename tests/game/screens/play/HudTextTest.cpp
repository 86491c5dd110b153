// Texts, numbers and controls of the match screens: missing ones log one line and answer empty.
#include "game/screens/play/HudText.h"

#include "HudWorld.h"
#include "game/match/MultiLanguageMgr.h"

using namespace Gulpan;

namespace {

// The fixture adds nothing of its own, but the tests rely on its SetUp, which calls
// HudText::ResetReported so that an id or control reported by an earlier test is logged again
// here.
class HudTextTest : public hudtest::HudWorld {};

}  // namespace

TEST_F(HudTextTest, NumbersReadAsTheScreensWriteThem) {
    // Whole values must come out without a decimal point and fractions without padding zeros: 100
    // gives "100" and 1.5 gives "1.5".
    const std::pair<double, const char*> cases[] = {{12, "12"}, {1.5, "1.5"},       {0.07, "0.07"},
                                                    {0, "0"},   {123.45, "123.45"}, {100, "100"},
                                                    {-3, "-3"}, {33.33, "33.33"}};
    for (auto [v, text] : cases) EXPECT_EQ(HudText::Number(v), text) << v;
}

TEST_F(HudTextTest, AMissingTextIdIsEmptyAndLoggedOnce) {
    EXPECT_EQ(HudText::Get(20003), "击杀");
    EXPECT_EQ(HudText::Get(987654), "");
    EXPECT_EQ(HudText::Get(987654), "");
    EXPECT_EQ(log_.Count("text 987654 is missing"), 1);
}

TEST_F(HudTextTest, AMissingControlIsNoneAndLoggedOncePerScreenAndName) {
    host::GameObject* o = host::GameObject::CreateWithRect("UiSomePanel");
    host::GameObject::CreateWithRect("Lab_Here", o->transform())->AddComponent<host::Text>();
    auto* panel = o->AddComponent<NembraEngine::UiPanel>();
    EXPECT_TRUE(HudText::Control<host::Text>(panel, "Lab_Here"));
    EXPECT_EQ(HudText::Control<host::Text>(panel, "Lab_Gone"), nullptr);
    // Asking for another type under the same name must add no second line, so the report goes by
    // screen and name and not by type.
    EXPECT_EQ(HudText::Control<host::Image>(panel, "Lab_Gone"), nullptr);
    // A null panel must answer null too.
    EXPECT_EQ(HudText::Control<host::Text>(nullptr, "Lab_Gone"), nullptr);
    EXPECT_EQ(log_.Count("UiSomePanel has no control Lab_Gone"), 1);
}
