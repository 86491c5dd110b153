// The player's language as the platform reports it: parsed from POSIX locale names
// ("zh_TW.UTF-8") or from the --lang option. Pure functions, no state.
#pragma once

#include <optional>
#include <string_view>

namespace host {

enum class SystemLanguage {
    Unknown,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    Japanese,
    Other
};

// language[_territory][.codeset][@modifier]. Plain Chinese locales ("zh", "zh_CN") give Chinese,
// Taiwan, Hong Kong and Macao give ChineseTraditional; a script subtag ("zh_Hans", "zh_Hant")
// names the variant outright. "C", "POSIX" and "" say nothing and give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

// The --lang option: exactly "zh", "en" or "zh-TW"; nullopt for anything else.
std::optional<SystemLanguage> LanguageFromOption(std::string_view option);

// A short English name for log lines ("ChineseTraditional").
std::string_view LanguageName(SystemLanguage language);

}  // namespace host
