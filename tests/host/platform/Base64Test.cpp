#include "host/platform/Base64.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using host::Base64;

TEST(Base64, EncodesKnownVectorsAndDecodesThemBack) {
    struct Case {
        std::string bytes;
        const char* text;
    };
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0", 1), "AA=="},
        {std::string("\xff\xfe\xfd", 3), "//79"},
        {std::string("\xfb\xff", 2), "+/8="},
        {"\xe5\x88\xa0\xe9\x99\xa4", "5Yig6Zmk"},  // two Chinese characters in UTF-8
        {"{\"UserName\":\"\xe7\x8e\xa9\xe5\xae\xb6\"}", "eyJVc2VyTmFtZSI6IueOqeWutiJ9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        EXPECT_EQ(Base64::Decode(c.text), c.bytes) << "decoding \"" << c.text << "\"";
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLengthRemainder) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (size_t length : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{255}, size_t{256}}) {
        const std::string bytes = all.substr(256 - length);  // the tail holds the high bytes
        const std::string text = Base64::Encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(Base64::Decode(text), bytes) << "length " << length;
    }
}

TEST(Base64, StrictDecodingRejectsAnythingNotProducedByEncode) {
    const char* bad[] = {
        "Zg",            // missing padding
        "Zg=",           // short padding
        "Zm9",           // length not a multiple of 4
        "Z===",          // one data character cannot hold a byte
        "====",          // padding only
        "Zg==Zg==",      // padding in the middle
        "Z=g=",          // padding between data
        "Zm9v\n",        // trailing line break
        "Zm9v\r\nYmFy",  // line break inside
        "Zm 9v",         // space
        "Zm9-",          // URL-safe alphabet is not this one
        "Zm9_",
        "Zm9v!A==",  // punctuation
        "Zh==",      // stray bits after the last byte
        "Zm9=",      // stray bits with one pad
    };
    for (const char* text : bad)
        EXPECT_EQ(Base64::Decode(text), std::nullopt) << "accepted \"" << text << "\"";
}

TEST(Base64, RejectsNonAsciiAndNulCharacters) {
    EXPECT_EQ(Base64::Decode(std::string("Zm9v\0AAA", 8)), std::nullopt);
    EXPECT_EQ(Base64::Decode("Zm9v\xc3\xa9"
                             "AA"),
              std::nullopt);
}

}  // namespace
