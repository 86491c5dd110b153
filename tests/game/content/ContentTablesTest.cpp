// The shipped tables and lists, checked for what the game code relies on: keys walked
// without gaps, numbers where numbers are parsed, rows the screens look up, and every
// text id in all three languages. Relies on CSVHelper, ConfigMgr and the content folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/match/CSVHelper.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/content/Resources.h"

namespace {

namespace fs = std::filesystem;
using Gulpan::ConfigMgr;
using Gulpan::CsvTable;
using Gulpan::LanguageType;
using Gulpan::MultiLanguageMgr;
using Row = CsvTable::Row;

const fs::path kContent = fs::path(GULPAN_CONTENT_DIR);
const fs::path kResources = kContent / "Resources";
// This is the parent of the content folder as long as GULPAN_CONTENT_DIR has no slash at its end;
// with one, parent_path would give the content folder itself.
const fs::path kRepoRoot = kContent.parent_path();

// Binary mode keeps carriage returns, which the callers look for. A file that cannot be opened
// records a failure and gives an empty text, so the calling test goes on unless it asserts.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TableText(const std::string& name) {
    return ReadFile(kResources / "Excel" / (name + ".csv"));
}
CsvTable LoadTable(const std::string& name) {
    return Gulpan::CSVHelper::Parse(TableText(name));
}

// Empty pieces are kept: "a,,b" gives three pieces, "a," gives "a" and an empty one, and an empty
// text gives one empty piece. The result therefore has at least one element, and callers may use
// the first or drop the last without asking.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// Strict parsers: the game parses whole fields, so a stray blank or unit is a fault.
std::optional<long> ParseInt(const std::string& text) {
    // strtol skips leading blanks by itself, so they have to be refused first. The cast matters
    // because isspace is undefined for negative values, which the bytes of Chinese text can be as
    // plain char.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Parsing stops at the first character that does not belong to the number, so "12m", "12 " and
    // "abc" all leave something behind and are refused.
    if (*end != '\0') return std::nullopt;
    return value;
}

std::optional<double> ParseFloat(const std::string& text) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf" and turns too large a number into infinity; none of these
    // is a usable table value.
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Six digits without a leading '#'; a colour with an alpha pair has eight and fails.
bool IsHexColour(const std::string& text) {
    return text.size() == 6 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Dots, slashes and blanks are refused, so a name with a path or a file extension fails.
bool IsResourceName(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// An empty text counts as blank, since all_of holds for an empty range.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Tabs, line breaks and every byte of a multi-byte UTF-8 character fall outside the range. An
// empty text passes.
bool IsPrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// One such byte is enough, so a text that mixes Chinese with digits or Latin letters passes.
bool HasNonAscii(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c >= 0x80; });
}

// The keys of a table in file order.
std::vector<std::string> Keys(const CsvTable& table) {
    std::vector<std::string> keys;
    for (const Row& row : table) keys.push_back(row[0]);
    return keys;
}

// Both ends are included. Comparing this list with Keys checks count, order and gaps in one step.
std::vector<std::string> NumberedKeys(int first, int last) {
    std::vector<std::string> keys;
    for (int i = first; i <= last; ++i) keys.push_back(std::to_string(i));
    return keys;
}

// Columns count from 0, the key. A short row or a bad field records a failure and yields 0, so the
// calling loop still gets to the rows after it.
long IntField(const Row& row, size_t column) {
    std::optional<long> value = column < row.size() ? ParseInt(row[column]) : std::nullopt;
    EXPECT_TRUE(value.has_value()) << "row " << row[0] << " column " << column << " is not an integer";
    return value.value_or(0);
}

double FloatField(const Row& row, size_t column) {
    std::optional<double> value = column < row.size() ? ParseFloat(row[column]) : std::nullopt;
    EXPECT_TRUE(value.has_value()) << "row " << row[0] << " column " << column << " is not a number";
    return value.value_or(0.0);
}

// Literal text ids in code: GetText(20003) counts, GetText(10500 + mode) does not (its
// ids are covered by the ranges below).
std::set<int> LiteralTextIds(const std::string& source) {
    // The closing bracket must follow the digits, which is what turns away a sum such as 10500 +
    // mode. The pattern is static because building a regex is slow and this runs for every source
    // file.
    static const std::regex call(R"(GetText\s*\(\s*([0-9]+)\s*\))");
    std::set<int> ids;
    for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it)
        ids.insert(std::stoi((*it)[1].str()));
    return ids;
}

// Text ids that screen layouts give their language labels: the "key" that follows a
// "UiLanguage" mention before its object closes. Plain searching keeps big scenes cheap.
std::set<int> LayoutTextIds(const std::string& layout) {
    static const std::regex key(R"("key"\s*:\s*([0-9]+))");
    std::set<int> ids;
    // The quote in the search text makes the name end there, so a longer type name that merely
    // begins this way is not taken for a label.
    for (size_t at = layout.find("UiLanguage\""); at != std::string::npos;
         at = layout.find("UiLanguage\"", at + 1)) {
        // The first closing brace ends the label's fields. Without this cut, a label that has no
        // key of its own would pick up the key of the next component.
        const size_t close = layout.find('}', at);
        const std::string component =
            layout.substr(at, close == std::string::npos ? std::string::npos : close - at);
        std::smatch match;
        if (std::regex_search(component, match, key)) ids.insert(std::stoi(match[1].str()));
    }
    return ids;
}

// One use of an id; the file is kept so that a missing text can be traced to the place that asks
// for it.
struct TextIdUse {
    int id;
    std::string where;
};

// Walks the folder and its subfolders and gives each file with a listed extension to the scan
// function. Extensions are compared with their dot. An id appears once per file, because the scan
// returns a set, but again for every further file that uses it.
std::vector<TextIdUse> ScanTextIds(const fs::path& root, const std::vector<std::string>& extensions,
                                   std::set<int> (*scan)(const std::string&)) {
    std::vector<TextIdUse> uses;
    // A folder that does not exist counts as having no uses, since the directory iterator would
    // throw on it.
    if (!fs::exists(root)) return uses;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        for (int id : scan(ReadFile(entry.path())))
            uses.push_back({id, fs::relative(entry.path(), kRepoRoot).string()});
    }
    return uses;
}

// --- every table file ---------------------------------------------------------------

struct TableShape {
    const char* name;
    size_t columns;
};

// Column counts include the key. A table that gains a column needs its number changed here, or all
// of its lines fail.
const TableShape kTables[] = {
    {"score", 7},
    {"holeLevel", 4},
    {"exp", 6},
    {"camera", 5},
    {"classicRobot", 4},
    {"skin", 10},
    {"Reward_Classic", 3},
    {"Reward_Survival", 3},
    {"Reward_Person", 3},
    {"loadingTips", 4},
    {"scenes", 14},
    {"event", 3},
    {"ai", 12},
    {"TableRW", 9},
    {"language", 4},
};

TEST(ContentTableFiles, HaveTwoHeaderLinesThenOneFullRowPerLine) {
    for (const TableShape& shape : kTables) {
        SCOPED_TRACE(shape.name);
        const std::string text = TableText(shape.name);
        // The check of the last character below needs a text that is not empty.
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.find('\r'), std::string::npos) << "carriage return in the file";
        EXPECT_EQ(text.back(), '\n') << "the last row must end with a line break";

        std::vector<std::string> lines = Split(text, '\n');
        lines.pop_back();  // the empty piece after the final line break
        ASSERT_GE(lines.size(), 3u) << "two header lines and at least one row";
        size_t rows = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].empty()) << "blank line " << i;
            // This splits at every comma and knows no quoting, so a comma inside a text shows up
            // as one column too many.
            std::vector<std::string> fields = Split(lines[i], ',');
            EXPECT_EQ(fields.size(), shape.columns) << "line " << i << ": " << lines[i];
            EXPECT_FALSE(IsBlank(fields[0])) << "line " << i << " has no key";
            if (i >= 2) ++rows;
        }
        // A repeated key would silently lose its row.
        EXPECT_EQ(static_cast<size_t>(LoadTable(shape.name).Count()), rows) << "repeated keys";
    }
}

// --- score ----------------------------------------------------------------------------

// The kind codes the hole's swallow counters name.
const char* const kPeopleCodes[] = {"1005", "1006", "1007", "1008", "1009"};
const char* const kCarCodes[] = {"2013", "3004", "3005", "3006", "3007"};
const char* const kBuildingCodes[] = {"3011", "3012", "3013", "3014", "3015", "3017", "4002", "4003",
                                      "4004", "4005", "4006", "4007", "4009", "5001", "5002", "5003",
                                      "5004", "5005", "6001", "6002", "6003", "6004", "6005", "6006"};

// The radii in file order, so index 0 belongs to level 1. The level table's own test demands that
// they never fall, which is why callers may take the last one as the largest.
std::vector<long> HoleRadii() {
    std::vector<long> radii;
    for (const Row& row : LoadTable("holeLevel")) radii.push_back(IntField(row, 2));
    return radii;
}

TEST(ContentScoreTable, HasARowForEveryKindTheSwallowCountersName) {
    const CsvTable score = LoadTable("score");
    for (const char* code : kPeopleCodes) EXPECT_NE(score.Find(code), nullptr) << code;
    for (const char* code : kCarCodes) EXPECT_NE(score.Find(code), nullptr) << code;
    for (const char* code : kBuildingCodes) EXPECT_NE(score.Find(code), nullptr) << code;
}

TEST(ContentScoreTable, EveryKindIsABuildingCodeWithAScoreAndASizeAHoleCanTake) {
    const std::vector<long> radii = HoleRadii();
    ASSERT_FALSE(radii.empty());
    const long biggestHole = radii.back();
    for (const Row& row : LoadTable("score")) {
        SCOPED_TRACE(row[0]);
        const std::string& code = row[0];
        // Scene set-up turns only names starting with these digits into swallowable objects.
        EXPECT_EQ(code.size(), 4u);
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); }));
        // These are the digits allowed at the front; 0, 7 and 9 are not among them.
        EXPECT_NE(std::string("1234568").find(code.front()), std::string::npos);
        EXPECT_GT(IntField(row, 3), 0);
        const double radius = FloatField(row, 4);
        EXPECT_GT(radius, 0.0);
        // The object's full width is compared with the hole's radius column: an object with 1.5 in
        // column 4 needs a hole of at least 3.
        EXPECT_LE(2 * radius, biggestHole) << "no hole is ever wide enough";
        EXPECT_GT(FloatField(row, 5), 0.0);
        // A list such as "0|3|5" names maps by their keys in the scenes table. An empty list gives
        // one empty piece, which does not parse and so fails.
        for (const std::string& map : Split(row[6], '|')) {
            std::optional<long> id = ParseInt(map);
            EXPECT_TRUE(id && *id >= 0 && *id <= 5) << "map list " << row[6];
        }
    }
}

TEST(ContentScoreTable, BiggerBuildingsAndCarsNeverPayLessThanSmallerOnes) {
    const CsvTable score = LoadTable("score");
    // Each pair comes up in both orders, so comparing in one direction is enough. Objects of equal
    // size may have different scores. The lambda returns nothing, as ASSERT_TRUE requires, and a
    // failed assertion leaves only the lambda, so the other family is still checked.
    auto checkFamily = [&](std::vector<std::string> codes) {
        for (const std::string& a : codes) {
            for (const std::string& b : codes) {
                const Row* small = score.Find(a);
                const Row* big = score.Find(b);
                ASSERT_TRUE(small && big);
                if (FloatField(*small, 4) < FloatField(*big, 4)) {
                    EXPECT_LE(IntField(*small, 3), IntField(*big, 3)) << a << " pays more than " << b;
                }
            }
        }
    };
    checkFamily(std::vector<std::string>(std::begin(kBuildingCodes), std::end(kBuildingCodes)));
    checkFamily(std::vector<std::string>(std::begin(kCarCodes), std::end(kCarCodes)));
}

TEST(ContentScoreTable, EveryLevelUpLetsTheHoleTakeSomethingNew) {
    const std::vector<long> radii = HoleRadii();
    const CsvTable score = LoadTable("score");
    for (size_t level = 1; level < radii.size(); ++level) {
        const bool opensSomething = std::any_of(score.begin(), score.end(), [&](const Row& row) {
            const double width = 2 * FloatField(row, 4);
            // The lower bound is left out and the upper one included: between radii 2 and 3, a
            // width of 2.5 or 3 counts and a width of 2 does not. Two levels with the same radius
            // leave no room for any width, so this also demands that the radius grow at every
            // level.
            return width > radii[level - 1] && width <= radii[level];
        });
        EXPECT_TRUE(opensSomething) << "level " << level + 1 << " takes nothing level " << level
                                    << " could not";
    }
}

// --- hole levels, player levels -------------------------------------------------------

TEST(ContentHoleLevelTable, CoversLevelsOneToTwentyWithRisingThresholdsAndRadii) {
    const CsvTable table = LoadTable("holeLevel");
    // The rows must be known to exist before the last check looks up "1" and uses the result
    // without a null test.
    ASSERT_EQ(Keys(table), NumberedKeys(1, 20));
    long lastThreshold = 0, lastStep = 0;
    long lastRadius = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row[0]);
        const long threshold = IntField(row, 1);
        const long radius = IntField(row, 2);
        EXPECT_GT(threshold, lastThreshold) << "thresholds are running totals";
        // A level never costs fewer points than the one below it: a hole's growth only slows.
        EXPECT_GE(threshold - lastThreshold, lastStep);
        // The points this level took by itself. Thresholds 5, 12, 20 would have steps 5, 7, 8 and
        // pass; 5, 12, 18 would fail, because 6 is less than 7.
        lastStep = threshold - lastThreshold;
        EXPECT_GE(radius, 2);
        EXPECT_GE(radius, lastRadius);
        lastThreshold = threshold;
        lastRadius = radius;
    }
    // A new hole starts with radius 2 before its first level is applied.
    EXPECT_EQ(IntField(*table.Find("1"), 2), 2);
}

TEST(ContentHoleLevelTable, BonusStartOfLevelTwoWithEightPointsFillsTheRingPartly) {
    const CsvTable table = LoadTable("holeLevel");
    // The first row's threshold is where level one ends, so it is also where level two starts.
    // Eight points must reach it without reaching the next one.
    const long levelTwoStart = IntField(*table.Find("1"), 1);
    const long levelTwoEnd = IntField(*table.Find("2"), 1);
    const long bonusScore = 8;
    EXPECT_LE(levelTwoStart, bonusScore);
    EXPECT_LT(bonusScore, levelTwoEnd);
}

TEST(ContentExpTable, CoversPlayerLevelsOneToTwentyOneWithDistinctRankTitles) {
    const CsvTable table = LoadTable("exp");
    ASSERT_EQ(Keys(table), NumberedKeys(1, 21));
    std::set<std::string> titles;
    for (const Row& row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_GT(IntField(row, 1), 0) << "a level needing no experience would loop";
        EXPECT_FALSE(IsBlank(row[2]));
        titles.insert(row[2]);
    }
    // The set drops repeats, so 21 titles from 21 rows means that no two levels share one.
    EXPECT_EQ(titles.size(), 21u);
}

// --- skins ----------------------------------------------------------------------------

TEST(ContentSkinTable, HasGaplessIdsAndEveryColumnTheScreensRead) {
    const CsvTable table = LoadTable("skin");
    ASSERT_GE(table.Count(), 26);
    // Ids start at 0, so the last one is one less than the count.
    ASSERT_EQ(Keys(table), NumberedKeys(0, table.Count() - 1));
    std::set<std::string> colours;
    std::set<long> grades;
    for (const Row& row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_TRUE(IsHexColour(row[2])) << row[2];
        colours.insert(row[2]);
        EXPECT_FALSE(IsBlank(row[3])) << "how-to-earn description";
        EXPECT_TRUE(row[5] == "0" || row[5] == "1") << "trail flag " << row[5];
        // All three columns name resources, so a blank or a path in them is a fault.
        for (size_t column : {6, 7, 8}) EXPECT_TRUE(IsResourceName(row[column])) << row[column];
        const long grade = IntField(row, 9);
        EXPECT_TRUE(grade >= 1 && grade <= 4) << grade;
        grades.insert(grade);
    }
    // Robots are told apart by colour.
    EXPECT_EQ(colours.size(), static_cast<size_t>(table.Count()));
    // The capsule draw picks a grade first, so each grade needs a skin.
    EXPECT_EQ(grades, (std::set<long>{1, 2, 3, 4}));
}

TEST(ContentSkinTable, HoldsTheStartingSkinsAndEnoughForNineteenRobots) {
    const CsvTable table = LoadTable("skin");
    for (int id : {0, 1, 2, 3, 4, 5, 22, 23, 24, 25})
        EXPECT_NE(table.Find(std::to_string(id)), nullptr) << id;
    // Robots never wear the last skin and never share one.
    EXPECT_GE(table.Count() - 1, 19);
    // Skins 0 to 5 are the plain starting grade, shown with the first frame.
    for (int id = 0; id <= 5; ++id) EXPECT_EQ(IntField(*table.Find(std::to_string(id)), 9), 1) << id;
}

// --- rewards --------------------------------------------------------------------------

struct RewardShape {
    const char* name;
    int rows;
    // Equal pay passes in both directions: a better result must not pay less, but need not pay
    // more.
    bool higherKeyPaysMore;  // grades pay more the higher they are, places the lower
};

TEST(ContentRewardTables, PayEveryPlaceOrGradeWithBetterResultsPayingMore) {
    const RewardShape shapes[] = {
        {"Reward_Classic", 7, false}, {"Reward_Survival", 20, false}, {"Reward_Person", 7, true}};
    for (const RewardShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const CsvTable table = LoadTable(shape.name);
        ASSERT_EQ(Keys(table), NumberedKeys(1, shape.rows));
        // Empty at the first row, which has nothing to be compared with. It then holds a copy of
        // the row before.
        std::optional<Row> previous;
        for (const Row& row : table) {
            EXPECT_GE(IntField(row, 1), 0);
            EXPECT_GE(IntField(row, 2), 0);
            if (previous) {
                for (size_t column : {1, 2}) {
                    const long before = IntField(*previous, column);
                    const long now = IntField(row, column);
                    if (shape.higherKeyPaysMore)
                        EXPECT_GE(now, before) << "row " << row[0] << " column " << column;
                    else
                        EXPECT_LE(now, before) << "row " << row[0] << " column " << column;
                }
            }
            previous = row;
        }
    }
}

// --- maps -----------------------------------------------------------------------------

struct MapShape {
    const char* scene;
    double halfX;  // boundary of the hole, as the boundary rule knows it
    double halfZ;
    bool circle;
};

// The scenes test uses a row's position as the index into this list, so the entries must stay in
// the order of the map ids.
const MapShape kMaps[] = {
    {"City", 124.5, 124.5, false}, {"Haidao", 206, 206, true},     {"Jurassic", 165, 165, false},
    {"Changan", 114, 114, false},  {"Christmas", 120, 165, false}, {"Candyworld", 130, 130, false},
};

TEST(ContentScenesTable, ListsTheSixMapsWithParsableColumns) {
    const CsvTable table = LoadTable("scenes");
    // Exactly six rows with keys 0 to 5 also keep the index into kMaps within its bounds.
    ASSERT_EQ(Keys(table), NumberedKeys(0, 5));
    int id = 0;
    for (const Row& row : table) {
        SCOPED_TRACE(row[0]);
        const MapShape& map = kMaps[id];
        EXPECT_EQ(row[1], map.scene);
        EXPECT_GE(IntField(row, 4), 0) << "coin price";
        // The value is not needed; the call is there for the check that IntField makes.
        IntField(row, 5);  // parsed by the menu when the map is chosen
        EXPECT_TRUE(IsHexColour(row[9])) << row[9];
        EXPECT_TRUE(IsHexColour(row[10])) << row[10];
        const long threshold = IntField(row, 12);
        // A zero threshold would unlock the map at the first menu, before any play.
        if (id > 0) {
            EXPECT_GE(threshold, 1);
        }

        std::vector<std::string> ground = Split(row[13], '|');
        // Both pieces are read by index below, so a wrong count has to end the test here.
        ASSERT_EQ(ground.size(), 2u) << row[13];
        std::optional<double> x = ParseFloat(ground[0]);
        std::optional<double> z = ParseFloat(ground[1]);
        ASSERT_TRUE(x && z) << row[13];
        // A circle needs the true distance from the centre: on the map with radius 206, the point
        // (150, 150) is about 212 away and outside, although each coordinate is under 206. halfX
        // serves as that radius.
        if (map.circle)
            EXPECT_LT(std::hypot(*x, *z), map.halfX) << "preview stands outside the map";
        else
            EXPECT_TRUE(std::abs(*x) < map.halfX && std::abs(*z) < map.halfZ)
                << "preview stands outside the map";
        ++id;
    }
}

// --- robots ---------------------------------------------------------------------------

TEST(ContentAiTable, EveryBehaviourSetHoldsATripleForEachRobotType) {
    const CsvTable table = LoadTable("ai");
    EXPECT_EQ(Keys(table),
              (std::vector<std::string>{"1001", "1002", "1003", "1004", "2001", "2002", "2003", "2004"}));
    for (const Row& row : table) {
        SCOPED_TRACE(row[0]);
        // Each of these columns packs one value per robot type into a field such as "a|b|c".
        for (size_t column = 5; column <= 11; ++column) {
            std::vector<std::string> values = Split(row[column], '|');
            ASSERT_EQ(values.size(), 3u) << "column " << column << ": " << row[column];
            for (const std::string& value : values) {
                SCOPED_TRACE("column " + std::to_string(column) + " value " + value);
                // Column 11 is the one column here that may hold fractions, so it is handled
                // before the integer parse.
                if (column == 11) {
                    std::optional<double> factor = ParseFloat(value);
                    EXPECT_TRUE(factor && *factor >= 0);
                    continue;
                }
                std::optional<long> number = ParseInt(value);
                ASSERT_TRUE(number.has_value());
                switch (column) {
                    case 5:
                        EXPECT_TRUE(*number == 0 || *number == 1);
                        break;
                    case 6:
                    case 7:
                        EXPECT_TRUE(*number >= 0 && *number <= 100) << "odds";
                        break;
                    case 8:
                        // Level 20, the last in the hole level table, is already too high.
                        EXPECT_TRUE(*number >= 1 && *number < 20) << "a hole level";
                        break;
                    // Columns 9 and 10 end up here and just must not be negative.
                    default:
                        EXPECT_GE(*number, 0);
                }
            }
        }
    }
}

// --- daily tasks ----------------------------------------------------------------------

struct TaskShape {
    int type;
    int stages;
    const char* countingKey;  // key whose text shows a count, or nullptr for plain texts
    // One target per stage, or empty when the stages merely have to ask for more each time.
    std::vector<long> targets;
    bool paysCoins;
};

TEST(ContentTaskTable, EveryTaskTypeHasContiguousStagesWithTargets) {
    const TaskShape shapes[] = {
        {0, 1, "1", {7}, false},                     // log in on seven days
        {1, 4, nullptr, {}, true},                   // minutes online
        {2, 1, "6", {5}, false},                     // watch five videos
        {3, 3, nullptr, {}, true},                   // speed-up uses
        {4, 6, nullptr, {1, 1, 1, 3, 3, 3}, false},  // matches per mode: one each, then three each
    };
    const CsvTable table = LoadTable("TableRW");
    std::set<std::pair<long, long>> seen;
    for (const Row& row : table) {
        // insert reports false when the pair is already there, so a second row for the same type
        // and stage is caught.
        const bool inserted = seen.insert({IntField(row, 2), IntField(row, 3)}).second;
        EXPECT_TRUE(inserted) << "type and stage repeated by row " << row[0];
    }
    for (const TaskShape& shape : shapes) {
        SCOPED_TRACE("type " + std::to_string(shape.type));
        // The pointers lead into the table, which stays unchanged and outlives them.
        std::vector<const Row*> stages;
        for (const Row& row : table)
            if (IntField(row, 2) == shape.type) stages.push_back(&row);
        // Reading stages by index below relies on this count.
        ASSERT_EQ(stages.size(), static_cast<size_t>(shape.stages));
        long lastTarget = 0;
        for (int stage = 1; stage <= shape.stages; ++stage) {
            const Row& row = *stages[stage - 1];
            SCOPED_TRACE("row " + row[0]);
            EXPECT_EQ(IntField(row, 3), stage) << "stages in file order from 1";
            const long coins = IntField(row, 4);
            EXPECT_GE(coins, 0);
            if (shape.paysCoins) {
                EXPECT_GT(coins, 0);
            }
            const long target = IntField(row, 8);
            EXPECT_GE(target, 1);
            // Fixed targets are compared one by one because they may repeat: type 4 goes 1, 1, 1,
            // 3, 3, 3, which the rising rule would refuse.
            if (!shape.targets.empty())
                EXPECT_EQ(target, shape.targets[stage - 1]);
            else
                EXPECT_GT(target, lastTarget) << "later stages ask for more";
            lastTarget = target;
            // Only the counting kinds are formatted; a placeholder elsewhere shows raw.
            if (shape.countingKey) {
                // The text with a count is found by this key, so moving the task to another row
                // means changing the key here as well.
                EXPECT_EQ(row[0], shape.countingKey);
                EXPECT_NE(row[1].find("{0}"), std::string::npos);
            } else {
                EXPECT_TRUE(row[0] != "1" && row[0] != "6") << "key taken for a count text";
                EXPECT_EQ(row[1].find('{'), std::string::npos);
            }
        }
    }
}

// --- localisation ---------------------------------------------------------------------

struct TextIdRange {
    int first;
    int last;
    const char* use;
};

// The ids the screens ask for, literal or computed (base + map id, mode, place, level).
const TextIdRange kTextIds[] = {
    {10001, 10001, "default id of a language label"},
    {10007, 10008, "best score and best progress labels"},
    {10011, 10011, "default player name"},
    {10404, 10404, "worn-skin marker"},
    {10501, 10503, "mode names"},
    {11000, 11000, "map wheel best score label"},
    {11001, 11006, "map names on the maps screen"},
    {11101, 11106, "map unlock conditions"},
    {11201, 11201, "coin unlock question"},
    {20003, 20003, "kill counter label"},
    {20008, 20016, "match notices and rank rows"},
    {20018, 20018, "continue offer"},
    {30000, 30004, "loading titles and status"},
    {31001, 31003, "loading hint lists"},
    {40001, 40021, "player level names"},
    {50001, 50007, "classic place titles"},
    {51001, 51004, "settlement units and survival titles"},
    {70010, 70010, "share button"},
    {70024, 70024, "bonus skin label"},
    {80001, 80006, "map names on the menu"},
};

// The table is keyed by text, so the number is written out first. The result is null for an
// unknown id.
const Row* TextRow(const CsvTable& language, int id) {
    return language.Find(std::to_string(id));
}

// A missing row ends only this helper, so the caller's loop still checks the ids after it. Columns
// 1, 2 and 3 hold Chinese, English and traditional Chinese.
void ExpectTextInAllLanguages(const CsvTable& language, int id) {
    const Row* row = TextRow(language, id);
    ASSERT_NE(row, nullptr) << "text " << id << " missing";
    for (size_t column : {1, 2, 3})
        EXPECT_FALSE(IsBlank((*row)[column])) << "text " << id << " column " << column;
}

TEST(ContentLanguageTable, HasEveryTextTheScreensAskForInAllThreeLanguages) {
    const CsvTable language = LoadTable("language");
    for (const TextIdRange& range : kTextIds) {
        SCOPED_TRACE(range.use);
        for (int id = range.first; id <= range.last; ++id) ExpectTextInAllLanguages(language, id);
    }
}

TEST(ContentLanguageTable, HasEveryLiteralTextIdOfTheCodeAndLayouts) {
    const CsvTable language = LoadTable("language");
    std::vector<TextIdUse> uses;
    // Code passes ids to GetText while layouts store them as JSON keys, so each kind of file has
    // its own scanner.
    for (const char* layer : {"game", "framework"}) {
        std::vector<TextIdUse> found = ScanTextIds(kRepoRoot / layer, {".h", ".cpp"}, LiteralTextIds);
        uses.insert(uses.end(), found.begin(), found.end());
    }
    for (const char* folder : {"Resources/UI", "Resources/Prefabs", "Scenes"}) {
        std::vector<TextIdUse> found = ScanTextIds(kContent / folder, {".json"}, LayoutTextIds);
        uses.insert(uses.end(), found.begin(), found.end());
    }
    // An id used in several files is checked once for each, so every file that needs a missing
    // text is named.
    for (const TextIdUse& use : uses) {
        SCOPED_TRACE(use.where);
        ExpectTextInAllLanguages(language, use.id);
    }
}

// In the first sample the blanks around 51001 do no harm, while 10500 + m is left out. In the
// second, the 7 belongs to a component of another type.
TEST(ContentLanguageTable, ScannersPickOnlyWholeLiteralIds) {
    EXPECT_EQ(
        LiteralTextIds("a = MultiLanguageMgr::GetText(20003); b = GetText( 51001 ) + GetText(10500 + m);"),
        (std::set<int>{20003, 51001}));
    EXPECT_EQ(
        LayoutTextIds(R"({"type": "UiLanguage", "fields": {"key": 10404}}, {"type": "Text", "key": 7})"),
        (std::set<int>{10404}));
}

TEST(ContentLanguageTable, TextsFitTheirColumnsAndSurviveFormatting) {
    for (const Row& row : LoadTable("language")) {
        SCOPED_TRACE(row[0]);
        // Texts are glued into format strings such as "{0}:{1}", so a brace would break them.
        for (size_t column : {1, 2, 3}) EXPECT_EQ(row[column].find_first_of("{}"), std::string::npos);
        EXPECT_TRUE(IsPrintableAscii(row[2])) << "English column: " << row[2];
        EXPECT_TRUE(HasNonAscii(row[1])) << "Chinese column: " << row[1];
        EXPECT_TRUE(HasNonAscii(row[3])) << "traditional Chinese column: " << row[3];
    }
}

TEST(ContentLanguageTable, AgreesWithTheTablesThatNameTheSameThings) {
    const CsvTable language = LoadTable("language");
    auto text = [&](int id, size_t column) {
        const Row* row = TextRow(language, id);
        // The replacement text carries the id, so two missing texts still differ and the
        // comparison fails instead of passing on two empty strings.
        return row ? (*row)[column] : std::string("<missing " + std::to_string(id) + ">");
    };
    for (size_t column : {1, 2, 3}) {
        for (int map = 0; map <= 5; ++map)
            EXPECT_EQ(text(11001 + map, column), text(80001 + map, column)) << map;
        // 30001 goes with 10501 and 30002 with 10502. The third mode breaks the step, going with
        // 30004, and is compared on its own below.
        for (int mode : {1, 2}) EXPECT_EQ(text(30000 + mode, column), text(10500 + mode, column)) << mode;
        EXPECT_EQ(text(30004, column), text(10503, column));
    }
    // Map ids start at 0 and the names at 11001, so map 3 is compared with text 11004. The scenes
    // table holds the Chinese name, which is column 1.
    for (const Row& row : LoadTable("scenes")) EXPECT_EQ(row[2], text(11001 + IntField(row, 0), 1)) << row[0];
    // Player levels start at 1, so the base is 40000 and level 21 ends at 40021.
    for (const Row& row : LoadTable("exp")) EXPECT_EQ(row[2], text(40000 + IntField(row, 0), 1)) << row[0];
    for (int id = 31001; id <= 31003; ++id) {
        for (size_t column : {1, 2, 3}) {
            // One text holds a whole list of hints. A separator at its end would leave an empty
            // piece, which the check below refuses.
            std::vector<std::string> hints = Split(text(id, column), '|');
            EXPECT_GE(hints.size(), 2u) << id;
            for (const std::string& hint : hints) EXPECT_FALSE(IsBlank(hint)) << id << " column " << column;
        }
    }
}

// --- name and text lists --------------------------------------------------------------

// The entries of a list as the game reads it: split at '\n', the piece after the last
// line break dropped.
std::vector<std::string> ListEntries(const std::string& name) {
    const std::string text = ReadFile(kResources / "Config" / (name + ".txt"));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find('\r'), std::string::npos) << "carriage return in " << name;
    // The empty case is handled apart because back() on an empty string is undefined.
    EXPECT_EQ(text.empty() ? '\0' : text.back(), '\n') << "the last entry must end with a line break";
    std::vector<std::string> entries = Split(text, '\n');
    // Split returns at least one piece, so this is valid even for an empty text, which then gives
    // an empty list.
    entries.pop_back();
    for (const std::string& entry : entries) {
        EXPECT_FALSE(IsBlank(entry)) << "blank entry in " << name;
        EXPECT_TRUE(!entry.empty() && entry.front() != ' ' && entry.back() != ' ') << "'" << entry << "'";
    }
    return entries;
}

TEST(ContentNameLists, HoldEnoughDistinctNamesForEveryRobotOfASurvivalMatch) {
    struct NameList {
        const char* name;
        bool ascii;
    };
    for (const NameList& list :
         {NameList{"playerNeme", false}, NameList{"EnglishName", true}, NameList{"playerNemeFT", false}}) {
        SCOPED_TRACE(list.name);
        const std::vector<std::string> names = ListEntries(list.name);
        EXPECT_GE(names.size(), 30u);
        // A set drops repeats, so equal sizes mean that no name occurs twice.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "repeated names";
        for (const std::string& name : names) {
            EXPECT_EQ(name.find(','), std::string::npos) << name;
            // Works both ways: a name in the English list must be plain ASCII, and a name in the
            // other two must not be, so an entry in the wrong file is noticed.
            EXPECT_EQ(IsPrintableAscii(name), list.ascii) << name;
        }
    }
}

TEST(ContentTextLists, HoldOneEntryPerLine) {
    for (const char* name : {"title", "buildingArea"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ListEntries(name).empty());
    }
}

// --- the start-up readers over the shipped content ---------------------------------

class ContentStartUp : public ::testing::Test {
  protected:
    // The content root, the language and the task stages are static and outlive a test, so they
    // are saved here and put back afterwards. The root must be set before a test calls a reader.
    void SetUp() override {
        savedRoot_ = host::Resources::ContentRoot();
        savedLanguage_ = MultiLanguageMgr::LType;
        savedLevels_ = Gulpan::HoleDataMgr::UserData.CurrRwLevels;
        host::Resources::SetContentRoot(kContent);
    }
    // This also runs when an assertion has ended the test early, so the saved values come back in
    // that case too.
    void TearDown() override {
        host::Resources::SetContentRoot(savedRoot_);
        MultiLanguageMgr::LType = savedLanguage_;
        Gulpan::HoleDataMgr::UserData.CurrRwLevels = savedLevels_;
        // Empties the text table, so that a later test does not find texts it has not loaded
        // itself.
        MultiLanguageMgr::_languageConfig.Clear();
    }

  private:
    fs::path savedRoot_;
    LanguageType savedLanguage_ = LanguageType::Chinese;
    std::array<int, 5> savedLevels_{};
};

TEST_F(ContentStartUp, ReadsEveryTableAndListUnderTheNamesTheGameAsksFor) {
    // With a reader that throws, the checks below would look at tables that were never filled.
    ASSERT_NO_THROW(ConfigMgr::Init());
    for (const CsvTable* table :
         {&ConfigMgr::ScoreConfig, &ConfigMgr::HoleLevelConfig, &ConfigMgr::UserLevelConfig,
          &ConfigMgr::CameraConfig, &ConfigMgr::ClassicRobotConfig, &ConfigMgr::SkinConfig,
          &ConfigMgr::ClassicReward, &ConfigMgr::SurvivalReward, &ConfigMgr::PersonReward,
          &ConfigMgr::LoadingTips, &ConfigMgr::ScenesConfig, &ConfigMgr::EventConfig, &ConfigMgr::AiConfig,
          &ConfigMgr::RwConfig}) {
        EXPECT_FALSE(table->Empty());
    }
    EXPECT_FALSE(ConfigMgr::Titles.empty());
    EXPECT_FALSE(ConfigMgr::BuildingAreas.empty());

    // The pool hands out every name but the piece after the last line break.
    for (LanguageType language :
         {LanguageType::Chinese, LanguageType::English, LanguageType::ChineseTraditional}) {
        // The language has to be chosen first, because LoadRobotName picks its list by it.
        MultiLanguageMgr::LType = language;
        ConfigMgr::LoadRobotName();
        ASSERT_FALSE(ConfigMgr::Names.empty());
        // The list file ends with a line break, so the split leaves an empty last piece. It is no
        // name, hence the size less one below.
        EXPECT_EQ(ConfigMgr::Names.back(), "");
        EXPECT_GE(ConfigMgr::Names.size() - 1, 30u);
    }
}

TEST_F(ContentStartUp, ServesTextsInTheChosenLanguageAndTaskTargetsAsNumbers) {
    // Loads the language table by itself; GetText needs nothing from ConfigMgr::Init, which comes
    // further down.
    ASSERT_NO_THROW(MultiLanguageMgr::_languageConfig = Gulpan::CSVHelper::Read("Excel/language"));
    const struct {
        LanguageType language;
        const char* defaultName;
    } cases[] = {{LanguageType::Chinese, "神秘洞主"},
                 {LanguageType::English, "Mystery Hole"},
                 {LanguageType::ChineseTraditional, "神秘洞主"}};
    for (const auto& c : cases) {
        // The language is read when a text is asked for, so switching needs no second load.
        MultiLanguageMgr::LType = c.language;
        EXPECT_EQ(MultiLanguageMgr::GetText(10011), c.defaultName);
    }
    MultiLanguageMgr::LType = LanguageType::English;
    EXPECT_EQ(MultiLanguageMgr::GetText(40021), "Black Hole V");

    ASSERT_NO_THROW(ConfigMgr::Init());
    // The match screen reads slot 4's target as an integer at every stage.
    for (int stage = 1; stage <= 6; ++stage) {
        // The array is indexed by task type and holds the current stage, counted from 1. Only slot
        // 4 changes in this loop.
        Gulpan::HoleDataMgr::UserData.CurrRwLevels = {1, 1, 1, 1, stage};
        std::optional<std::string> target = ConfigMgr::GetRwInfoCompleteByType(4);
        ASSERT_TRUE(target.has_value()) << "stage " << stage;
        // A target that is not a number parses to an empty optional, which equals neither 1 nor 3,
        // so it fails as well.
        EXPECT_EQ(ParseInt(*target), stage <= 3 ? 1 : 3) << "stage " << stage;
    }
    // Type 0 stands at stage 1 and type 1 at stage 2, so the second lookup shows that the stage,
    // and not just the type, picks the row.
    Gulpan::HoleDataMgr::UserData.CurrRwLevels = {1, 2, 1, 1, 1};
    EXPECT_EQ(ConfigMgr::GetRwInfoCompleteByType(0), "7");
    EXPECT_EQ(ConfigMgr::GetRwInfoCompleteByType(1), "15");
}

}  // namespace
