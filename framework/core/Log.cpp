/*
 * Builds and delivers the coloured log lines behind the logger's templates. A level operation that
 * passes its switches gets an opened line from _BeginLine, appends its pieces and gives it to
 * _EndLine, which closes the colour tag and picks the host channel. _SetDebugLog takes a shorter
 * way, with neither time nor tag.
 */
#include "framework/core/Log.h"

#include <ctime>

#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/HostLog.h"

namespace NembraEngine {
namespace {

const char* Tag(LEVEL level) {
    switch (level) {
        case LEVEL::debug:
            return " [Debug] ";
        case LEVEL::info:
            return " [Info] ";
        case LEVEL::warning:
            return " [Warning] ";
        case LEVEL::error:
            return " [Error] ";
        case LEVEL::except:
            return " [Except] ";
        case LEVEL::critical:
            return " [Critical] ";
        default:
            return " [Normal] ";
    }
}

// Critical has no case here, so it shares the default grey with normal.
const char* Colour(LEVEL level) {
    switch (level) {
        case LEVEL::debug:
            return "#FFFFFF";
        case LEVEL::info:
            return "#0BCD32";
        case LEVEL::warning:
            return "#DBDB00";
        case LEVEL::error:
            return "#D40909";
        case LEVEL::except:
            return "#0707D2";
        default:
            return "#878787";
    }
}

// "HH:mm:ss" of the local time, formatted once a second per thread.
const char* LocalClock() {
    // No real time equals -1, so the first call on a thread formats the text. The returned pointer
    // refers to this thread's buffer, which a later call may overwrite; _BeginLine copies it at
    // once.
    thread_local std::time_t last = -1;
    thread_local char text[16] = "";
    std::time_t now = std::time(nullptr);
    if (now != last) {
        last = now;
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
    }
    return text;
}

// Only warning and error have a host channel of their own; the remaining levels, except and
// critical included, go out as plain lines.
void ToHost(LEVEL level, std::string_view message) {
    switch (level) {
        case LEVEL::warning:
            host::HostLog::Warning(message);
            break;
        case LEVEL::error:
            host::HostLog::Error(message);
            break;
        default:
            host::HostLog::Plain(message);
            break;
    }
}

}  // namespace

std::string Log::_BeginLine(LEVEL level) {
    std::string line;
    // Room for a usual line up front, so that appending the pieces seldom reallocates.
    line.reserve(160);
    line += "<color=";
    line += Colour(level);
    line += '>';
    line += LocalClock();
    line += Tag(level);
    return line;
}

void Log::_EndLine(LEVEL level, std::string& message) {
    message += "</color>";
    ToHost(level, message);
}

void Log::OpenReporter() {
    if (auto reporter = host::Resources::LoadPrefab("Reporter")) host::Instantiate(reporter);
}

std::string Log::_GetLogModeColor(LEVEL level) {
    return Colour(level);
}

// Checks the master switch alone: the switch of the given level has no effect here.
void Log::_SetDebugLog(const std::string& content, LEVEL level) {
    if (!IsOpen) return;
    ToHost(level, "<color=" + _GetLogModeColor(level) + ">" + content + "</color>");
}

}  // namespace NembraEngine
