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

std::string LocalClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

}  // namespace

void Log::_Emit(LEVEL level, const std::string& content) {
    std::string line = LocalClock();
    line += Tag(level);
    line += content;
    _SetDebugLog(line, level);
}

void Log::OpenReporter() {
    if (auto reporter = host::Resources::LoadPrefab("Reporter")) host::Instantiate(reporter);
}

std::string Log::_GetLogModeColor(LEVEL level) {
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

void Log::_SetDebugLog(const std::string& content, LEVEL level) {
    if (!IsOpen) return;
    std::string message = "<color=" + _GetLogModeColor(level) + ">" + content + "</color>";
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

}  // namespace NembraEngine
