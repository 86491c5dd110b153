// One registered bundle: its loader, the bundles it depends on and the registered bundles that
// depend on it (so that a dependency goes with its last user).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/resources/SAssetBundleLoader.h"

namespace NembraEngine {

class SAssetBundleRelationManager {
  public:
    explicit SAssetBundleRelationManager(std::string bundleName) : BundleName(std::move(bundleName)) {}

    std::string BundleName;
    std::vector<std::string> _depedenceBundle_List;
    std::vector<std::string> ReferBundleList;
    std::shared_ptr<SAssetBundleLoader> AssetBundleLoader;
    bool IsBundleLoadFinish = false;

    // Creates the loader and opens the file.
    void LoadAssetBundle();
    void BundleFinish() { IsBundleLoadFinish = true; }
    void AddReference(const std::string& bundle) { ReferBundleList.push_back(bundle); }
    // Drops every entry of bundleName; when none is left, unloads the file and answers true.
    bool RemoveReference(const std::string& bundleName);
    const std::vector<std::string>& GerReference() const { return ReferBundleList; }
    const std::vector<std::string>& GetDependence() const { return _depedenceBundle_List; }
    void RemoveDependence(const std::string& bundleName);
    void SetDependences(const std::vector<std::string>& depences);
    // The loaded file, or none.
    KAssetBundleResLoader* ResLoader() const {
        return AssetBundleLoader ? AssetBundleLoader->ResLoader.get() : nullptr;
    }
    void UnLoadFile(bool unloadAllLoadedObjects = false);
};

}  // namespace NembraEngine
