/*
 * Splits, trims and converts text without depending on the locale. The helpers work on views into
 * the caller's text, and strings are copied only when a result is stored. Both Split forms and the
 * comma list end in one scanner, and number parsing accepts a text only if it is used up to its
 * last character.
 */
#include "game/match/StringUtils.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "framework/core/Tools.h"

namespace Gulpan {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// The closing quote for c when c opens a pair in quoteChars, else 0.
char ClosingQuote(std::string_view quoteChars, char c) {
    // Characters are read in pairs, opening then closing; an odd one at the end is ignored.
    for (size_t i = 0; i + 1 < quoteChars.size(); i += 2) {
        if (quoteChars[i] == c) return quoteChars[i + 1];
    }
    return 0;
}

// from_chars does not take a leading '+', the invariant parse does.
std::string_view SkipPlus(std::string_view text) {
    // "+5" becomes "5", while "+-5" and a lone "+" stay as they are and are then refused by
    // from_chars.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

bool ParseInt(std::string_view text, int& out) {
    text = SkipPlus(Trim(text));
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both tests are needed: "12a" parses as 12 but stops early, and a number too large for int
    // sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

template <class F>
std::string FloatText(F value) {
    // fmt would write "nan" and "inf", so these values get their own fixed texts.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return fmt::format("{}", value);
}

}  // namespace

std::vector<std::string> StringUtils::Split(OptionalText s, std::string_view delimiters, bool trimTokens,
                                            bool ignoreEmptyTokens) {
    return Split(s, delimiters, trimTokens, ignoreEmptyTokens, {});
}

// Delimiters inside quotes do not split, and the quotes stay in the token: a,"b,c",d gives a,
// "b,c" and d. An unclosed quote runs to the end of the text. Null gives an empty list.
std::vector<std::string> StringUtils::Split(OptionalText s, std::string_view delimiters, bool trimTokens,
                                            bool ignoreEmptyTokens, std::string_view quoteChars) {
    if (!s) return {};
    const std::string_view text = *s;
    // With nothing to split at, the whole text comes back as one token, neither trimmed nor
    // dropped when empty.
    if (delimiters.empty()) return {std::string(text)};

    std::vector<std::string> tokens;
    auto take = [&](std::string_view token) {
        // Trimming comes first, so a token of blanks counts as empty in the next test.
        if (trimTokens) token = Trim(token);
        if (ignoreEmptyTokens && token.empty()) return;
        tokens.emplace_back(token);
    };

    size_t start = 0;
    char closing = 0;  // the quote that ends the current quoted run, 0 outside quotes
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (closing) {
            if (c == closing) closing = 0;
        } else if (delimiters.find(c) != std::string_view::npos) {
            take(text.substr(start, i - start));
            start = i + 1;
        } else {
            closing = ClosingQuote(quoteChars, c);
        }
    }
    // start reaches the end of a non-empty text only after a final delimiter: "a,b," gives a, b
    // and an empty token, or just a and b when empty ones are ignored. An empty text gives no
    // tokens.
    if (start < text.size()) {
        take(text.substr(start));
    } else if (!text.empty() && !ignoreEmptyTokens) {
        tokens.emplace_back();  // s ended with a delimiter
    }
    return tokens;
}

bool StringUtils::HasLength(OptionalText s) {
    return s && !(*s).empty();
}

bool StringUtils::HasText(OptionalText s) {
    return s && !Trim(*s).empty();
}

std::vector<std::string> StringUtils::CommaDelimitedListToStringList(OptionalText s) {
    return Split(s, ",", false, false, "\"\"");
}

std::string StringUtils::ToUniString(float value) {
    return FloatText(value);
}

std::string StringUtils::ToUniString(double value) {
    return FloatText(value);
}

std::string StringUtils::CombineStringWithCount(std::string_view value, int count) {
    // A count of 1 is left out, and the parser below reads a missing count as 1: "gold" stands for
    // one, "gold=3" for three.
    if (count == 1) return std::string(value);
    return fmt::format("{}={}", value, count);
}

// combined must hold a value. The first '=' divides name from count, so "gold=x" still sets value
// to "gold" but returns false with count 0.
bool StringUtils::TryParsingCombinedStringWithCount(OptionalText combined, std::string& value, int& count) {
    const std::string_view text = *combined;
    if (text.empty()) {
        value = std::string(text);
        count = 0;
        return false;
    }
    const size_t eq = text.find('=');
    value = std::string(text.substr(0, eq));
    if (eq == std::string_view::npos) {
        count = 1;
        return true;
    }
    if (!ParseInt(text.substr(eq + 1), count)) {
        count = 0;
        return false;
    }
    return true;
}

// str must hold a value. Empty, malformed and out-of-range text all give 0, so a caller cannot
// tell them from a real "0".
double StringUtils::ToDouble(OptionalText str) {
    const std::string_view text = SkipPlus(Trim(*str));
    if (text.empty()) return 0;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string StringUtils::CreateMD5Hash(std::string_view input) {
    return NembraEngine::Tools::Md5Hex(input);
}

}  // namespace Gulpan
