// Which builder makes which kind: every kind of the table has one, and a new row without a
// model stops the tool with the code and the name instead of writing a stand-in.
#include <gtest/gtest.h>

#include <string>

#include "tools/models/ModelCatalog.h"

namespace {

using gulpan_models::KindRow;
using gulpan_models::MeshData;

TEST(ModelCatalog, AKindWithoutABuilderIsRefusedByCodeAndName) {
    MeshData out;
    std::string error;
    EXPECT_FALSE(gulpan_models::BuildModel(KindRow{"1999", "新道具", 0.5f, 1.0f}, out, error));
    EXPECT_NE(error.find("1999"), std::string::npos) << error;
    EXPECT_NE(error.find("新道具"), std::string::npos) << error;
    EXPECT_TRUE(out.positions.empty());
}

TEST(ModelCatalog, AModelFollowsItsRowsSize) {
    // The same kind built to two sizes: the bounds follow the row, not the builder.
    for (const auto& [r, h] : {std::pair{0.3f, 1.8f}, std::pair{0.6f, 3.0f}}) {
        MeshData out;
        std::string error;
        ASSERT_TRUE(gulpan_models::BuildModel(KindRow{"1005", "man", r, h}, out, error)) << error;
        EXPECT_NEAR(out.max.x - out.min.x, 2 * r, 1e-3f);
        EXPECT_NEAR(out.max.y, h, 1e-3f);
        EXPECT_NEAR(out.min.y, 0.0f, 1e-3f);
    }
}

TEST(ModelCatalog, SeedsDifferByKindAndNeverChangeBetweenRuns) {
    EXPECT_NE(gulpan_models::SeedOf("1005"), gulpan_models::SeedOf("1006"));
    EXPECT_EQ(gulpan_models::SeedOf("1005"), gulpan_models::SeedOf("1005"));
}

}  // namespace
