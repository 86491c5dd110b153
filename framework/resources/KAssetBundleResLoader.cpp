/*
 * Forwards loads to one held bundle and answers with null or an empty list once there is none, so
 * callers must test what they get, asynchronous requests included.
 */
#include "framework/resources/KAssetBundleResLoader.h"

namespace NembraEngine {

UObject KAssetBundleResLoader::LoadAsset(const std::string& resName) const {
    return _assetBundle ? _assetBundle->LoadAsset(resName) : nullptr;
}

std::vector<UObject> KAssetBundleResLoader::LoadAllAssets() const {
    return _assetBundle ? _assetBundle->LoadAllAssets() : std::vector<UObject>{};
}

std::shared_ptr<host::BundleRequest> KAssetBundleResLoader::LoadAssetAsync(const std::string& resName) const {
    return _assetBundle ? _assetBundle->LoadAssetAsync(resName) : nullptr;
}

std::shared_ptr<host::BundleRequest> KAssetBundleResLoader::LoadAllAssetsAsync() const {
    return _assetBundle ? _assetBundle->LoadAllAssetsAsync() : nullptr;
}

void KAssetBundleResLoader::UnLoad(bool unloadAllLoadedObjects) {
    // Unload needs the pointer, so it comes before the reset; a second call then does nothing.
    if (_assetBundle) _assetBundle->Unload(unloadAllLoadedObjects);
    _assetBundle.reset();
}

}  // namespace NembraEngine
