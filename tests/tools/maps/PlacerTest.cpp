// Footprints of turned boxes and the placer that keeps them apart, inside the map and off the
// spots kept clear.
#include <gtest/gtest.h>

#include "tools/maps/Placer.h"

namespace {

using namespace gulpan_maps;

// A long box whose centre sits off its origin: 2 wide (x), 6 long (z), centre 1 ahead.
const Box kLong{0, 1, 1, 2, 2, 6};

TEST(Placer, AQuarterTurnTakesTheFrontFromPlusZToPlusX) {
    struct Case {
        int quarter;
        Rect expected;
    };
    const Case cases[] = {
        {0, {9, 18, 11, 24}},  // front to +z: centre at (10, 21)
        {1, {8, 19, 14, 21}},  // front to +x: centre at (11, 20)
        {2, {9, 16, 11, 22}},  // front to -z
        {3, {6, 19, 12, 21}},  // front to -x
        {5, {8, 19, 14, 21}},  // turns wrap
        {-1, {6, 19, 12, 21}},
    };
    for (const Case& c : cases) {
        const Rect r = Footprint(kLong, 10, 20, c.quarter);
        EXPECT_DOUBLE_EQ(r.x0, c.expected.x0) << c.quarter;
        EXPECT_DOUBLE_EQ(r.z0, c.expected.z0) << c.quarter;
        EXPECT_DOUBLE_EQ(r.x1, c.expected.x1) << c.quarter;
        EXPECT_DOUBLE_EQ(r.z1, c.expected.z1) << c.quarter;
    }
    EXPECT_EQ(QuarterFacing(0, 1), 0);
    EXPECT_EQ(QuarterFacing(1, 0), 1);
    EXPECT_EQ(QuarterFacing(0, -1), 2);
    EXPECT_EQ(QuarterFacing(-1, 0), 3);
}

TEST(Placer, KeepsFootprintsApartByTheGapInsideTheLimitAndOffClearSpots) {
    Placer placer(50);
    const Box unit{0, 0.5, 0, 2, 1, 2};
    ASSERT_TRUE(placer.Place("1001", unit, 0, 0, 0, 0.5));
    EXPECT_FALSE(placer.Place("1001", unit, 1.5, 0, 0, 0.5)) << "overlapping";
    EXPECT_FALSE(placer.Place("1001", unit, 2.4, 0, 0, 0.5)) << "closer than the gap";
    EXPECT_TRUE(placer.Place("1001", unit, 2.6, 0, 0, 0.5));
    // A neighbour that ends just across a cell line of the placer's grid is still found.
    ASSERT_TRUE(placer.Place("1001", kLong, 11.9, 10, 1, 0.5));  // x 9.9 to 15.9
    EXPECT_FALSE(placer.Place("1001", unit, 17.2, 10, 0, 0.5));
    EXPECT_TRUE(placer.Place("1001", unit, 17.5, 10, 0, 0.5));
    EXPECT_FALSE(placer.Place("1001", unit, 49.5, 0, 0, 0)) << "past the limit";
    EXPECT_TRUE(placer.Place("1001", unit, 49, 0, 0, 0));
    placer.KeepClearCircle(20, 20, 3);
    EXPECT_FALSE(placer.Place("1001", unit, 22.5, 20, 0, 0)) << "a corner inside the clear circle";
    EXPECT_TRUE(placer.Place("1001", unit, 24.2, 20, 0, 0));
    placer.KeepClearRect({-30, -30, -20, -20});
    EXPECT_FALSE(placer.Place("1001", unit, -19.5, -25, 0, 0));
    ASSERT_EQ(placer.placements().size(), 6u);
    EXPECT_EQ(placer.footprints().size(), 6u);
    // What is placed is what is written: positions rounded to 1/1000.
    ASSERT_TRUE(placer.Place("2001", unit, 10.00049, 30, 3, 0));
    EXPECT_DOUBLE_EQ(placer.placements().back().x, 10.0);
    EXPECT_EQ(placer.placements().back().quarter, 3);
}

}  // namespace
