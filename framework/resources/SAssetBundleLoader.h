// Finds and opens one bundle file: first in the manager's bundle folder, then in the platform
// folder of the persistent data folder, then in that of the streaming assets folder.
#pragma once

#include <memory>
#include <string>

#include "framework/resources/KAssetBundleResLoader.h"

namespace NembraEngine {

class SAssetBundleLoader {
  public:
    explicit SAssetBundleLoader(std::string bundleName) : BundleName(std::move(bundleName)) {}

    std::string BundleName;
    std::shared_ptr<KAssetBundleResLoader> ResLoader;  // none until loaded, or when the file failed

    // The path the search rule picks for a bundle file name (the last place when none exists).
    static std::string LocateBundleFile(const std::string& name);
    // Opens the file into ResLoader; a missing or refused file logs and leaves it none.
    void LoadAssetBundle();
    // Closes the file; assets already loaded from it stay.
    void UnLoadAssetBundle(bool unloadAllLoadedObjects = false);
};

}  // namespace NembraEngine
