/*
 * Holds one manifest bundle open and answers dependency queries from the manifest asset inside it.
 * Load replaces whatever was held before, and both pointers stay set until UnLoad clears them.
 */
#include "framework/resources/SAssetBundleManifestLoader.h"

#include <filesystem>

#include "framework/core/Log.h"
#include "framework/resources/SAssetBundleLoader.h"

namespace NembraEngine {

void SAssetBundleManifestLoader::Load(const std::string& manifestName) {
    // Drops the previous bundle first, so a Load that fails leaves no manifest at all rather than
    // the old one.
    UnLoad();
    SAssetBundleLoader loader(manifestName);
    loader.LoadAssetBundle();
    if (!loader.ResLoader) return;
    _manifestBundle = loader.ResLoader->bundle();
    _assetManifest = std::dynamic_pointer_cast<const host::AssetBundleManifest>(
        _manifestBundle->LoadAsset("AssetBundleManifest"));
    if (!_assetManifest) Log::Error("AssetBundleManifest not found in ", manifestName);
}

std::vector<std::string> SAssetBundleManifestLoader::GetAllDependencies(const std::string& bundleName) const {
    return _assetManifest ? _assetManifest->GetAllDependencies(bundleName) : std::vector<std::string>{};
}

void SAssetBundleManifestLoader::UnLoad() {
    if (_manifestBundle) _manifestBundle->Unload(true);
    _manifestBundle.reset();
    _assetManifest.reset();
}

}  // namespace NembraEngine
