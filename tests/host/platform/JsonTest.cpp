#include "host/platform/Json.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using host::OrderedJson;

TEST(Json, ParseAnswersNulloptForMalformedTextWithoutThrowing) {
    const char* bad[] = {"",    " ",      "{",   "}",    "[1,]",    "{\"a\":}", "{\"a\" 1}",
                         "nul", "\"open", "1 2", "{} x", "{'a':1}", "\xff\xfe"};
    for (const char* text : bad) {
        std::string error;
        std::optional<OrderedJson> parsed;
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

    j["UserName"] = std::string(
        "a\xff"
        "b");
    std::string text;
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
        auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        const std::string expected(shortest, end);

        OrderedJson j = OrderedJson::object();
        j["MaxProgress"] = host::JsonFromFloat(value);
        const std::string text = host::ToCompactJson(j);
        // nlohmann adds ".0" to integral values so that they read back as floats.
        const std::string number = text.substr(15, text.size() - 16);
        EXPECT_TRUE(number == expected || number == expected + ".0")
            << "value " << expected << " written as " << number;

        auto back = host::ParseJson(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(host::JsonGet<float>(*back, "MaxProgress"), value) << text;
    }
}

TEST(Json, NonFiniteFloatsAreWrittenAsNull) {
    OrderedJson j = OrderedJson::array({host::JsonFromFloat(std::numeric_limits<float>::infinity()),
                                        host::JsonFromFloat(std::numeric_limits<float>::quiet_NaN())});
    EXPECT_EQ(host::ToCompactJson(j), "[null,null]");
}

TEST(Json, GetAnswersTheMemberOnlyWhenItHasTheAskedType) {
    auto j = host::ParseJson(
        R"({"i":7,"neg":-3,"big":4294967296,"u":2147483648,"f":2.5,"b":true,"s":"7","n":null})");
    ASSERT_TRUE(j.has_value());

    EXPECT_EQ(host::JsonGet<int>(*j, "i"), 7);
    EXPECT_EQ(host::JsonGet<int>(*j, "neg"), -3);
    EXPECT_EQ(host::JsonGet<int>(*j, "big"), std::nullopt);  // does not fit 32 bits
    EXPECT_EQ(host::JsonGet<int>(*j, "u"), std::nullopt);
    EXPECT_EQ(host::JsonGet<std::int64_t>(*j, "big"), 4294967296);
    EXPECT_EQ(host::JsonGet<unsigned>(*j, "neg"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "f"), std::nullopt);  // no silent truncation
    EXPECT_EQ(host::JsonGet<int>(*j, "s"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "b"), std::nullopt);
    EXPECT_EQ(host::JsonGet<int>(*j, "missing"), std::nullopt);

    EXPECT_EQ(host::JsonGet<float>(*j, "f"), 2.5f);
    EXPECT_EQ(host::JsonGet<float>(*j, "i"), 7.0f);
    EXPECT_EQ(host::JsonGet<float>(*j, "n"), std::nullopt);

    EXPECT_EQ(host::JsonGet<bool>(*j, "b"), true);
    EXPECT_EQ(host::JsonGet<bool>(*j, "i"), std::nullopt);
    EXPECT_EQ(host::JsonGet<std::string>(*j, "s"), "7");
    EXPECT_EQ(host::JsonGet<std::string>(*j, "i"), std::nullopt);
}

TEST(Json, GetOnANonObjectAnswersNullopt) {
    for (const char* text : {"[1,2]", "3", "\"i\"", "null"}) {
        auto j = host::ParseJson(text);
        ASSERT_TRUE(j.has_value()) << text;
        EXPECT_EQ(host::JsonGet<int>(*j, "i"), std::nullopt) << text;
    }
}

}  // namespace
