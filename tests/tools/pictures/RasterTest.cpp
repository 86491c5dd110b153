// The picture rasteriser: anti-aliased edges, straight alpha out, polygons of either winding,
// soft shadows that fade with distance.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/pictures/Raster.h"

namespace {

using gulpan_pictures::Canvas;
using gulpan_pictures::Color;
using gulpan_pictures::Vec;
namespace sdf = gulpan_pictures::sdf;

// Four bytes per pixel, row by row, red at 0 and alpha at 3: with width 32, (16, 16) starts at (16
// * 32 + 16) * 4 = 2112. The pointer looks into rgba, so the vector has to outlive it.
const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
}

TEST(Raster, ACircleIsOpaqueInsideClearOutsideAndSoftOnItsEdge) {
    Canvas c(32, 32);
    c.Fill(sdf::Circle({16, 16}, 10), Color::Hex(0xFF0000));
    const auto px = c.Rgba();
    EXPECT_EQ(Pixel(px, 32, 16, 16)[3], 255);
    EXPECT_EQ(Pixel(px, 32, 16, 16)[0], 255);
    EXPECT_EQ(Pixel(px, 32, 1, 1)[3], 0);
    int partial = 0;
    // Starting at 3 in steps of 4 visits just the alpha bytes; the condition adds 0 or 1.
    for (size_t i = 3; i < px.size(); i += 4) partial += px[i] > 0 && px[i] < 255;
    EXPECT_GT(partial, 20);
    // A pixel centre exactly on the edge is half covered.
    Canvas edge(4, 1);
    // Pixel centres sit at x + 0.5: pixel 2 lies right on 2.5, pixel 0 is 2 outside and pixel 3 is
    // 1 inside.
    edge.Fill(sdf::HalfPlaneRightOf(2.5f), Color::Hex(0xFFFFFF));
    const auto e = edge.Rgba();
    EXPECT_EQ(e[0 * 4 + 3], 0);
    EXPECT_NEAR(e[2 * 4 + 3], 128, 1);
    EXPECT_EQ(e[3 * 4 + 3], 255);
}

TEST(Raster, PaintingOverBlendsAndTheOutputIsStraightAlpha) {
    Canvas c(1, 1);
    c.Fill(sdf::Circle({0.5f, 0.5f}, 5), Color::Hex(0x336699, 0.5f));
    auto px = c.Rgba();
    EXPECT_NEAR(px[0], 0x33, 1);
    EXPECT_NEAR(px[1], 0x66, 1);
    EXPECT_NEAR(px[2], 0x99, 1);
    EXPECT_NEAR(px[3], 128, 1);
    // Half white over that: alpha 0.75, colour halfway between.
    c.Fill(sdf::Circle({0.5f, 0.5f}, 5), Color::Hex(0xFFFFFF, 0.5f));
    px = c.Rgba();
    EXPECT_NEAR(px[3], 191, 1);
    // White weighs 0.5 and the first colour 0.5 * 0.5 = 0.25; dividing by their sum undoes the
    // alpha, so red is (12.75 + 127.5) / 0.75 = 187.
    EXPECT_NEAR(px[0], (0x33 * 0.25 + 255 * 0.5) / 0.75, 1);
}

TEST(Raster, PolygonsAreInsideWhicheverWayTheyWind) {
    const std::vector<Vec> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<Vec> reversed(square.rbegin(), square.rend());
    for (const auto& points : {square, reversed}) {
        const auto shape = sdf::Polygon(points);
        // Distances are negative inside. (13, 14) is nearest to the corner (10, 10), 3 and 4 away
        // along the axes, hence 5.
        EXPECT_NEAR(shape({5, 5}), -5, 1e-4);
        EXPECT_NEAR(shape({13, 5}), 3, 1e-4);
        EXPECT_NEAR(shape({13, 14}), 5, 1e-4);
    }
    // A star's notch lies outside, its tip inside.
    const auto star = sdf::Star({50, 50}, 40, 15, 5);
    EXPECT_LT(star({50, 14}), 0);
    EXPECT_GT(star({50 + 30, 50 - 30}), 0);
}

TEST(Raster, ShapeOperationsCombineDistances) {
    const auto a = sdf::Circle({0, 0}, 10);
    const auto b = sdf::Circle({10, 0}, 10);
    // On the x axis a spans -10 to 10 and b 0 to 20, so 15 is in b alone, -5 in a alone and 5 in
    // both.
    EXPECT_LT(sdf::Union({a, b})({15, 0}), 0);
    EXPECT_GT(sdf::Intersect(a, b)({-5, 0}), 0);
    EXPECT_LT(sdf::Intersect(a, b)({5, 0}), 0);
    EXPECT_GT(sdf::Subtract(a, b)({5, 0}), 0);
    EXPECT_LT(sdf::Subtract(a, b)({-5, 0}), 0);
    EXPECT_LT(sdf::Grow(a, 3)({12, 0}), 0);
    EXPECT_NEAR(sdf::Moved(a, {5, 0})({5, 0}), -10, 1e-4);
    // A tall bar turned a quarter round lies flat.
    const auto bar = sdf::Rotated(sdf::RoundBox({0, 0}, {2, 10}, 0), {0, 0}, 3.14159265f / 2);
    EXPECT_LT(bar({8, 0}), 0);
    EXPECT_GT(bar({0, 8}), 0);
    // The ring reaches 2 to either side of radius 10, so its centre is 8 from the inner edge.
    EXPECT_NEAR(sdf::Ring({0, 0}, 10, 2)({0, 0}), 8, 1e-4);
    EXPECT_NEAR(sdf::Segment({0, 0}, {10, 0}, 1)({5, 4}), 3, 1e-4);
}

TEST(Raster, AShadowFadesWithDistanceFromItsShape) {
    Canvas c(64, 8);
    c.Shadow(sdf::HalfPlaneRightOf(32), {0, 0}, 8, Color::Hex(0x000000));
    const auto px = c.Rgba();
    const auto alpha = [&](int x) { return Pixel(px, 64, x, 4)[3]; };
    EXPECT_EQ(alpha(10), 0);
    EXPECT_EQ(alpha(50), 255);
    EXPECT_NEAR(alpha(32), 128, 16);
    // Alpha may not drop from 23 to 41, and a hard edge at 32 would fail the two checks below.
    for (int x = 23; x < 41; ++x) EXPECT_LE(alpha(x), alpha(x + 1)) << x;
    EXPECT_GT(alpha(28), 0);
    EXPECT_LT(alpha(36), 255);
}

}  // namespace
