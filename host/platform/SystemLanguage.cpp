/*
 * Turns locale names and option text into a SystemLanguage by cutting string views, without
 * copying text. LanguageFromLocale strips the codeset and modifier, splits the language from what
 * follows, and passes that remainder to ChineseVariant for zh. Language, script and territory
 * parts are matched without regard to case, whereas option text must match exactly.
 */
#include "host/platform/SystemLanguage.h"

#include <cctype>

namespace host {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter because tolower is undefined for a negative char, which a non-ASCII
        // byte can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Splits off the part before the first of the given separators.
std::string_view Head(std::string_view text, std::string_view separators) {
    // With no separator find_first_of gives npos, and substr then returns the whole text.
    return text.substr(0, text.find_first_of(separators));
}

// Checks the parts from left to right and lets the first known one decide: "Hant_TW" ends at Hant,
// while "CN" matches nothing and gives plain Chinese.
SystemLanguage ChineseVariant(std::string_view rest) {
    // rest is what follows "zh_" up to the codeset or modifier: "TW", "Hant_TW", "CN" ...
    while (!rest.empty()) {
        std::string_view part = Head(rest, "_-");
        if (EqualsNoCase(part, "Hant")) return SystemLanguage::ChineseTraditional;
        if (EqualsNoCase(part, "Hans")) return SystemLanguage::ChineseSimplified;
        if (EqualsNoCase(part, "TW") || EqualsNoCase(part, "HK") || EqualsNoCase(part, "MO"))
            return SystemLanguage::ChineseTraditional;
        // The last part has no separator after it, so removing size + 1 characters would run past
        // the end.
        if (part.size() == rest.size()) break;
        rest.remove_prefix(part.size() + 1);
    }
    return SystemLanguage::Chinese;
}

}  // namespace

SystemLanguage LanguageFromLocale(std::string_view locale) {
    std::string_view name = Head(locale, ".@");  // drop codeset and modifier
    if (name.empty() || name == "C" || name == "POSIX") return SystemLanguage::Unknown;

    std::string_view language = Head(name, "_-");
    if (language.empty()) return SystemLanguage::Unknown;
    // For "en" a substr from 3 would throw, as the name has only 2 characters, so the remainder is
    // then left empty.
    std::string_view rest =
        language.size() < name.size() ? name.substr(language.size() + 1) : std::string_view{};

    if (EqualsNoCase(language, "zh")) return ChineseVariant(rest);
    if (EqualsNoCase(language, "en")) return SystemLanguage::English;
    if (EqualsNoCase(language, "ja")) return SystemLanguage::Japanese;
    return SystemLanguage::Other;
}

std::optional<SystemLanguage> LanguageFromOption(std::string_view option) {
    if (option == "zh") return SystemLanguage::Chinese;
    if (option == "en") return SystemLanguage::English;
    if (option == "zh-TW") return SystemLanguage::ChineseTraditional;
    return std::nullopt;
}

std::string_view LanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Unknown:
            return "Unknown";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::Other:
            return "Other";
    }
    return "Unknown";
}

}  // namespace host
