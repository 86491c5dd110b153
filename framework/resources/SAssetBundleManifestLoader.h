// The manifest of every bundle and its dependencies, read from the manifest bundle (the file
// named like the platform folder, asset "AssetBundleManifest").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "host/content/Bundle.h"

namespace NembraEngine {

class SAssetBundleManifestLoader : public Singleton<SAssetBundleManifestLoader> {
  public:
    static SAssetBundleManifestLoader* Instance() {
        return Singleton<SAssetBundleManifestLoader>::Instance();
    }

    std::shared_ptr<const host::AssetBundleManifest> _assetManifest;
    std::shared_ptr<host::Bundle> _manifestBundle;

    // Opens the manifest bundle of that file name and takes its manifest; logs on failure.
    void Load(const std::string& manifestName);
    bool IsLoaded() const { return _assetManifest != nullptr; }
    // Every level of dependencies of a bundle file name; empty without a manifest.
    std::vector<std::string> GetAllDependencies(const std::string& bundleName) const;
    // Closes the manifest bundle together with its assets.
    void UnLoad();
};

}  // namespace NembraEngine
