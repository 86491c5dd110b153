#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "host/content/Resources.h"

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
    const Case cases[] = {
        {"Prefabs/Car", true},        {"Text/greeting", true}, {"Text/table", true},
        {"Text/greeting.txt", false}, {"Prefabs", false},      {"Prefabs/Nowhere", false},
        {"../Scenes/Level", false},   {"/etc/passwd", false},  {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::Exists(c.path), c.exists) << c.path;
}

TEST_F(ResourcesTest, ListGivesTheResourcesOfOneFolderSorted) {
    const std::vector<std::string> prefabs = {"Prefabs/Car", "Prefabs/Garage", "Prefabs/Probes",
                                              "Prefabs/Shapes", "Prefabs/Wheel"};
    EXPECT_EQ(Resources::List("Prefabs"), prefabs);
    EXPECT_EQ(Resources::List("Prefabs/"), prefabs);
    EXPECT_EQ(Resources::List("Text"), (std::vector<std::string>{"Text/greeting", "Text/table"}));
    EXPECT_TRUE(Resources::List("Nowhere").empty());
    EXPECT_TRUE(Resources::List("../Scenes").empty());
}
