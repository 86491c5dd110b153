/*
 * Feeds short texts and fixture assets to the table reader and compares the resulting rows, their
 * order and their exact bytes. Parsing skips two header lines and blank lines, keys a row by its
 * first field and keeps the first of repeated keys. Fields are passed on untouched, so spaces,
 * quotes and carriage returns reach the callers.
 */
#include "game/match/CSVHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/content/Resources.h"
#include "support/LogCapture.h"
#include "tests/game/match/MatchTestSupport.h"

namespace {
using Gulpan::CSVHelper;
using Gulpan::CsvTable;
using Rows = std::vector<std::vector<std::string>>;

// Copies the rows out in iteration order, so a comparison also catches a wrong order that lookups
// by key would hide.
Rows RowsOf(const CsvTable& table) {
    return Rows(table.begin(), table.end());
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ParseCase {
    const char* name;
    std::string text;
    Rows rows;
};

class CsvParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParseCases, ParsesTheTextIntoRowsInFileOrder) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(RowsOf(CSVHelper::Parse(c.text)), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CsvParseCases,
    ::testing::Values(
        ParseCase{"OnlyTheTwoHeaderLines", "ID,Name\nint,string\n", {}},
        ParseCase{"HeadersWithoutFinalLineBreak", "ID,Name\nint,string", {}}, ParseCase{"EmptyText", "", {}},
        ParseCase{"BlankLinesAreSkipped", "ID,Name\nint,string\n\n1,a\n\n\n2,b\n", {{"1", "a"}, {"2", "b"}}},
        ParseCase{"ALineOfSpacesIsARowKeyedBySpaces", "h\nh\n   \n1,a\n", {{"   "}, {"1", "a"}}},
        ParseCase{
            "TheFirstRowOfARepeatedKeyWins", "h\nh\n7,first\n7,second\n8,x\n", {{"7", "first"}, {"8", "x"}}},
        ParseCase{
            "FieldsAreNeitherTrimmedNorUnquoted", "h\nh\n1, a ,\"b\",,\n", {{"1", " a ", "\"b\"", "", ""}}},
        ParseCase{"ACarriageReturnStaysOnTheLastField", "h\r\nh\r\n1,a\r\n", {{"1", "a\r"}}},
        ParseCase{"TheLastLineNeedsNoLineBreak", "h\nh\n1,a\n2,b", {{"1", "a"}, {"2", "b"}}},
        ParseCase{"AnEmptyKeyIsAKeyLikeAnyOther", "h\nh\n,a\n,b\n", {{"", "a"}}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CsvTable, FindsRowsByKeyAndReportsMissingOnes) {
    // Keys are text and rows keep file order, so 10 may stand before 2.
    CsvTable table = CSVHelper::Parse("h\nh\n10,ten\n2,two\n");
    ASSERT_TRUE(table.ContainsKey("10"));
    EXPECT_EQ(table.At("2")[1], "two");
    // Find answers a missing key with null while At throws, so callers choose whether a gap is an
    // error.
    EXPECT_EQ(table.Find("3"), nullptr);
    EXPECT_THROW(table.At("3"), std::out_of_range);
    EXPECT_EQ(table.Count(), 2);
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_FALSE(table.ContainsKey("10"));
}

TEST(CsvRead, ReadsATextAssetAndKeepsItsCarriageReturns) {
    host::Resources::SetContentRoot(matchtest::FixtureContent());
    CsvTable table = CSVHelper::Read("Excel/crlf");
    // The carriage return clings to the last field of a row; earlier fields are unaffected.
    EXPECT_EQ(RowsOf(table), (Rows{{"1", "one", "10\r"}, {"2", "two", "20\r"}}));
}

TEST(CsvRead, AMissingAssetThrowsNamingItsPath) {
    testsupport::LogCapture log;
    host::Resources::SetContentRoot(matchtest::FixtureContent());
    try {
        CSVHelper::Read("Excel/noSuchTable");
        FAIL() << "a missing table must stop the caller";
    } catch (const std::runtime_error& e) {
        // The message has to name the asset, since that is what tells which table is missing.
        EXPECT_NE(std::string(e.what()).find("Excel/noSuchTable"), std::string::npos) << e.what();
    }
}

}  // namespace
