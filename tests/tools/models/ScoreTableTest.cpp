// Reading the score table's kind codes and sizes: rows the models cannot be built to are refused
// with the line, never half-read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/models/ScoreTable.h"

namespace {

using gulpan_models::KindRow;
using gulpan_models::ParseScoreTable;

const std::string kHeader = "ID,Name,Des,Score,Radius,Height,Maps\n编号,名称,描述,分数,半径,高度,出现地图\n";

TEST(ScoreTable, ReadsCodeNameRadiusAndHeightOfEveryRow) {
    std::vector<KindRow> rows;
    std::string error;
    // The first row ends in CRLF and the second in LF, so both line endings have to be accepted in
    // one table.
    ASSERT_TRUE(
        ParseScoreTable(kHeader + "1001,路锥,d,1,0.3,0.8,0\r\n6006,塔,d,480,12.0,60.0,0\n", rows, error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code, "1001");
    EXPECT_EQ(rows[0].name, "路锥");
    EXPECT_FLOAT_EQ(rows[0].radius, 0.3f);
    EXPECT_FLOAT_EQ(rows[0].height, 0.8f);
    EXPECT_EQ(rows[1].code, "6006");
    EXPECT_FLOAT_EQ(rows[1].height, 60.0f);
}

// Height stands before Radius here and there is no Name column, so fixed positions would swap the
// sizes, and a table without names still has to load.
TEST(ScoreTable, FindsTheSizeColumnsByName) {
    std::vector<KindRow> rows;
    std::string error;
    ASSERT_TRUE(ParseScoreTable("ID,Height,Radius\nx,y,z\n2001,0.9,0.45\n", rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FLOAT_EQ(rows[0].radius, 0.45f);
    EXPECT_FLOAT_EQ(rows[0].height, 0.9f);
}

TEST(ScoreTable, RefusesRowsThatNoModelCanBeBuiltTo) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each text has a single defect. The missing height has five fields where Height is the sixth;
    // 0.3m starts with a valid number, so the whole field must be consumed; nan fails every
    // ordinary comparison, so a plain test for being too small or too large would let it through.
    const std::vector<Case> cases{
        {"no size columns", "ID,Name\nx,y\n1001,a\n", "no Radius or Height"},
        {"three-digit code", kHeader + "100,a,d,1,0.3,0.8,0\n", "not a kind code"},
        {"code that is not swallowable", kHeader + "7001,a,d,1,0.3,0.8,0\n", "not a kind code"},
        {"letters in the code", kHeader + "10a1,a,d,1,0.3,0.8,0\n", "not a kind code"},
        {"duplicate code", kHeader + "1001,a,d,1,0.3,0.8,0\n1001,b,d,1,0.3,0.8,0\n", "appears twice"},
        {"missing height", kHeader + "1001,a,d,1,0.3\n", "too few fields"},
        {"empty radius", kHeader + "1001,a,d,1,,0.8,0\n", "Radius and Height"},
        {"not a number", kHeader + "1001,a,d,1,wide,0.8,0\n", "Radius and Height"},
        {"trailing text", kHeader + "1001,a,d,1,0.3m,0.8,0\n", "Radius and Height"},
        {"negative", kHeader + "1001,a,d,1,-0.3,0.8,0\n", "Radius and Height"},
        {"zero", kHeader + "1001,a,d,1,0.3,0,0\n", "Radius and Height"},
        {"nan", kHeader + "1001,a,d,1,nan,0.8,0\n", "Radius and Height"},
        {"infinite", kHeader + "1001,a,d,1,0.3,inf,0\n", "Radius and Height"},
        {"huge", kHeader + "1001,a,d,1,0.3,1e9,0\n", "Radius and Height"},
        {"no header", "", "no header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row put in beforehand shows whether a refused table cleared or extended the caller's
        // list. The parser may hand over its rows only once the whole text has passed.
        std::vector<KindRow> rows{KindRow{"9999", "kept", 1, 1}};
        std::string error;
        EXPECT_FALSE(ParseScoreTable(c.text, rows, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        ASSERT_EQ(rows.size(), 1u) << "a refused table must leave the rows alone";
        EXPECT_EQ(rows[0].name, "kept");
    }
}

TEST(ScoreTable, NamesTheLineOfABadRow) {
    std::vector<KindRow> rows;
    std::string error;
    EXPECT_FALSE(ParseScoreTable(kHeader + "1001,a,d,1,0.3,0.8,0\n1002,b,d,1,x,0.9,0\n", rows, error));
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

}  // namespace
