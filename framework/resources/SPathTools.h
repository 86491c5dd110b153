// Platform folders of bundle files: the persistent data and streaming assets folders, each with
// the platform's folder name below it, and a small path rewrite. Relies on host::Application.
#pragma once

#include <string>

namespace NembraEngine {

enum class RuntimePlatform {
    WindowsEditor,
    WindowsPlayer,
    OSXEditor,
    OSXPlayer,
    LinuxEditor,
    LinuxPlayer,
    Android,
    IPhonePlayer,
    WebGLPlayer
};

class SPathTools {
  public:
    // When not empty, the platform folder name whatever the platform.
    static inline std::string PlatformFolderName;

    // This build: a desktop player.
    static RuntimePlatform CurrentPlatform() { return RuntimePlatform::LinuxPlayer; }
    // "Android", "IOS", "Windows" for the editors and desktop players; empty (none) otherwise.
    static std::string GetPlatformFolderName(RuntimePlatform platform);
    static std::string GetPlatformFolderName() { return GetPlatformFolderName(CurrentPlatform()); }
    static std::string GetPlatformPersistentDataPath();
    static std::string GetPlatformStreamingAssetsPathDataPath();
    static std::string GetAppFilePath() { return GetPlatformPersistentDataPath(); }
    // Splits at "/", drops empty segments, puts targetPath for every segment equal to curPath and
    // joins with "/" after each segment: a/b/c with b -> x gives a/x/c/.
    static std::string GetChangePath(const std::string& tmpPath, const std::string& curPath,
                                     const std::string& targetPath);
};

}  // namespace NembraEngine
