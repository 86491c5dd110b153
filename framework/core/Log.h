// The framework's levelled logger: stamps a line with the local time and the level
// tag, wraps it in a colour tag and hands it to the host log. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace NembraEngine {

enum class LEVEL : int32_t {
    normal = 0,
    debug = 1,
    info = 2,
    warning = 3,
    error = 4,
    except = 5,
    critical = 6
};

namespace detail {
// Text form of any loggable value; an absent value (nullptr) is the empty text.
inline std::string LogText(std::nullptr_t) {
    return {};
}
inline std::string LogText(const char* s) {
    return s ? std::string(s) : std::string();
}
inline std::string LogText(std::string_view s) {
    return std::string(s);
}
inline std::string LogText(const std::string& s) {
    return s;
}
inline std::string LogText(bool b) {
    return b ? "True" : "False";
}
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) std::string LogText(T v) {
    return fmt::format("{}", v);
}
template <class T>
requires(std::is_enum_v<T>) std::string LogText(T v) {
    return fmt::format("{}", static_cast<std::underlying_type_t<T>>(v));
}
}  // namespace detail

class Log {
  public:
    static inline std::atomic<bool> IsOpen{true};
    static inline std::atomic<bool> IsScreenOpen{true};
    static inline std::atomic<bool> IsInfo{true};
    static inline std::atomic<bool> IsDebug{true};
    static inline std::atomic<bool> IsWarning{true};
    static inline std::atomic<bool> IsError{true};
    static inline std::atomic<bool> IsExcept{true};
    static inline std::atomic<bool> IsCritical{true};

    template <class T>
    static void Debug(const T& content) {
        if (IsDebug) _Emit(LEVEL::debug, detail::LogText(content));
    }
    template <class T>
    static void Info(const T& content) {
        if (IsInfo) _Emit(LEVEL::info, detail::LogText(content));
    }
    template <class T>
    static void Warning(const T& content) {
        if (IsWarning) _Emit(LEVEL::warning, detail::LogText(content));
    }
    template <class T>
    static void Error(const T& content) {
        if (IsError) _Emit(LEVEL::error, detail::LogText(content));
    }
    template <class T>
    static void Except(const T& content) {
        if (IsExcept) _Emit(LEVEL::except, detail::LogText(content));
    }
    template <class T>
    static void Critical(const T& content) {
        if (IsCritical) _Emit(LEVEL::critical, detail::LogText(content));
    }

    // Makes a copy of the on-screen log viewer resource "Reporter" when it exists.
    static void OpenReporter();

    static std::string _GetLogModeColor(LEVEL level);
    static void _SetDebugLog(const std::string& content, LEVEL level);

  private:
    static void _Emit(LEVEL level, const std::string& content);
};

}  // namespace NembraEngine
