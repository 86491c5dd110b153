// Text helpers of the game side: splitting with trimming and quotes, presence tests,
// joining, invariant number texts, "name=count" pairs and MD5 hashes. No shared state
// besides the constant EmptyStrings.
#pragma once

#include <concepts>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

namespace Gulpan {

// A text that may be absent. Plain strings and literals convert implicitly; a null char
// pointer, nullptr and std::nullopt are the absent text. It only views the text, so it
// serves as a parameter and is not kept.
class OptionalText {
  public:
    OptionalText(std::nullopt_t) {}
    OptionalText(std::nullptr_t) {}
    OptionalText(const char* text) : present_(text != nullptr), text_(text ? text : "") {}
    OptionalText(std::string_view text) : present_(true), text_(text) {}
    OptionalText(const std::string& text) : present_(true), text_(text) {}
    OptionalText(const std::optional<std::string>& text)
        : present_(text.has_value()), text_(text ? std::string_view(*text) : std::string_view()) {}

    bool has_value() const { return present_; }
    explicit operator bool() const { return present_; }
    // The text; empty when absent.
    std::string_view operator*() const { return text_; }

  private:
    bool present_ = false;
    std::string_view text_;
};

// Integers, but not bool or characters (a char would print as its code).
template <class T>
concept UniInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
    !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>;

class StringUtils {
  public:
    StringUtils() = delete;

    static inline const std::vector<std::string> EmptyStrings{};

    // Every delimiter character ends a token. Tokens are trimmed when trimTokens and
    // dropped when empty and ignoreEmptyTokens; a trailing delimiter adds an empty last
    // token unless ignoreEmptyTokens. Absent s gives no tokens, empty delimiters give s.
    static std::vector<std::string> Split(OptionalText s, std::string_view delimiters, bool trimTokens,
                                          bool ignoreEmptyTokens);
    // The same, where quoteChars holds (open, close) pairs: delimiters between an opening
    // quote and its closing one do not split, and the quotes stay in the token. Quotes do
    // not nest; an unclosed quote runs to the end of s.
    static std::vector<std::string> Split(OptionalText s, std::string_view delimiters, bool trimTokens,
                                          bool ignoreEmptyTokens, std::string_view quoteChars);

    static bool HasLength(OptionalText s);
    // Present and not only white space.
    static bool HasText(OptionalText s);
    static bool IsNullOrEmpty(OptionalText s) { return !HasText(s); }

    static std::vector<std::string> CommaDelimitedListToStringList(OptionalText s);

    // "null" for an absent collection, else the elements' text forms joined by delimiter.
    template <std::ranges::input_range C>
    static std::string CollectionToDelimitedString(const C* c, std::string_view delimiter) {
        return c ? CollectionToDelimitedString(*c, delimiter) : std::string("null");
    }
    template <std::ranges::input_range C>
    static std::string CollectionToDelimitedString(const C& c, std::string_view delimiter) {
        std::string text;
        bool first = true;
        for (const auto& element : c) {
            if (!first) text += delimiter;
            first = false;
            text += fmt::format("{}", element);
        }
        return text;
    }
    template <std::ranges::input_range C>
    static std::string CollectionToCommaDelimitedString(const C* c) {
        return CollectionToDelimitedString(c, ",");
    }
    template <std::ranges::input_range C>
    static std::string CollectionToCommaDelimitedString(const C& c) {
        return CollectionToDelimitedString(c, ",");
    }

    // Culture-free texts: "true"/"false", integers in decimal, floats in the shortest form
    // that reads back to the same value ("NaN", "Infinity", "-Infinity" when not finite).
    static std::string ToUniString(bool value) { return value ? "true" : "false"; }
    template <UniInteger I>
    static std::string ToUniString(I value) {
        return fmt::format("{}", value);
    }
    static std::string ToUniString(float value);
    static std::string ToUniString(double value);

    // value when count is 1, else "value=count".
    static std::string CombineStringWithCount(std::string_view value, int count);
    // Reverses CombineStringWithCount: value is the text before the first "=", count 1
    // without "=". False (count 0) for an empty or absent text or a count that does not
    // parse; value is set in every case (empty when combined is absent).
    static bool TryParsingCombinedStringWithCount(OptionalText combined, std::string& value, int& count);

    // Invariant parse; 0 when malformed, out of range or absent.
    static double ToDouble(OptionalText str);

    // MD5 of the UTF-8 bytes as 32 lower-case hex digits.
    static std::string CreateMD5Hash(std::string_view input);
};

}  // namespace Gulpan
