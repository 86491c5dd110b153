// One loaded bundle file as the asset-bundle manager sees it: lookups and loads by asset name.
// Relies on host::Bundle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/resources/LoadType.h"
#include "host/content/Bundle.h"

namespace NembraEngine {

class KAssetBundleResLoader {
  public:
    explicit KAssetBundleResLoader(std::shared_ptr<host::Bundle> bundle) : _assetBundle(std::move(bundle)) {}

    bool IsContain(const std::string& resName) const {
        return _assetBundle && _assetBundle->Contains(resName);
    }
    UObject LoadAsset(const std::string& resName) const;
    std::vector<UObject> LoadAllAssets() const;
    std::shared_ptr<host::BundleRequest> LoadAssetAsync(const std::string& resName) const;
    std::shared_ptr<host::BundleRequest> LoadAllAssetsAsync() const;
    void UnLoad(bool unloadAllLoadedObjects);
    const std::shared_ptr<host::Bundle>& bundle() const { return _assetBundle; }

  private:
    std::shared_ptr<host::Bundle> _assetBundle;
};

}  // namespace NembraEngine
