/*
 * Checks how content is found, listed, loaded and cached by path, using the sample files the
 * fixture provides. A path starts at the resource root and has no extension; the type asked for
 * picks the loader, so one file can yield different assets. TestMesh::loads is a static counter
 * that outlives a test, so a test that reads it sets it to zero first. Loaders are registered
 * through a static call too, which is why the test that swaps one in puts LoadTestMesh back at its
 * end.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/Resources.h"
#include "support/LogCapture.h"

using namespace host;
using namespace contenttest;

namespace {
class ResourcesTest : public ContentFixture {};
}  // namespace

TEST_F(ResourcesTest, ExistsFindsAResourceOfAnyKindByItsPathWithoutExtension) {
    struct Case {
        const char* path;
        bool exists;
    };
    // Only a path that names a resource counts. A folder, a name with its extension, a path that
    // climbs out of the root, an absolute path and the empty path are each reported as missing.
    const Case cases[] = {
        {"Prefabs/Car", true},        {"Text/greeting", true}, {"Text/table", true},
        {"Text/greeting.txt", false}, {"Prefabs", false},      {"Prefabs/Nowhere", false},
        {"../Scenes/Level", false},   {"/etc/passwd", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::Exists(c.path), c.exists) << c.path;
}

TEST_F(ResourcesTest, ListGivesTheResourcesOfOneFolderSorted) {
    const std::vector<std::string> prefabs = {"Prefabs/Car",   "Prefabs/Garage", "Prefabs/Meshy",
                                              "Prefabs/Panel", "Prefabs/Probes", "Prefabs/Shapes",
                                              "Prefabs/Tuned", "Prefabs/Wheel"};
    EXPECT_EQ(Resources::List("Prefabs"), prefabs);
    // A trailing slash must not change the result or double the slash in the returned paths.
    EXPECT_EQ(Resources::List("Prefabs/"), prefabs);
    EXPECT_EQ(Resources::List("Text"), (std::vector<std::string>{"Text/greeting", "Text/table"}));
    // A missing folder and one outside the root both give an empty list, not an error.
    EXPECT_TRUE(Resources::List("Nowhere").empty());
    EXPECT_TRUE(Resources::List("../Scenes").empty());
}

namespace {
struct NeverRegistered : Asset {};
}  // namespace

TEST_F(ResourcesTest, AnAssetIsLoadedOnceAndSharedUntilTheCacheIsCleared) {
    TestMesh::loads = 0;
    auto cube = Resources::Load<TestMesh>("Meshes/Cube");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->shape, "cube");
    EXPECT_EQ(cube->path(), "Meshes/Cube");
    EXPECT_EQ(Resources::Load<TestMesh>("Meshes/Cube"), cube);
    EXPECT_EQ(TestMesh::loads, 1);
    // The cache is keyed by type and path: the same file as text is another asset.
    auto text = Resources::Load<TextAsset>("Meshes/Cube");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "cube\n");
    EXPECT_NE(static_cast<const Asset*>(text.get()), static_cast<const Asset*>(cube.get()));
    EXPECT_NE(Resources::Load<TestMesh>("Meshes/Ball"), cube);

    Resources::ClearCache();
    auto again = Resources::Load<TestMesh>("Meshes/Cube");
    ASSERT_TRUE(again);
    // The old asset is still held here, so its address cannot be reused and a different pointer
    // proves a new load.
    EXPECT_NE(again, cube);
    EXPECT_EQ(cube->shape, "cube");  // whoever held the old one keeps it
    // Cube, Ball and Cube after the clear make three; the cached request and the text asset add
    // none.
    EXPECT_EQ(TestMesh::loads, 3);
    // Setting the content root drops cached assets as well, so the next load makes a new object.
    Resources::SetContentRoot(FixtureRoot());
    EXPECT_NE(Resources::Load<TestMesh>("Meshes/Cube"), again);
}

TEST_F(ResourcesTest, AnAssetThatCannotLoadLogsOneLineAndIsTriedAgainNextTime) {
    TestMesh::loads = 0;
    testsupport::LogCapture log;
    EXPECT_EQ(Resources::Load<TestMesh>("Meshes/Nowhere"), nullptr);
    EXPECT_EQ(Resources::Load<TestMesh>("Meshes/Nowhere"), nullptr);
    // Failures are not cached: each request runs the loader again and logs its own line.
    EXPECT_EQ(TestMesh::loads, 2);
    EXPECT_EQ(Resources::Load<NeverRegistered>("Meshes/Cube"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Text/nothing"), nullptr);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(log.Contains("[content] TestMesh 'Meshes/Nowhere' not found"));
    EXPECT_TRUE(log.Contains("[content] no loader for NeverRegistered assets (asked for 'Meshes/Cube')"));
    EXPECT_TRUE(log.Contains("[content] text asset 'Text/nothing' not found"));
    // The quiet form only fills the error.
    std::string error;
    EXPECT_EQ(Resources::Load<TestMesh>("../Scenes/Level", &error), nullptr);
    EXPECT_NE(error.find("not found"), std::string::npos);
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(ResourcesTest, ALoaderThatThrowsAnythingFailsThatLoadOnlyAndTheAssetLoadsLater) {
    // Not derived from std::exception, so a handler for that type alone would let it through.
    struct Thrown {};
    bool fail = true;
    Resources::RegisterLoader<TestMesh>([&fail](std::string_view path, std::string* error) {
        if (fail) throw Thrown{};
        return LoadTestMesh(path, error);
    });
    testsupport::LogCapture log;
    EXPECT_EQ(Resources::Load<TestMesh>("Meshes/Cube"), nullptr);
    EXPECT_TRUE(log.Contains("TestMesh 'Meshes/Cube' failed to load"));
    fail = false;
    auto cube = Resources::Load<TestMesh>("Meshes/Cube");
    ASSERT_NE(cube, nullptr) << "a throw must not leave the asset marked as loading";
    EXPECT_EQ(cube->shape, "cube");
    // The lambda refers to the local fail, so it must be replaced before this test returns.
    Resources::RegisterLoader<TestMesh>(&LoadTestMesh);
}

TEST_F(ResourcesTest, TextAssetsAndPrefabsComeFromTheSameCache) {
    auto greeting = Resources::Load<TextAsset>("Text/greeting");
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->text(), "hello\n");
    EXPECT_EQ(Resources::Load<TextAsset>("Text/greeting"), greeting);
    auto wheel = Resources::Load<Prefab>("Prefabs/Wheel");
    ASSERT_TRUE(wheel);
    EXPECT_EQ(Resources::LoadPrefab("Prefabs/Wheel"), wheel);
    EXPECT_EQ(wheel->path(), "Prefabs/Wheel");
}
