// The framework's levelled logger: stamps a line with the local time and the level
// tag, wraps it in a colour tag and hands it to the host log. Safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <iterator>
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
inline void AppendLogText(std::string& out, std::nullptr_t) {}
inline void AppendLogText(std::string& out, const char* s) {
    if (s) out += s;
}
inline void AppendLogText(std::string& out, std::string_view s) {
    out += s;
}
inline void AppendLogText(std::string& out, const std::string& s) {
    out += s;
}
inline void AppendLogText(std::string& out, bool b) {
    out += b ? "True" : "False";
}
template <class T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) void AppendLogText(std::string& out, T v) {
    fmt::format_to(std::back_inserter(out), "{}", v);
}
template <class T>
requires(std::is_enum_v<T>) void AppendLogText(std::string& out, T v) {
    fmt::format_to(std::back_inserter(out), "{}", static_cast<std::underlying_type_t<T>>(v));
}

template <class T>
std::string LogText(const T& value) {
    std::string text;
    AppendLogText(text, value);
    return text;
}
}  // namespace detail

// Each level operation takes one value or several pieces that are joined, e.g.
// Log::Critical("Event Dispatch: ", key.ToString()). Pass pieces rather than a joined
// string: nothing is built while the level (or the master switch) is off. Another type
// is logged through a free AppendLogText(std::string&, const T&) beside it.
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

    template <class... T>
    static void Debug(const T&... content) {
        if (IsDebug && IsOpen) _Emit(LEVEL::debug, content...);
    }
    template <class... T>
    static void Info(const T&... content) {
        if (IsInfo && IsOpen) _Emit(LEVEL::info, content...);
    }
    template <class... T>
    static void Warning(const T&... content) {
        if (IsWarning && IsOpen) _Emit(LEVEL::warning, content...);
    }
    template <class... T>
    static void Error(const T&... content) {
        if (IsError && IsOpen) _Emit(LEVEL::error, content...);
    }
    template <class... T>
    static void Except(const T&... content) {
        if (IsExcept && IsOpen) _Emit(LEVEL::except, content...);
    }
    template <class... T>
    static void Critical(const T&... content) {
        if (IsCritical && IsOpen) _Emit(LEVEL::critical, content...);
    }

    // Makes a copy of the on-screen log viewer resource "Reporter" when it exists.
    static void OpenReporter();

    static std::string _GetLogModeColor(LEVEL level);
    static void _SetDebugLog(const std::string& content, LEVEL level);

  private:
    template <class... T>
    static void _Emit(LEVEL level, const T&... content) {
        std::string message = _BeginLine(level);
        using detail::AppendLogText;
        (AppendLogText(message, content), ...);
        _EndLine(level, message);
    }
    // The colour tag, the time and the level tag that open a line.
    static std::string _BeginLine(LEVEL level);
    // Closes the colour tag and hands the line to the host's log.
    static void _EndLine(LEVEL level, std::string& message);
};

}  // namespace NembraEngine
