/*
 * Pins down the JSON helpers: parsing without exceptions, compact writing, and reading numbers
 * into narrower types. Two ways of reading numbers are compared: JsonToNumber clamps and reports
 * what it did through JsonNumber, while JsonGet looks up a member and answers nullopt when the
 * value does not suit the asked type. Written text is mostly parsed again, because the helpers
 * promise output that reads back, even for invalid UTF-8 and non-finite numbers.
 */
#include "host/platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using host::OrderedJson;

TEST(Json, ParseAnswersNulloptForMalformedTextWithoutThrowing) {
    // Besides broken syntax the list holds empty and blank text, a second value or stray text
    // after a complete one, single quotes, and bytes that are not UTF-8.
    const char* bad[] = {"",    " ",      "{",   "}",    "[1,]",    "{\"a\":}", "{\"a\" 1}",
                         "nul", "\"open", "1 2", "{} x", "{'a':1}", "\xff\xfe"};
    for (const char* text : bad) {
        std::string error;
        std::optional<OrderedJson> parsed;
        // The assignment sits inside the macro so that a throw is reported for this text and the
        // remaining texts still run.
        EXPECT_NO_THROW(parsed = host::ParseJson(text, &error));
        EXPECT_FALSE(parsed.has_value()) << "accepted \"" << text << "\"";
        EXPECT_FALSE(error.empty()) << "no message for \"" << text << "\"";
    }
}

TEST(Json, ParseAndCompactWriteKeepKeyOrderAndDropWhiteSpace) {
    auto parsed = host::ParseJson(
        "{ \"z\" : 1,\n \"a\" : [ true , null ],\t\"m\" : { \"y\" : \"x y\" , \"b\" : -2 } }");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(host::ToCompactJson(*parsed), R"({"z":1,"a":[true,null],"m":{"y":"x y","b":-2}})");
}

TEST(Json, CompactWriteKeepsChineseAsUtf8AndSurvivesInvalidUtf8) {
    OrderedJson j = OrderedJson::object();
    j["UserName"] = "\xe7\x8e\xa9\xe5\xae\xb6";
    EXPECT_EQ(host::ToCompactJson(j), "{\"UserName\":\"\xe7\x8e\xa9\xe5\xae\xb6\"}");

    // The literal is split because a hex escape takes every hex digit that follows: "\xffb" would
    // be one oversized escape instead of the byte FF and the letter b.
    j["UserName"] = std::string(
        "a\xff"
        "b");
    std::string text;
    // By default nlohmann throws when it dumps invalid UTF-8. The test asks only for text that
    // parses again, not for a particular replacement of the bad byte.
    EXPECT_NO_THROW(text = host::ToCompactJson(j));
    EXPECT_TRUE(host::ParseJson(text).has_value()) << "written text does not read back: " << text;
}

TEST(Json, FloatsAreWrittenInTheirShortestFormAndReadBackExactly) {
    const float values[] = {0.0f,
                            1.0f,
                            0.1f,
                            12.34f,
                            99.99f,
                            33.33f,
                            -7.5f,
                            1e-8f,
                            1e30f,
                            123456.7f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    for (float value : values) {
        char shortest[64];
        // to_chars yields the shortest digits that read back as the same float. It writes no
        // terminating NUL, so the string is built from the returned end pointer.
        auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        const std::string expected(shortest, end);

        OrderedJson j = OrderedJson::object();
        j["MaxProgress"] = host::JsonFromFloat(value);
        // The number starts after the 15 characters of {"MaxProgress": and ends before the closing
        // brace, hence the 16. For 0.1 the text has 19 characters, and 19 - 16 leaves the 3 of
        // "0.1".
        const std::string text = host::ToCompactJson(j);
        // nlohmann adds ".0" to integral values so that they read back as floats.
        const std::string number = text.substr(15, text.size() - 16);
        EXPECT_TRUE(number == expected || number == expected + ".0")
            << "value " << expected << " written as " << number;

        auto back = host::ParseJson(text);
        ASSERT_TRUE(back.has_value());
        // Exact comparison is intended, since the shortest form loses nothing, even for the
        // largest and the smallest denormal float.
        EXPECT_EQ(host::JsonGet<float>(*back, "MaxProgress"), value) << text;
    }
}

TEST(Json, NonFiniteNumbersAreNeverWritten) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float fmax = std::numeric_limits<float>::max();
    // From the float helper: the nearest finite float, and 0 for NaN.
    OrderedJson floats =
        OrderedJson::array({host::JsonFromFloat(inf), host::JsonFromFloat(-inf), host::JsonFromFloat(nan)});
    // Parsing again shows that the helper produced real numbers; a null in the text would fail the
    // Exact check below.
    auto back = host::ParseJson(host::ToCompactJson(floats));
    ASSERT_TRUE(back.has_value()) << host::ToCompactJson(floats);
    float values[3] = {};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(host::JsonToNumber((*back)[i], values[i]), host::JsonNumber::Exact) << i;
    EXPECT_EQ(values[0], fmax);
    EXPECT_EQ(values[1], -fmax);
    EXPECT_EQ(values[2], 0.0f);

    // Doubles put into a value by hand are mended by the writer, however deep they sit.
    OrderedJson nested = {{"a", std::numeric_limits<double>::infinity()},
                          {"b", {{"c", OrderedJson::array({std::nan(""), 1.5})}}}};
    const std::string text = host::ToCompactJson(nested);
    // nlohmann writes non-finite doubles as null, so finding that word would mean one got past the
    // writer.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    auto read = host::ParseJson(text);
    ASSERT_TRUE(read.has_value()) << text;
    // Infinity becomes the largest double and NaN becomes 0, while the ordinary 1.5 beside it
    // stays untouched.
    EXPECT_EQ((*read)["a"].get<double>(), std::numeric_limits<double>::max());
    EXPECT_EQ((*read)["b"]["c"][0].get<double>(), 0.0);
    EXPECT_EQ((*read)["b"]["c"][1].get<double>(), 1.5);
}

TEST(Json, NumbersAreReadIntoNarrowerTypesByClampingNeverByOverflow) {
    using host::JsonNumber;
    struct IntCase {
        const char* text;
        JsonNumber result;
        int value;  // when read
    };
    // A fraction is refused before range matters: 2147483647.5 lies above INT32_MAX yet is
    // Fractional, not Clamped. 1e39 is whole, so it clamps. Text such as "7" in quotes is not
    // converted.
    const IntCase ints[] = {
        {"7", JsonNumber::Exact, 7},
        {"-2147483648", JsonNumber::Exact, INT32_MIN},
        {"100.0", JsonNumber::Exact, 100},  // a hand-edited whole number
        {"-0.0", JsonNumber::Exact, 0},
        {"2147483648", JsonNumber::Clamped, INT32_MAX},
        {"3000000000", JsonNumber::Clamped, INT32_MAX},
        {"18446744073709551615", JsonNumber::Clamped, INT32_MAX},
        {"-9223372036854775808", JsonNumber::Clamped, INT32_MIN},
        {"1e39", JsonNumber::Clamped, INT32_MAX},
        {"-1e300", JsonNumber::Clamped, INT32_MIN},
        {"2147483647.0", JsonNumber::Exact, INT32_MAX},
        {"2147483647.5", JsonNumber::Fractional, 0},
        {"7.5", JsonNumber::Fractional, 0},
        {"-0.25", JsonNumber::Fractional, 0},
        {"\"7\"", JsonNumber::NotANumber, 0},
        {"true", JsonNumber::NotANumber, 0},
        {"null", JsonNumber::NotANumber, 0},
        {"[7]", JsonNumber::NotANumber, 0},
    };
    for (const IntCase& c : ints) {
        auto j = host::ParseJson(c.text);
        ASSERT_TRUE(j.has_value()) << c.text;
        // A marker that no case expects, so the check below can tell that a refused value left the
        // output alone.
        int out = -12345;
        EXPECT_EQ(host::JsonToNumber(*j, out), c.result) << c.text;
        const bool read = c.result == JsonNumber::Exact || c.result == JsonNumber::Clamped;
        EXPECT_EQ(out, read ? c.value : -12345) << c.text;
    }

    // 64-bit targets: the edges of the type itself, where a double cast would overflow.
    auto j = host::ParseJson("[9.3e18,-9.3e18,9223372036854775807,2e19]");
    // 9.3e18 lies just above 2^63 (about 9.22e18) and 2e19 above 2^64 (about 1.84e19). Both are
    // parsed as doubles, so the range has to be checked before any cast.
    ASSERT_TRUE(j.has_value());
    std::int64_t wide = 0;
    EXPECT_EQ(host::JsonToNumber((*j)[0], wide), JsonNumber::Clamped);
    EXPECT_EQ(wide, INT64_MAX);
    EXPECT_EQ(host::JsonToNumber((*j)[1], wide), JsonNumber::Clamped);
    EXPECT_EQ(wide, INT64_MIN);
    // The largest 64-bit integer must come through exactly; a detour through double would round it
    // up to 2^63.
    EXPECT_EQ(host::JsonToNumber((*j)[2], wide), JsonNumber::Exact);
    EXPECT_EQ(wide, INT64_MAX);
    std::uint64_t unsignedWide = 0;
    EXPECT_EQ(host::JsonToNumber((*j)[3], unsignedWide), JsonNumber::Clamped);
    EXPECT_EQ(unsignedWide, UINT64_MAX);
    // A negative value clamps to 0 for an unsigned target instead of wrapping round to a huge
    // number.
    EXPECT_EQ(host::JsonToNumber((*j)[1], unsignedWide), JsonNumber::Clamped);
    EXPECT_EQ(unsignedWide, 0u);

    // Holds a ready value instead of text, because JSON has no way to spell infinity or NaN.
    struct FloatCase {
        OrderedJson value;
        JsonNumber result;
        float expected;
    };
    constexpr float fmax = std::numeric_limits<float>::max();
    // Infinity has a nearest finite float and clamps to it; NaN has none and counts as not a
    // number.
    const FloatCase floats[] = {
        {2.5, JsonNumber::Exact, 2.5f},
        {7, JsonNumber::Exact, 7.0f},
        {1e39, JsonNumber::Clamped, fmax},
        {-1e39, JsonNumber::Clamped, -fmax},
        {std::numeric_limits<double>::infinity(), JsonNumber::Clamped, fmax},
        {std::nan(""), JsonNumber::NotANumber, 0.0f},
        {"12", JsonNumber::NotANumber, 0.0f},
        {nullptr, JsonNumber::NotANumber, 0.0f},
    };
    for (const FloatCase& c : floats) {
        float out = 0.0f;
        EXPECT_EQ(host::JsonToNumber(c.value, out), c.result) << c.value.dump();
        EXPECT_EQ(out, c.expected) << c.value.dump();
    }
}

TEST(Json, GetAnswersTheMemberOnlyWhenItHasTheAskedType) {
    auto j = host::ParseJson(
        R"({"i":7,"neg":-3,"big":4294967296,"u":2147483648,"f":2.5,"w":100.0,"huge":1e39,"b":true,"s":"7","n":null})");
    ASSERT_TRUE(j.has_value());

    // Unlike JsonToNumber, JsonGet does not clamp integers: 4294967296 (2^32) and 2147483648
    // (INT32_MAX + 1) answer nullopt for int, although the first reads fine as a 64-bit value.
    EXPECT_EQ(host::JsonGet<int>(*j, "i"), 7);
    EXPECT_EQ(host::JsonGet<int>(*j, "neg"), -3);
    EXPECT_EQ(host::JsonGet<int>(*j, "big"), std::nullopt);  // does not fit 32 bits
    EXPECT_EQ(host::JsonGet<int>(*j, "u"), std::nullopt);
    EXPECT_EQ(host::JsonGet<std::int64_t>(*j, "big"), 4294967296);
    EXPECT_EQ(host::JsonGet<unsigned>(*j, "neg"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "f"), std::nullopt);  // no silent truncation
    EXPECT_EQ(host::JsonGet<int>(*j, "w"), 100);           // but a whole number is one
    EXPECT_EQ(host::JsonGet<int>(*j, "huge"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "s"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "b"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "missing"), std::nullopt);

    EXPECT_EQ(host::JsonGet<float>(*j, "f"), 2.5f);
    EXPECT_EQ(host::JsonGet<float>(*j, "i"), 7.0f);
    EXPECT_EQ(host::JsonGet<float>(*j, "n"), std::nullopt);
    // Floats differ from integers here: 1e39 is beyond the float range of about 3.4e38 and answers
    // the largest float instead of nullopt.
    EXPECT_EQ(host::JsonGet<float>(*j, "huge"), std::numeric_limits<float>::max());

    // Booleans and numbers do not stand in for each other, in either direction.
    EXPECT_EQ(host::JsonGet<bool>(*j, "b"), true);
    EXPECT_EQ(host::JsonGet<bool>(*j, "i"), std::nullopt);
    EXPECT_EQ(host::JsonGet<std::string>(*j, "s"), "7");
    EXPECT_EQ(host::JsonGet<std::string>(*j, "i"), std::nullopt);
}

TEST(Json, GetOnANonObjectAnswersNullopt) {
    // The string "i" equals the asked key on purpose: only an object has members, so it must not
    // match.
    for (const char* text : {"[1,2]", "3", "\"i\"", "null"}) {
        auto j = host::ParseJson(text);
        ASSERT_TRUE(j.has_value()) << text;
        EXPECT_EQ(host::JsonGet<int>(*j, "i"), std::nullopt) << text;
    }
}

}  // namespace
