// Writing glTF: the game's left-handed x is mirrored into glTF's right-handed space with the
// winding reversed, colours go from sRGB to linear, and oversized meshes are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/models/GltfRead.h"
#include "tools/models/GlbWriter.h"

namespace {

using gulpan_models::MeshData;
using gulpan_models_test::ReadGlb;
using gulpan_models_test::ReadModel;

MeshData OneTriangle() {
    // A triangle on the right (+x) facing up, counter-clockwise seen from above in game numbers.
    MeshData d;
    d.positions = {{1, 0, 0}, {2, 0, 1}, {2, 0, 0}};
    d.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    d.colors = {0xFF8000, 0xFF8000, 0xFF8000};
    d.indices = {0, 1, 2};
    d.min = {1, 0, 0};
    d.max = {2, 0, 1};
    return d;
}

TEST(GlbWriter, MirrorsXAndKeepsFacesCounterClockwiseFromOutside) {
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(gulpan_models::WriteGlb(OneTriangle(), "1001", bytes, error)) << error;
    ReadModel m;
    std::string why;
    ASSERT_TRUE(ReadGlb(bytes, m, why)) << why;
    ASSERT_EQ(m.positions.size(), 3u);
    EXPECT_FLOAT_EQ(m.positions[0][0], -1.0f);
    EXPECT_FLOAT_EQ(m.positions[1][0], -2.0f);
    EXPECT_FLOAT_EQ(m.positions[1][2], 1.0f);
    EXPECT_FLOAT_EQ(m.accessorMin[0], -2.0);
    EXPECT_FLOAT_EQ(m.accessorMax[0], -1.0);
    EXPECT_FLOAT_EQ(m.normals[0][1], 1.0f);
    // In glTF's numbers the triangle must still turn counter-clockwise around +y.
    const auto &a = m.positions[m.indices[0]], &b = m.positions[m.indices[1]], &c = m.positions[m.indices[2]];
    const float crossY = (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]);
    EXPECT_GT(crossY, 0.0f);
}

TEST(GlbWriter, StoresColoursLinearAndOpaque) {
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(gulpan_models::WriteGlb(OneTriangle(), "1001", bytes, error)) << error;
    ReadModel m;
    std::string why;
    ASSERT_TRUE(ReadGlb(bytes, m, why)) << why;
    EXPECT_EQ(m.colors[0][0], 65535);
    EXPECT_NEAR(m.colors[0][1] / 65535.0, 0.2158605, 1e-4);  // sRGB 0x80
    EXPECT_EQ(m.colors[0][2], 0);
    EXPECT_EQ(m.colors[0][3], 65535);
}

TEST(GlbWriter, RefusesMeshesThatSixteenBitIndicesCannotHold) {
    MeshData d = OneTriangle();
    while (d.positions.size() <= 65535) {
        d.positions.push_back({0, 0, 0});
        d.normals.push_back({0, 1, 0});
        d.colors.push_back(0);
    }
    std::vector<unsigned char> bytes;
    std::string error;
    EXPECT_FALSE(gulpan_models::WriteGlb(d, "big", bytes, error));
    EXPECT_NE(error.find("16-bit"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
