// The one way the framework turns a resource path into a loaded asset: from the host's
// built-in resources by the path unchanged (LoadType::Resources), or from a bundle whose file
// and asset names derive from the path (LoadType::AssetBundle, through SAssetBundleManager).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/LoadType.h"
#include "framework/resources/SAssetBundleManager.h"
#include "host/content/Resources.h"
#include "host/core/SceneManager.h"

namespace NembraEngine {

class SResources {
  public:
    using LoadingCallBack = SAssetBundleManager::LoadingCallBack;
    using LoadingAllCallBack = SAssetBundleManager::LoadingAllCallBack;

    static UObject Load(const std::string& resPath, LoadType type);
    // None for an asset that is not a T.
    template <class T>
    static std::shared_ptr<const T> Load(const std::string& resPath, LoadType type) {
        if (type == LoadType::Resources) return host::Resources::Load<T>(resPath);
        return std::dynamic_pointer_cast<const T>(Load(resPath, type));
    }
    // Bundles only: with Resources nothing happens and the callback is never called.
    static void LoadAsync(const std::string& resPath, LoadType type, LoadingCallBack loadingCallBack);
    template <class T>
    static void LoadAsync(const std::string& resPath, LoadType type,
                          std::function<void(std::shared_ptr<const T>, float)> loadingCallBack) {
        if (!loadingCallBack) return;
        LoadAsync(resPath, type, [cb = std::move(loadingCallBack)](UObject asset, float progress) {
            cb(std::dynamic_pointer_cast<const T>(asset), progress);
        });
    }
    // Every asset of a folder ("Excel" or "Excel/") or of a bundle (the path ends in "/": "Atlas/").
    static std::vector<UObject> LoadAll(const std::string& resPath, LoadType type);
    static void LoadAllAsync(const std::string& resPath, LoadType type, LoadingAllCallBack loadingProgress);
    static void LoadScene(const std::string& resPath, LoadType type,
                          host::LoadSceneMode mode = host::LoadSceneMode::Single);

    // These do nothing when isAssetBundleLoad is false.
    static void UnLoadAssetBundleRes(const std::string& resPath, bool isAssetBundleLoad);
    static void UnLoadAssetBundleAllRes(const std::string& resPath, bool isAssetBundleLoad);
    static void UnLoadAssetBundle(const std::string& resPath, bool isAssetBundleLoad);
    static void UnLoadAllAssetBundle(bool isAssetBundleLoad);

    // "UI/UiPlay/UiPlayPanel" -> ui.uiplay and uiplaypanel; a path without "/" logs and gives
    // empty names.
    static void GetBundleNameAndResNameByResPath(const std::string& resPath, std::string& bundleName,
                                                 std::string& resName);
    // The bundle of a folder path written with a closing "/": "Atlas/" -> atlas.
    static std::string GetBundleNameByFolderPath(const std::string& resPath);
    static void Debugger(const std::vector<UObject>& arr);
};

}  // namespace NembraEngine
