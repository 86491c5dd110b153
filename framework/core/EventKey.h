// Keys of the event bus: strings by content, integers and enumeration values by type and
// value, each with the text form that goes into the bus's log lines.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

namespace NembraEngine {

// Character types stay out so that 'a' is not silently taken for the key 97.
template <class T>
concept EventKeyInteger =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, wchar_t> &&
    !std::same_as<T, char8_t> && !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// An enumeration may name its values for the log through a free function found by
// argument-dependent lookup: std::string_view EventKeyName(MyEnum value).
template <class E>
concept EventKeyNamedEnum = std::is_enum_v<E> && requires(E e) {
    { EventKeyName(e) } -> std::convertible_to<std::string_view>;
};

class EventKey {
  public:
    enum class Kind : uint8_t { String, Integer, Enum };

    EventKey(const char* text) : text_(text ? text : "") {}
    EventKey(std::string_view text) : text_(text) {}
    EventKey(std::string text) : text_(std::move(text)) {}

    template <EventKeyInteger I>
    EventKey(I value)
        : kind_(Kind::Integer),
          type_(&typeid(I)),
          bits_(static_cast<uint64_t>(value)),
          text_(fmt::format("{}", value)) {}

    // C++ cannot name an enumerator by itself, so the caller supplies the name.
    template <class E>
    requires std::is_enum_v<E> EventKey(E value, std::string_view name)
        : kind_(Kind::Enum),
          type_(&typeid(E)),
          bits_(static_cast<uint64_t>(static_cast<std::underlying_type_t<E>>(value))),
          text_(name) {}

    template <EventKeyNamedEnum E>
    EventKey(E value) : EventKey(value, std::string_view(EventKeyName(value))) {}

    Kind GetKind() const { return kind_; }
    // The text form used in log lines: a string unchanged, a number in decimal, an
    // enumeration value by its name.
    const std::string& ToString() const { return text_; }

    friend bool operator==(const EventKey& a, const EventKey& b) {
        if (a.kind_ != b.kind_) return false;
        if (a.kind_ == Kind::String) return a.text_ == b.text_;
        return a.bits_ == b.bits_ && *a.type_ == *b.type_;
    }

    size_t Hash() const {
        if (kind_ == Kind::String) return std::hash<std::string>{}(text_);
        size_t h = type_->hash_code();
        return h ^ (std::hash<uint64_t>{}(bits_) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }

  private:
    Kind kind_ = Kind::String;
    const std::type_info* type_ = nullptr;  // integers and enumerations only
    uint64_t bits_ = 0;
    std::string text_;
};

}  // namespace NembraEngine

template <>
struct std::hash<NembraEngine::EventKey> {
    size_t operator()(const NembraEngine::EventKey& key) const noexcept { return key.Hash(); }
};
