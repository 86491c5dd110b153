// Text helpers of the game side and the two-level dictionary.
#include "game/match/StringUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "game/match/MultiKeyDictionary.h"

namespace Gulpan {
namespace {

using Tokens = std::vector<std::string>;

// Trimming works on each token and comes before the check for empty ones, so with both flags set "
// ,a" loses its blank first token and gives only "a".
TEST(StringUtilsSplit, SplitsAtEveryDelimiterWithTrimmingAndEmptyTokensAsAsked) {
    struct Case {
        std::optional<std::string> s;
        std::string delimiters;
        bool trim, ignore;
        Tokens expected;
    };
    // "a, b,,c," holds four commas and so five tokens, two of them empty; ignoring drops those
    // two. An empty text gives no tokens at all, while a lone "," gives two empty ones. Without
    // delimiters the text comes back whole and untrimmed, even with trim set.
    const Case cases[] = {
        {"a, b,,c,", ",", true, false, {"a", "b", "", "c", ""}},
        {"a, b,,c,", ",", true, true, {"a", "b", "c"}},
        {"a, b,,c,", ",", false, false, {"a", " b", "", "c", ""}},
        {"a, b,,c,", ",", false, true, {"a", " b", "c"}},
        {std::nullopt, ",", true, false, {}},
        {"a,b", "", true, true, {"a,b"}},
        {" a ", "", true, true, {" a "}},
        {"", ",", false, false, {}},
        {",", ",", false, false, {"", ""}},
        {",", ",", false, true, {}},
        {"a;b,c", ",;", false, false, {"a", "b", "c"}},
        {" x ", ",", true, false, {"x"}},
        {" x ", ",", false, false, {" x "}},
        {"  ,a", ",", true, true, {"a"}},
        {"a,\t,b", ",", true, false, {"a", "", "b"}},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(StringUtils::Split(tc.s, tc.delimiters, tc.trim, tc.ignore), tc.expected)
            << (tc.s ? *tc.s : "(absent)") << " | " << tc.delimiters << " trim=" << tc.trim
            << " ignore=" << tc.ignore;
    }
}

// The quotes argument is read two characters at a time, as opening and closing mark. After an
// opening mark only its own closing mark ends the quoted stretch, and delimiters up to there are
// plain text.
TEST(StringUtilsSplit, DelimitersInsideQuotePairsDoNotSplitAndTheQuotesStay) {
    struct Case {
        std::string s, quotes;
        Tokens expected;
    };
    // In "[a,(b],c)" the "[" opens, the first comma and the "(" are text, and "]" closes. The
    // second comma then splits, which leaves "c)" as the last token.
    const Case cases[] = {
        {R"(a,"b,c",d)", R"("")", {"a", R"("b,c")", "d"}},
        {"x,(a,b),y", "()", {"x", "(a,b)", "y"}},
        {R"(a,"b,c)", R"("")", {"a", R"("b,c)"}},  // unclosed: runs to the end
        {"[a,(b],c)", "[]()", {"[a,(b]", "c)"}},   // no nesting: "(" inside [] is text
        {"(a,b),c", "", {"(a", "b)", "c"}},        // no quote characters at all
        {"(a,b),c", "(", {"(a", "b)", "c"}},       // an unpaired character is no quote
        {R"('a,b' , "c,d")", R"(''"")", {"'a,b'", R"("c,d")"}},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(StringUtils::Split(tc.s, ",", true, false, tc.quotes), tc.expected)
            << tc.s << " " << tc.quotes;
    }
    // The comma form neither trims nor drops empty tokens: the space before the quoted "2,3"
    // stays, and the trailing comma adds an empty token.
    EXPECT_EQ(StringUtils::CommaDelimitedListToStringList(R"(1, "2,3",)"), (Tokens{"1", R"( "2,3")", ""}));
    EXPECT_EQ(StringUtils::CommaDelimitedListToStringList(nullptr), Tokens{});
}

TEST(StringUtilsPresence, AbsentEmptyAndBlankTexts) {
    struct Case {
        OptionalText s;
        bool hasLength, hasText;
    };
    const char* nullPointer = nullptr;
    const std::string owned = "x";  // OptionalText is a view: it must not outlive its text
    // Blank text such as "  \t" has length but no text; this row tells the two queries apart.
    const Case cases[] = {
        {std::nullopt, false, false}, {nullPointer, false, false}, {"", false, false},
        {"  \t", true, false},        {" a ", true, true},         {owned, true, true},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(StringUtils::HasLength(tc.s), tc.hasLength) << *tc.s;
        EXPECT_EQ(StringUtils::HasText(tc.s), tc.hasText) << *tc.s;
        // IsNullOrEmpty is the opposite of HasText, not of HasLength, so blank text counts as
        // empty here.
        EXPECT_EQ(StringUtils::IsNullOrEmpty(tc.s), !tc.hasText) << *tc.s;
    }
    EXPECT_TRUE(StringUtils::EmptyStrings.empty());
}

TEST(StringUtilsJoin, CollectionsJoinTheirElementsAndAnAbsentOneIsNull) {
    const std::vector<int> numbers{1, 2, 3};
    const std::list<std::string> words{"gold", "", "skin"};
    const std::vector<int>* none = nullptr;
    // A collection can be passed by value or by pointer. A null pointer gives the word "null", an
    // empty collection gives "", and an empty element still gets its delimiter, as in
    // "gold,,skin".
    EXPECT_EQ(StringUtils::CollectionToDelimitedString(numbers, "; "), "1; 2; 3");
    EXPECT_EQ(StringUtils::CollectionToDelimitedString(&numbers, "|"), "1|2|3");
    EXPECT_EQ(StringUtils::CollectionToDelimitedString(none, "|"), "null");
    EXPECT_EQ(StringUtils::CollectionToDelimitedString(std::vector<int>{}, "|"), "");
    EXPECT_EQ(StringUtils::CollectionToCommaDelimitedString(words), "gold,,skin");
    EXPECT_EQ(StringUtils::CollectionToCommaDelimitedString(none), "null");
}

TEST(StringUtilsNumbers, ToUniStringWritesInvariantTexts) {
    EXPECT_EQ(StringUtils::ToUniString(true), "true");
    EXPECT_EQ(StringUtils::ToUniString(false), "false");
    EXPECT_EQ(StringUtils::ToUniString(std::numeric_limits<int16_t>::min()), "-32768");
    EXPECT_EQ(StringUtils::ToUniString(int32_t{123456}), "123456");
    EXPECT_EQ(StringUtils::ToUniString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // A float is written with the digits a float needs. Widened to double first, 0.1f would show
    // the extra digits of its inexact value.
    EXPECT_EQ(StringUtils::ToUniString(0.1f), "0.1");
    EXPECT_EQ(StringUtils::ToUniString(0.1), "0.1");
    EXPECT_EQ(StringUtils::ToUniString(1.0), "1");
    EXPECT_EQ(StringUtils::ToUniString(-2.5f), "-2.5");
    // The double sum is not the double nearest to 0.3, so all 17 digits are needed to read the
    // same value back.
    EXPECT_EQ(StringUtils::ToUniString(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(StringUtils::ToUniString(std::nan("")), "NaN");
    EXPECT_EQ(StringUtils::ToUniString(-std::numeric_limits<float>::infinity()), "-Infinity");
}

TEST(StringUtilsNumbers, FloatTextsReadBackToTheSameValue) {
    // Covers the smallest subnormal, the largest finite double, negative zero and infinity.
    const double doubles[] = {
        1.0 / 3, 3.141592653589793, 1e-300, 5e-324, 1.7976931348623157e308,
        -0.0,    123456789.125,     1e21,   2.5e-7, std::numeric_limits<double>::infinity()};
    for (double d : doubles) {
        const std::string text = StringUtils::ToUniString(d);
        EXPECT_EQ(StringUtils::ToDouble(text), d) << text;
        // Equality treats -0.0 and 0.0 as the same, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(StringUtils::ToDouble(text)), std::signbit(d)) << text;
    }
    // A float cannot hold 16777217; the literal becomes 16777216, and that value has to survive
    // the round trip.
    const float floats[] = {1.0f / 3, 16777217.0f, 1e-45f, 3.4028235e38f, 0.7f};
    for (float f : floats) {
        const std::string text = StringUtils::ToUniString(f);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        // The shortest form: no more digits than the float needs.
        EXPECT_LE(text.size(), 14u) << text;
    }
}

TEST(StringUtilsNumbers, ToDoubleParsesInvariantTextAndGivesZeroOtherwise) {
    struct Case {
        OptionalText text;
        double value;
    };
    // The whole text must be a decimal number, apart from blanks around it: "1.5x", the comma in
    // "1,5" and the hex "0x10" all give 0. A number too large for a double gives 0 as well, not
    // infinity.
    const Case cases[] = {
        {"1.5", 1.5}, {" -2.5e3 ", -2500}, {"+4", 4},    {".5", 0.5}, {"7.", 7}, {"abc", 0},
        {"1.5x", 0},  {"1,5", 0},          {"", 0},      {"  ", 0},   {".", 0},  {"+-1", 0},
        {"1e999", 0}, {"-1e999", 0},       {nullptr, 0}, {"0x10", 0},
    };
    for (const Case& tc : cases) EXPECT_EQ(StringUtils::ToDouble(tc.text), tc.value) << *tc.text;
    // NaN differs from itself, so it cannot sit in the table above.
    EXPECT_TRUE(std::isnan(StringUtils::ToDouble("NaN")));
}

TEST(StringUtilsCounts, CombiningWritesTheCountUnlessItIsOne) {
    // Only a count of exactly 1 is left out; 0 and negative counts are written like any other.
    EXPECT_EQ(StringUtils::CombineStringWithCount("gold", 1), "gold");
    EXPECT_EQ(StringUtils::CombineStringWithCount("gold", 3), "gold=3");
    EXPECT_EQ(StringUtils::CombineStringWithCount("gold", 0), "gold=0");
    EXPECT_EQ(StringUtils::CombineStringWithCount("gold", -2), "gold=-2");
}

TEST(StringUtilsCounts, ParsingACombinedTextGivesNameAndCount) {
    struct Case {
        OptionalText combined;
        std::string value;
        int count;
        bool ok;
    };
    // The name is what stands before the first "=", so "a=b=3" yields "a" and then fails on "b=3".
    // Without "=" the count is 1. A count that does not fit an int fails like one that is no
    // number, while an empty name passes if a count follows.
    const Case cases[] = {
        {"gold=x", "gold", 0, false},
        {"gold", "gold", 1, true},
        {"gold=5", "gold", 5, true},
        {"gold= 7 ", "gold", 7, true},
        {"gold=-2", "gold", -2, true},
        {"gold=+2", "gold", 2, true},
        {"gold=", "gold", 0, false},
        {"gold=99999999999", "gold", 0, false},
        {"a=b=3", "a", 0, false},
        {"=4", "", 4, true},
        {"", "", 0, false},
        {std::nullopt, "", 0, false},
    };
    for (const Case& tc : cases) {
        // Start values that no case expects prove that both outputs are written on failure too:
        // the count becomes 0 and the name keeps what could be read.
        std::string value = "stale";
        int count = -99;
        EXPECT_EQ(StringUtils::TryParsingCombinedStringWithCount(tc.combined, value, count), tc.ok)
            << *tc.combined;
        EXPECT_EQ(value, tc.value) << *tc.combined;
        EXPECT_EQ(count, tc.count) << *tc.combined;
    }
    // A combined text reads back as what was combined.
    std::string value;
    int count = 0;
    ASSERT_TRUE(StringUtils::TryParsingCombinedStringWithCount(
        StringUtils::CombineStringWithCount("skin_3", 12), value, count));
    EXPECT_EQ(value, "skin_3");
    EXPECT_EQ(count, 12);
}

TEST(StringUtilsHash, CreateMD5HashDigestsTheUtf8Bytes) {
    EXPECT_EQ(StringUtils::CreateMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringUtils::CreateMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The escapes fix the six input bytes, whatever encoding the source file is read in.
    EXPECT_EQ(StringUtils::CreateMD5Hash("\xe4\xb8\xad\xe6\x96\x87"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(MultiKeyDictionary, IndexingCreatesTheInnerMapAndContainsKeyNeverDoes) {
    MultiKeyDictionary<std::string, int, std::string> dict;
    EXPECT_FALSE(dict.ContainsKey("City", 1));
    EXPECT_FALSE(dict.ContainsKey("City"));
    EXPECT_TRUE(dict.empty());

    // Indexing alone makes "City" a known outer key, while the inner key 1 stays unknown until it
    // is assigned.
    auto& inner = dict["City"];
    EXPECT_TRUE(inner.empty());
    EXPECT_TRUE(dict.ContainsKey("City"));
    EXPECT_FALSE(dict.ContainsKey("City", 1));

    dict["City"][1] = "unlocked";
    dict["Haidao"][2] = "locked";
    EXPECT_TRUE(dict.ContainsKey("City", 1));
    EXPECT_FALSE(dict.ContainsKey("City", 2));
    EXPECT_TRUE(dict.ContainsKey("Haidao", 2));
    EXPECT_EQ(dict["City"].at(1), "unlocked");
    // The reference taken before "Haidao" was added still names the same inner map, so adding an
    // outer key must not move existing ones.
    EXPECT_EQ(&dict["City"], &inner);
    EXPECT_EQ(dict.size(), 2u);
}

}  // namespace
}  // namespace Gulpan
