/*
 * Checks the layer names, tags, collision matrix and quality levels that the game's own content
 * folder defines, and how the settings code behaves when the files are broken or absent. These
 * settings are global, and several tests change them. The fixture's constructor sets the content
 * root before each test, which rereads the files and so undoes earlier edits. Expectations about
 * holes, ground and triggers describe the shipped data, so editing those settings files can fail a
 * test here without any code change.
 */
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
    // The base class is constructed first, so this root replaces one chosen in its constructor.
    ProjectSettingsTest() { Resources::SetContentRoot(GULPAN_CONTENT_DIR); }
};

// These numbers have to agree with the names in the shipped files; the table in the first test
// ties them together.
constexpr int kBuilding = 8, kTrigger = 9, kGround = 30;

// The player's hole is on 10, robot a on 11 + a: 20 hole layers in the survival mode.
std::vector<int> HoleLayers() {
    std::vector<int> layers;
    // Both ends are included: 10 is the player and 29 is Robot18, the last robot.
    for (int layer = 10; layer <= 29; ++layer) layers.push_back(layer);
    return layers;
}

// Turns the "ignore" question round so that the expectations read positively. An out-of-range
// layer is reported as not ignored, so it would count as colliding here.
bool Collide(int a, int b) {
    return !PhysicsSettings::GetIgnoreLayerCollision(a, b);
}

}  // namespace

TEST_F(ProjectSettingsTest, LayerNamesAndNumbersMatchBothWays) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},      {"Building", 8},      {"Trigger", 9},        {"player", 10},
        {"Robot0", 11}, {"Robot7", 18},       {"Robot18", 29},       {"Ground", kGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
        EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    }
    // The player's layer is spelt in lower case, as the game asks for it.
    EXPECT_EQ(LayerMask::NameToLayer("Player"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Lava"), -1);
    // Layers 3 and 31 have no name, yet an empty name must not match them: it gives -1 like any
    // unknown name.
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    // 32 and -1 lie outside the table and give the same empty name as an unnamed layer inside it.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
}

TEST_F(ProjectSettingsTest, GetMaskSetsTheBitsOfTheNamedLayers) {
    EXPECT_EQ(LayerMask::GetMask({"Building", "Ground"}), (1 << 8) | (1 << kGround));
    // An unknown name is left out of the mask. Its lookup result of -1 must not be used as a shift
    // count.
    EXPECT_EQ(LayerMask::GetMask({"Building", "Lava"}), 1 << 8);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Robot18"}), 1 << 29);
    EXPECT_EQ(LayerMask::GetMask({}), 0);
    EXPECT_TRUE(LayerMask(LayerMask::GetMask({"player"})).Contains(10));
    EXPECT_FALSE(LayerMask(LayerMask::GetMask({"player"})).Contains(11));
}

TEST_F(ProjectSettingsTest, TheTagsTheGameComparesAreDefined) {
    // "building" marks swallowable objects; "Building" is what the camera's occlusion test asks for.
    const std::vector<std::string> expected = {"Untagged",   "Respawn",       "Finish", "EditorOnly",
                                               "MainCamera", "Player",        "Robot",  "Building",
                                               "building",   "GameController"};
    for (const std::string& tag : expected) EXPECT_TRUE(Tags::IsDefined(tag)) << tag;
    // With each expected tag found above, an equal count means that no further tag is defined. A
    // new tag in the settings has to be added to the list.
    EXPECT_EQ(Tags::All().size(), expected.size());
    EXPECT_FALSE(Tags::IsDefined("Lava"));
    // Tags are compared with case, which is what keeps "building" and "Building" apart.
    EXPECT_FALSE(Tags::IsDefined("BUILDING"));
}

TEST_F(ProjectSettingsTest, ObjectsAtRestStandOnTheGroundAndTriggersSeeThem) {
    EXPECT_TRUE(Collide(kBuilding, kGround));
    EXPECT_TRUE(Collide(kBuilding, kBuilding));
    EXPECT_TRUE(Collide(kTrigger, kBuilding));
    // Cars and people drive and walk on the default layer until a hole takes them.
    EXPECT_TRUE(Collide(0, kGround));
    EXPECT_TRUE(Collide(0, kTrigger));
    // Trigger volumes touch nothing solid of the world and never each other.
    EXPECT_FALSE(Collide(kTrigger, kGround));
    EXPECT_FALSE(Collide(kTrigger, kTrigger));
}

TEST_F(ProjectSettingsTest, EveryHoleLayerFallsThroughTheGroundAndStaysInsideItsOwnHole) {
    for (int hole : HoleLayers()) {
        SCOPED_TRACE(LayerMask::LayerToName(hole));
        EXPECT_FALSE(Collide(hole, kGround)) << "a captured object drops through the ground";
        // The hole's tube is a child of the hole and so on the hole's own layer.
        EXPECT_TRUE(Collide(hole, hole)) << "the tube holds what falls, and falling objects touch";
        EXPECT_TRUE(Collide(kTrigger, hole)) << "every trigger sees every hole's layer";
        EXPECT_FALSE(Collide(hole, kBuilding)) << "a falling object does not knock resting ones";
        EXPECT_FALSE(Collide(hole, 0)) << "nor cars at rest beside the mouth";
        // Tries each pair of different hole layers in both orders: 20 layers with 19 others each,
        // 380 checks.
        for (int other : HoleLayers()) {
            if (other != hole) {
                EXPECT_FALSE(Collide(hole, other)) << "another hole's tube lets it go";
            }
        }
    }
}

// Goes through the 32 by 32 layer pairs, a layer with itself included. Bit b of layer a's mask
// must be set exactly when the pair is not ignored, so the two ways of asking cannot drift apart.
TEST_F(ProjectSettingsTest, TheCollisionMatrixIsSymmetricAndMatchesTheMasks) {
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            EXPECT_EQ(((PhysicsSettings::GetCollisionMask(a) >> b) & 1u) == 0,
                      PhysicsSettings::GetIgnoreLayerCollision(a, b));
            EXPECT_EQ(PhysicsSettings::GetIgnoreLayerCollision(a, b),
                      PhysicsSettings::GetIgnoreLayerCollision(b, a));
        }
    }
}

// The version lets a reader of the matrix notice a change by comparing one number, so it has to
// grow with a real change and stay put for a call that changes nothing.
TEST_F(ProjectSettingsTest, TheCollisionVersionGrowsExactlyWhenTheMatrixChanges) {
    uint64_t start = PhysicsSettings::collisionVersion();
    PhysicsSettings::SetIgnoreLayerCollision(kBuilding, kGround);
    EXPECT_EQ(PhysicsSettings::collisionVersion(), start + 1);
    // Asking for what is already so changes nothing.
    PhysicsSettings::SetIgnoreLayerCollision(kGround, kBuilding);
    // The shipped matrix already ignores this pair, and the call before it names the same pair as
    // the first one in reverse order, so neither counts.
    PhysicsSettings::SetIgnoreLayerCollision(10, kGround);
    EXPECT_EQ(PhysicsSettings::collisionVersion(), start + 1);
    PhysicsSettings::SetIgnoreLayerCollision(kBuilding, kGround, false);
    EXPECT_EQ(PhysicsSettings::collisionVersion(), start + 2);
    // Rereading the files brings the shipped matrix back: a change, and the count never goes back.
    PhysicsSettings::SetIgnoreLayerCollision(kTrigger, 10);
    uint64_t before = PhysicsSettings::collisionVersion();
    ASSERT_TRUE(ProjectSettings::Load(std::filesystem::path(GULPAN_CONTENT_DIR) / "ProjectSettings"));
    EXPECT_GT(PhysicsSettings::collisionVersion(), before);
    EXPECT_TRUE(Collide(kTrigger, 10));
    before = PhysicsSettings::collisionVersion();
    // The second load finds the matrix as the files describe it. Loading must not count a passing
    // default state on the way, or the version would grow here.
    ASSERT_TRUE(ProjectSettings::Load(std::filesystem::path(GULPAN_CONTENT_DIR) / "ProjectSettings"));
    EXPECT_EQ(PhysicsSettings::collisionVersion(), before);
    ProjectSettings::Reset();
    // Reset leaves a matrix that differs from the shipped one, so this counts as a change.
    EXPECT_GT(PhysicsSettings::collisionVersion(), before);
    // Out-of-range layers change nothing.
    before = PhysicsSettings::collisionVersion();
    testsupport::LogCapture log;
    PhysicsSettings::SetIgnoreLayerCollision(40, 0);
    EXPECT_EQ(PhysicsSettings::collisionVersion(), before);
}

TEST_F(ProjectSettingsTest, IgnoringAPairChangesBothDirectionsUntilTheSettingsAreReread) {
    PhysicsSettings::SetIgnoreLayerCollision(kBuilding, kGround);
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(kGround, kBuilding));
    PhysicsSettings::SetIgnoreLayerCollision(kGround, kBuilding, false);
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(kBuilding, kGround));
    // Makes layer 10 stand on the ground, against the shipped files, so the reread has something
    // visible to put back.
    PhysicsSettings::SetIgnoreLayerCollision(10, kGround, false);
    Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    EXPECT_TRUE(PhysicsSettings::GetIgnoreLayerCollision(10, kGround));
}

TEST_F(ProjectSettingsTest, LayersOutsideTheRangeAreRefusedWithOneLine) {
    testsupport::LogCapture log;
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(32, 0));
    PhysicsSettings::SetIgnoreLayerCollision(-1, 0);
    // An out-of-range layer gets an empty mask, meaning that it collides with nothing.
    EXPECT_EQ(PhysicsSettings::GetCollisionMask(40), 0u);
    EXPECT_EQ(log.Count("outside 0..31"), 2);
    // Three calls leave two lines, so one of them refuses its layer without a message.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ProjectSettingsTest, QualityLevelsHaveNamesAndADefault) {
    // Fatal, because the current level is used as an index into this list right after.
    ASSERT_FALSE(QualitySettings::names().empty());
    EXPECT_EQ(QualitySettings::names()[static_cast<size_t>(QualitySettings::GetQualityLevel())], "Medium");
    testsupport::LogCapture log;
    // A level outside the list is refused with one line and the current level stays.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(QualitySettings::names()[static_cast<size_t>(QualitySettings::GetQualityLevel())], "Medium");
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(ProjectSettingsTest, MalformedSettingsLogOneLineEachAndKeepTheDefaults) {
    testsupport::LogCapture log;
    // The shipped settings were in force before this call. A failed load puts the built-in
    // defaults in their place, which is why Building has no layer afterwards.
    EXPECT_FALSE(ProjectSettings::Load(FixtureRoot() / "BrokenSettings"));
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Count("TagManager.json: malformed JSON"), 1);
    EXPECT_EQ(log.Count("Physics.json: row 'Default' lists \"Lava\", which names no layer"), 1);
    // The built-in layers and a full matrix stand in.
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Building"), -1);
    // The shipped matrix ignores this pair, but a bad row drops the matrix from the file, and in
    // the default one the layers collide.
    EXPECT_FALSE(PhysicsSettings::GetIgnoreLayerCollision(9, kGround));
    EXPECT_TRUE(Tags::IsDefined("MainCamera"));
}

TEST_F(ProjectSettingsTest, AContentRootWithoutSettingsUsesTheDefaultsQuietly) {
    Resources::SetContentRoot(FixtureRoot() / "Resources");
    testsupport::LogCapture log;
    // UI is among the built-in layers, while player exists only in the game's own files, so the
    // two lookups tell the defaults from the shipped settings.
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("player"), -1);
    EXPECT_TRUE(log.Lines().empty());
}
