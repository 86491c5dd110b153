// The table rows the map tool works from: what it reads of each, what it refuses, and the
// badge a player level shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/maps/MapTables.h"

namespace {

using namespace gulpan_maps;

const std::string kScenesHead =
    "ID,Scene,Name,EnName,Price,Level,Des,Theme,Boundary,FogColor,BgColor,Seed,Unlock,Ground\n"
    "a,b,c,d,e,f,g,h,i,j,k,l,m,n\n";

TEST(MapTables, AScenesRowGivesThemeBoundarySeedAndGroundPosition) {
    std::vector<MapRow> rows;
    std::string error;
    // The rows cover three ways to write a boundary: one number for both halves, two joined by x,
    // and r with a number. The first row ends in a carriage return and line feed, which must not
    // spoil its last field, the ground position.
    ASSERT_TRUE(ParseScenes(kScenesHead + "0,City,x,City,0,1,d,city,124.5,bde4f4,6fb7e0,1001,0,0.0|-12.0\r\n"
                                          "4,Christmas,x,X,1,9,d,christmas,120x165,a,b,1005,5,2.5|-18\n"
                                          "1,Haidao,x,X,1,3,d,island,r206,a,b,7,3,0|0\n",
                            rows, error))
        << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(rows[0].scene, "City");
    EXPECT_EQ(rows[0].theme, "city");
    EXPECT_DOUBLE_EQ(rows[0].halfX, 124.5);
    EXPECT_DOUBLE_EQ(rows[0].halfZ, 124.5);
    EXPECT_EQ(rows[0].seed, 1001u);
    EXPECT_DOUBLE_EQ(rows[0].groundX, 0);
    EXPECT_DOUBLE_EQ(rows[0].groundZ, -12);
    EXPECT_DOUBLE_EQ(rows[1].halfX, 120);
    EXPECT_DOUBLE_EQ(rows[1].halfZ, 165);
    EXPECT_DOUBLE_EQ(rows[1].groundX, 2.5);
    // The r form is kept as text and leaves halfX at 0, so code that uses the halves has to look
    // at the boundary too.
    EXPECT_EQ(rows[2].boundary, "r206");
    EXPECT_DOUBLE_EQ(rows[2].halfX, 0);
}

TEST(MapTables, ScenesRowsTheToolCannotWorkFromAreRefusedWithTheirLine) {
    struct Case {
        const char* row;
        const char* why;
    };
    // Each row has one thing wrong. The first has 13 fields where the head has 14. nan and inf are
    // here because the usual C and C++ number parsers accept them, and 99999999999 is above the
    // 32-bit maximum of 4294967295.
    const Case cases[] = {
        {"0,City,x,x,0,1,d,city,124.5,a,b,1001,0", "too few fields"},
        {"x,City,x,x,0,1,d,city,124.5,a,b,1001,0,0|0", "map id"},
        {"0,../City,x,x,0,1,d,city,124.5,a,b,1001,0,0|0", "plain file name"},
        {"0,City,x,x,0,1,d,city,nan,a,b,1001,0,0|0", "boundary"},
        {"0,City,x,x,0,1,d,city,5,a,b,1001,0,0|0", "boundary"},
        {"0,City,x,x,0,1,d,city,124.5,a,b,-3,0,0|0", "seed"},
        {"0,City,x,x,0,1,d,city,124.5,a,b,99999999999,0,0|0", "seed"},
        {"0,City,x,x,0,1,d,city,124.5,a,b,1001,0,0", "ground position"},
        {"0,City,x,x,0,1,d,city,124.5,a,b,1001,0,0|inf", "ground position"},
    };
    for (const Case& c : cases) {
        // Starts with one default row, so a size of 1 afterwards shows that the refused table
        // neither cleared the list nor added to it.
        std::vector<MapRow> rows{MapRow{}};
        std::string error;
        EXPECT_FALSE(ParseScenes(kScenesHead + c.row + "\n", rows, error)) << c.row;
        EXPECT_NE(error.find("scenes line 3"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.row << ": " << error;
        EXPECT_EQ(rows.size(), 1u) << "a refused table leaves the rows alone";
    }
    std::vector<MapRow> rows;
    std::string error;
    EXPECT_FALSE(ParseScenes(
        kScenesHead + "0,A,x,x,0,1,d,city,124.5,a,b,1,0,0|0\n0,B,x,x,0,1,d,city,124.5,a,b,1,0,0|0\n", rows,
        error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

TEST(MapTables, ScoreRowsGiveScoreAndMaps) {
    const std::string head = "ID,Name,Des,Score,Radius,Height,Maps\na,b,c,d,e,f,g\n";
    std::vector<ScoreRow> rows;
    std::string error;
    ASSERT_TRUE(ParseScores(head + "1001,a,b,1,0.3,0.8,0|1|5\n8101,a,b,2,0.6,5.0,1\n", rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "1001");
    // The maps cell is split at each bar, so 0|1|5 becomes three numbers.
    EXPECT_EQ(rows[0].maps, (std::vector<int>{0, 1, 5}));
    EXPECT_EQ(rows[1].score, 2);
    // In order: a code of three digits, a score that isn't a number, an empty entry between two
    // bars, and no maps at all.
    for (const char* bad :
         {"100,a,b,1,1,1,0", "1001,a,b,x,1,1,0", "1001,a,b,1,1,1,0||1", "1001,a,b,1,1,1,"}) {
        EXPECT_FALSE(ParseScores(head + bad + "\n", rows, error)) << bad;
    }
    // Each row is valid by itself; the repeated code is what gets the table refused.
    EXPECT_FALSE(ParseScores(head + "1001,a,b,1,1,1,0\n1001,a,b,1,1,1,0\n", rows, error));
}

TEST(MapTables, SkinRowsGiveColourHoleDecorationAndGrade) {
    const std::string head =
        "ID,Name,Color,Des,EnName,Trail,Hole,Picture,Decoration,Grade\na,b,c,d,e,f,g,h,i,j\n";
    std::vector<SkinRow> rows;
    std::string error;
    ASSERT_TRUE(ParseSkins(
        head + "0,a,3fa9f5,d,Sky,0,Hole_0,0,Skin_0,1\n7,a,FFD700,d,X,1,Hole_1,7,Skin_7,4\n", rows, error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, 7);
    // Hex digits are accepted in either case and kept as written.
    EXPECT_EQ(rows[1].color, "FFD700");
    EXPECT_EQ(rows[1].hole, "Hole_1");
    EXPECT_EQ(rows[1].decoration, "Skin_7");
    EXPECT_EQ(rows[1].grade, 4);
    // In order: a colour of five digits, a digit that isn't hex, a path in the hole name, a slash
    // in the decoration name, and a grade of 0.
    for (const char* bad : {"0,a,3fa9f,d,S,0,Hole_0,0,Skin_0,1", "0,a,3fa9fg,d,S,0,Hole_0,0,Skin_0,1",
                            "0,a,3fa9f5,d,S,0,../Hole,0,Skin_0,1", "0,a,3fa9f5,d,S,0,Hole_0,0,Skin/0,1",
                            "0,a,3fa9f5,d,S,0,Hole_0,0,Skin_0,0"}) {
        EXPECT_FALSE(ParseSkins(head + bad + "\n", rows, error)) << bad;
    }
    // Two skins naming one decoration file would overwrite each other.
    EXPECT_FALSE(ParseSkins(head + "0,a,3fa9f5,d,S,0,Hole_0,0,Skin_0,1\n1,a,3fa9f5,d,S,0,Hole_0,0,Skin_0,1\n",
                            rows, error));
}

TEST(MapTables, TheBadgeCountsThreeStarsToATierBelowLevelSevenAndFiveFromThere) {
    struct Case {
        int level, tier, stars;
    };
    // The cases sit on both sides of each tier's edge. Level 6 is (6-1)/3+1 = tier 2 with
    // (6-1)%3+1 = 3 stars. Level 17 is (17-7)/5+3 = tier 5 with (17-7)%5+1 = 1 star.
    const Case cases[] = {{1, 1, 1},  {3, 1, 3},  {4, 2, 1},  {6, 2, 3},  {7, 3, 1},
                          {11, 3, 5}, {12, 4, 1}, {16, 4, 5}, {17, 5, 1}, {21, 5, 5}};
    for (const Case& c : cases) {
        const Badge b = BadgeOf(c.level);
        EXPECT_EQ(b.tier, c.tier) << "level " << c.level;
        EXPECT_EQ(b.stars, c.stars) << "level " << c.level;
    }
    // Levels start at 1, so level 0 gets tier 0 and not the first badge.
    EXPECT_EQ(BadgeOf(0).tier, 0);
}

}  // namespace
