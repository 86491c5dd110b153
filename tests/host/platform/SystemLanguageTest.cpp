/*
 * Checks the two ways of choosing a SystemLanguage. LanguageFromLocale takes a locale name and
 * always gives a language, with Unknown or Other as fallbacks, while LanguageFromOption accepts a
 * few exact spellings and answers nullopt for the rest.
 */
#include "host/platform/SystemLanguage.h"

#include <ostream>

#include <gtest/gtest.h>

namespace {

using host::SystemLanguage;

struct LocaleCase {
    const char* locale;
    SystemLanguage expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LocaleCase. It makes a failing case print as text.
void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << '"' << c.locale << "\" -> " << host::LanguageName(c.expected);
}

class LocaleTable : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleTable, LocaleNameMapsToItsLanguage) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(host::LanguageFromLocale(c.locale), c.expected)
        << "locale \"" << c.locale << "\" gave " << host::LanguageName(host::LanguageFromLocale(c.locale));
}

// Chinese without a script maps to plain Chinese, or to ChineseTraditional for TW and HK;
// ChineseSimplified is expected only with Hans. C, POSIX and an empty name say nothing about
// language and give Unknown, while a real but unsupported one such as de gives Other. The case zht
// shows that the whole code must match, not just its first two letters.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTable,
    testing::Values(
        LocaleCase{"zh_CN", SystemLanguage::Chinese}, LocaleCase{"zh_CN.UTF-8", SystemLanguage::Chinese},
        LocaleCase{"zh", SystemLanguage::Chinese}, LocaleCase{"zh_SG.GB2312", SystemLanguage::Chinese},
        LocaleCase{"zh_TW", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_HK", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_HK.Big5-HKSCS", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_Hant_TW", SystemLanguage::ChineseTraditional},
        LocaleCase{"zh_Hans_CN.UTF-8", SystemLanguage::ChineseSimplified},
        LocaleCase{"en", SystemLanguage::English}, LocaleCase{"en_US.UTF-8", SystemLanguage::English},
        LocaleCase{"en_GB.ISO-8859-1@euro", SystemLanguage::English},
        LocaleCase{"ja_JP", SystemLanguage::Japanese}, LocaleCase{"ja_JP.eucJP", SystemLanguage::Japanese},
        LocaleCase{"C", SystemLanguage::Unknown}, LocaleCase{"C.UTF-8", SystemLanguage::Unknown},
        LocaleCase{"POSIX", SystemLanguage::Unknown}, LocaleCase{"", SystemLanguage::Unknown},
        LocaleCase{"de_DE", SystemLanguage::Other}, LocaleCase{"de_DE.UTF-8", SystemLanguage::Other},
        // Only the language decides: a Chinese territory under another language is not Chinese.
        LocaleCase{"en_HK.UTF-8", SystemLanguage::English}, LocaleCase{"zht", SystemLanguage::Other}));

TEST(LanguageOption, AcceptsExactlyTheThreeDocumentedValues) {
    struct Case {
        const char* option;
        std::optional<SystemLanguage> expected;
    };
    // Matching is exact: case, the hyphen and a trailing space all matter. Locale names such as
    // zh_TW are refused although LanguageFromLocale takes them.
    const Case cases[] = {
        {"zh", SystemLanguage::Chinese},
        {"en", SystemLanguage::English},
        {"zh-TW", SystemLanguage::ChineseTraditional},
        {"", std::nullopt},
        {"ZH", std::nullopt},
        {"zh_TW", std::nullopt},
        {"zh-CN", std::nullopt},
        {"ja", std::nullopt},
        {"english", std::nullopt},
        {"en ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::LanguageFromOption(c.option), c.expected) << "option \"" << c.option << "\"";
}

}  // namespace
