/*
 * Builds the folder paths for bundle files by joining a root from host::Application with the
 * platform's folder name. The static PlatformFolderName overrides that name for every caller.
 * GetChangePath stands apart and works on its text arguments alone.
 */
#include "framework/resources/SPathTools.h"

#include "host/platform/Application.h"

namespace NembraEngine {

std::string SPathTools::GetPlatformFolderName(RuntimePlatform platform) {
    if (!PlatformFolderName.empty()) return PlatformFolderName;
    switch (platform) {
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IOS";
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::LinuxEditor:
        case RuntimePlatform::LinuxPlayer:
            // Desktop players share one folder name, whatever system they run on.
            return "Windows";
        case RuntimePlatform::WebGLPlayer:
            break;
    }
    // Reached for WebGL; the path functions then return the root with just a closing "/".
    return {};
}

std::string SPathTools::GetPlatformPersistentDataPath() {
    return host::Application::PersistentDataPath().string() + "/" + GetPlatformFolderName();
}

std::string SPathTools::GetPlatformStreamingAssetsPathDataPath() {
    return host::Application::StreamingAssetsPath().string() + "/" + GetPlatformFolderName();
}

std::string SPathTools::GetChangePath(const std::string& tmpPath, const std::string& curPath,
                                      const std::string& targetPath) {
    std::string out;
    size_t start = 0;
    // The <= lets an empty last segment through, which the check below drops: "a/" gives "a", then
    // "" at start 2, and ends at start 3 with "a/".
    while (start <= tmpPath.size()) {
        size_t end = tmpPath.find('/', start);
        if (end == std::string::npos) end = tmpPath.size();
        std::string segment = tmpPath.substr(start, end - start);
        if (!segment.empty()) out += (segment == curPath ? targetPath : segment) + "/";
        start = end + 1;
    }
    return out;
}

}  // namespace NembraEngine
