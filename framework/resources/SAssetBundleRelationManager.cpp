/*
 * Tracks one bundle's links in both directions by name and owns the loader of its file.
 * RemoveReference unloads that file once the last user is gone; since the lists hold names, other
 * bundles' entries stay as they are.
 */
#include "framework/resources/SAssetBundleRelationManager.h"

#include <algorithm>

namespace NembraEngine {

void SAssetBundleRelationManager::LoadAssetBundle() {
    AssetBundleLoader = std::make_shared<SAssetBundleLoader>(BundleName);
    AssetBundleLoader->LoadAssetBundle();
    BundleFinish();
}

bool SAssetBundleRelationManager::RemoveReference(const std::string& bundleName) {
    std::erase(ReferBundleList, bundleName);
    if (!ReferBundleList.empty()) return false;
    UnLoadFile();
    return true;
}

void SAssetBundleRelationManager::RemoveDependence(const std::string& bundleName) {
    std::erase(_depedenceBundle_List, bundleName);
}

void SAssetBundleRelationManager::SetDependences(const std::vector<std::string>& depences) {
    if (depences.empty()) return;
    // Appends without looking for duplicates; RemoveDependence later erases every copy of a name.
    _depedenceBundle_List.insert(_depedenceBundle_List.end(), depences.begin(), depences.end());
}

void SAssetBundleRelationManager::UnLoadFile(bool unloadAllLoadedObjects) {
    if (AssetBundleLoader) AssetBundleLoader->UnLoadAssetBundle(unloadAllLoadedObjects);
}

}  // namespace NembraEngine
