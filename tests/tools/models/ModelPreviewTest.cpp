// The contact sheet: one tile per model on a pavement background, the model lit by the sun.
#include <gtest/gtest.h>

#include "tools/models/Mesh.h"
#include "tools/models/ModelPreview.h"

namespace {

using gulpan_models::Mesh;

TEST(ModelPreview, DrawsEachModelLitInTheMiddleOfItsTile) {
    Mesh red;
    red.Box({-1, 0, -1}, {1, 2, 1}, 0xFF0000);
    Mesh blue;
    blue.Box({-1, 0, -1}, {1, 2, 1}, 0x0000FF);
    const auto img = gulpan_models::DrawPreview({red.Finish(1, 2), blue.Finish(1, 2)}, 64, 2);
    ASSERT_EQ(img.width, 128);
    ASSERT_EQ(img.height, 64);
    auto pixel = [&](int x, int y) { return &img.rgb[(std::size_t(y) * 128 + std::size_t(x)) * 3]; };
    // Tile centres show the models, shaded but keeping their hue.
    EXPECT_GT(pixel(32, 32)[0], 120);
    EXPECT_EQ(pixel(32, 32)[2], 0);
    EXPECT_GT(pixel(96, 32)[2], 120);
    EXPECT_EQ(pixel(96, 32)[0], 0);
    // Corners show the pavement.
    EXPECT_EQ(pixel(0, 0)[0], pixel(0, 0)[2] + 10);
    EXPECT_GT(pixel(127, 63)[1], 200);
}

}  // namespace
