/*
 * Checks the UTF-8 validator and the sanitiser against a table of good and malformed byte strings,
 * and against each other, since whatever the sanitiser returns must pass the validator.
 */
#include <gtest/gtest.h>

#include "host/platform/Utf8.h"

TEST(Utf8Test, TellsWellFormedTextFromMalformedBytes) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xE5\x88\xA0\xE9\x99\xA4", true},  // 删除
        {"\xF0\x9F\x98\x80", true},          // U+1F600
        {"\xC0\xAF", false},                 // overlong
        {"\xED\xA0\x80", false},             // surrogate
        {"\xF4\x90\x80\x80", false},         // past U+10FFFF
        {"\xE5\x88", false},                 // cut short
        {"\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host::IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
        EXPECT_TRUE(host::IsValidUtf8(host::SanitizeUtf8(c.bytes)));
        if (c.valid) {
            EXPECT_EQ(host::SanitizeUtf8(c.bytes), c.bytes);
        }
    }
    // The cut-short pair E5 88 becomes one U+FFFD (EF BF BD), not two, and the z after it is kept.
    EXPECT_EQ(host::SanitizeUtf8("a\xE5\x88z"), "a\xEF\xBF\xBDz");
}
