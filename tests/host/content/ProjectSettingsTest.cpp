#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "support/LogCapture.h"

using namespace host;
using namespace contenttest;

namespace {

// The settings that ship with the game.
class ProjectSettingsTest : public ContentFixture {
  protected:
    ProjectSettingsTest() { Resources::SetContentRoot(GULPAN_CONTENT_DIR); }
};

int Hole(int i) {
    return 12 + i;
}

}  // namespace

TEST_F(ProjectSettingsTest, LayerNamesAndNumbersMatchBothWays) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},      {"Building", 8},      {"Trigger", 9},        {"Ground", 10},
        {"Tube", 11},   {"Hole0", 12},        {"Hole7", 19},         {"Hole19", 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST_F(ProjectSettingsTest, GetMaskSetsTheBitsOfTheNamedLayers) {
    EXPECT_EQ(LayerMask::GetMask({"Building", "Ground"}), (1 << 8) | (1 << 10));
    EXPECT_EQ(LayerMask::GetMask({"Building", "Lava"}), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Hole19"}), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Tube"})).Contains(11));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask({"Tube"})).Contains(10));
}

TEST_F(ProjectSettingsTest, TheGamesTagsAreDefined) {
    const std::vector<std::string> expected = {"Untagged",   "Respawn",        "Finish",
                                               "EditorOnly", "MainCamera",     "Player",
                                               "Robot",      "GameController", "Building"};
    for (const std::string& tag : expected) EXPECT_TRUE(Tags::IsDefined(tag)) << tag;
    EXPECT_EQ(Tags::All().size(), expected.size());
    EXPECT_FALSE(Tags::IsDefined("Lava"));
}

TEST_F(ProjectSettingsTest, TheCollisionMatrixLetsHolesSwallow) {
    struct Case {
        int a, b;
        bool ignored;
        const char* why;
    };
    const Case cases[] = {
        {8, 10, false, "objects at rest stand on the ground"},
        {8, 8, false, "objects at rest touch each other"},
        {Hole(3), 10, true, "a falling object drops through the ground"},
        {Hole(3), 11, false, "a falling object is caught by the tube"},
        {Hole(3), Hole(3), false, "objects falling into one hole touch each other"},
        {Hole(3), Hole(4), true, "objects of two holes never meet"},
        {Hole(3), 8, true, "a falling object does not knock resting ones"},
        {9, 8, false, "capture triggers see objects at rest"},
        {9, Hole(0), false, "capture triggers see falling objects"},
        {9, Hole(19), false, "capture triggers see every hole's layer"},
        {9, 10, true, "capture triggers ignore the ground"},
        {9, 9, true, "capture triggers ignore each other"},
        {11, 10, true, "tubes below the ground do not touch it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PhysicsSettings::GetIgnoreLayerCollision(c.a, c.b), c.ignored);
        EXPECT_EQ(PhysicsSettings::GetIgnoreLayerCollision(c.b, c.a), c.ignored);
    }
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            EXPECT_EQ(((PhysicsSettings::GetCollisionMask(a) >> b) & 1u) == 0,
                      PhysicsSettings::GetIgnoreLayerCollision(a, b));
            EXPECT_EQ(PhysicsSettings::GetIgnoreLayerCollision(a, b),
                      PhysicsSettings::GetIgnoreLayerCollision(b, a));
        }
    }
}

TEST_F(ProjectSettingsTest, IgnoringAPairChangesBothDirectionsUntilTheSettingsAreReread) {
    PhysicsSettings::SetIgnoreLayerCollision(8, 10);
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(10, 8));
    PhysicsSettings::SetIgnoreLayerCollision(10, 8, false);
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(8, 10));
    PhysicsSettings::SetIgnoreLayerCollision(Hole(0), 10, false);
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(Hole(0), 10));
}

TEST_F(ProjectSettingsTest, LayersOutsideTheRangeAreRefusedWithOneLine) {
    testsupport::LogCapture log;
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(32, 0));
    PhysicsSettings::SetIgnoreLayerCollision(-1, 0);
    EXPECT_EQ(PhysicsSettings::GetCollisionMask(40), 0u);
    EXPECT_EQ(log.Count("outside 0..31"), 2);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ProjectSettingsTest, QualityLevelsHaveNamesAndADefault) {
    ASSERT_FALSE(QualitySettings::names().empty());
    EXPECT_EQ(QualitySettings::names()[static_cast<size_t>(QualitySettings::GetQualityLevel())], "Medium");
    testsupport::LogCapture log;
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(QualitySettings::names()[static_cast<size_t>(QualitySettings::GetQualityLevel())], "Medium");
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(ProjectSettingsTest, MalformedSettingsLogOneLineEachAndKeepTheDefaults) {
    testsupport::LogCapture log;
    EXPECT_FALSE(ProjectSettings::Load(FixtureRoot() / "BrokenSettings"));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Count("TagManager.json: malformed JSON"), 1);
    EXPECT_EQ(log.Count("Physics.json: row 'Default' lists \"Lava\", which names no layer"), 1);
    // The built-in layers and a full matrix stand in.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Building"), -1);
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(9, 10));
    EXPECT_TRUE(Tags::IsDefined("MainCamera"));
}

TEST_F(ProjectSettingsTest, AContentRootWithoutSettingsUsesTheDefaultsQuietly) {
    Resources::SetContentRoot(FixtureRoot() / "Resources");
    testsupport::LogCapture log;
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Tube"), -1);
    EXPECT_TRUE(log.Lines().empty());
}
