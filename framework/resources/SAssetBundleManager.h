// The asset-bundle manager: registers bundles with their dependencies from the manifest, keeps
// one loader per bundle and a cache of loaded assets per bundle, and unloads a dependency with
// its last user. Names without extension get ".ld" (".u3d" for scenes); the others are full file
// names. A behaviour singleton: its asynchronous loads run as routines on its object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "framework/resources/LoadType.h"
#include "framework/resources/SAssetBundleObjects.h"
#include "framework/resources/SAssetBundleRelationManager.h"
#include "host/core/SceneManager.h"

namespace NembraEngine {

class SAssetBundleManager : public SceneSingleton<SAssetBundleManager> {
  public:
    using LoadingCallBack = std::function<void(UObject, float)>;
    using LoadingAllCallBack = std::function<void(std::vector<UObject>, float)>;

    void Awake() override;
    void OnDestroy() override;

    // --- by bundle name without extension ---
    UObject LoadAsset(const std::string& bundleName, const std::string& resName);
    void LoadAssetAnync(const std::string& bundleName, const std::string& resName,
                        LoadingCallBack loadingCallBack);
    std::vector<UObject> LoadAllAssets(const std::string& bundleName);
    void LoadAllAssetsAsync(const std::string& bundleName, LoadingAllCallBack loadingCallBack);
    void LoadSceneAsset(const std::string& bundleName, const std::string& resName,
                        host::LoadSceneMode mode = host::LoadSceneMode::Single);
    void UnLoadAssetBundleRes(const std::string& bundleName, const std::string& resName);
    void UnLoadAssetBundleAllRes(const std::string& bundleName);
    void UnLoadAssetBundle(const std::string& bundleName);
    void UnLoadAllAssetBundle();

    // --- by full file name ---
    bool IsLoadAssetBundle(const std::string& bundleName) const { return _loadHelper.count(bundleName) > 0; }
    SAssetBundleRelationManager* LoadAssetBundle(const std::string& bundleName);
    void LoadAssetBundleDependences(const std::string& bundleName, const std::string& refName);
    void AddBundleRes(const std::string& bundleName, const std::vector<UObject>& objs);
    // Not provided: bundle files load synchronously. Always none.
    SAssetBundleRelationManager* LoadAssetBundleAsync(const std::string&) { return nullptr; }

    // The first folder searched for bundle files; an empty path is ignored.
    static void SetAssetBundlePath(const std::string& path);
    static const std::string& AssetBundlePath() { return _assetBundlePath; }

    // What is registered and cached, by file name (none when absent).
    SAssetBundleRelationManager* FindRelation(const std::string& bundleName) const;
    SAssetBundleObjects* FindObjects(const std::string& bundleName) const;
    std::vector<std::string> RegisteredBundles() const;

  private:
    host::Routine LoadAssetAsyncRoutine(std::string file, std::string resName, LoadingCallBack callBack);
    host::Routine LoadAllAssetsAsyncRoutine(std::string file, LoadingAllCallBack callBack);
    SAssetBundleRelationManager* RegisteredOrLoaded(const std::string& file);
    void Forget(const std::string& file);

    std::map<std::string, std::unique_ptr<SAssetBundleRelationManager>> _loadHelper;
    std::map<std::string, std::unique_ptr<SAssetBundleObjects>> _bundleResHelper;
    static inline std::string _assetBundlePath;
};

}  // namespace NembraEngine
