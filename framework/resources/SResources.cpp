/*
 * Routes each resource request by its LoadType. Built-in resources go to the host under the
 * unchanged path, while bundle requests are first split into lower-case bundle and asset names and
 * then passed to SAssetBundleManager. The class keeps no state of its own, so what is loaded is
 * tracked by the manager. An empty bundle name is the sign of an unusable path, and callers stop
 * on it.
 */
#include "framework/resources/SResources.h"

#include <algorithm>
#include <cctype>

#include "framework/core/Log.h"

namespace NembraEngine {
namespace {
std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the step through unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void SResources::GetBundleNameAndResNameByResPath(const std::string& resPath, std::string& bundleName,
                                                  std::string& resName) {
    const std::string lower = Lower(resPath);
    const auto slash = lower.rfind('/');
    if (slash == std::string::npos) {
        Log::Error("GetBundleNameAndResNameByResPath ", resPath, " Is Error...");
        bundleName.clear();
        resName.clear();
        return;
    }
    resName = lower.substr(slash + 1);
    // Splits at the last "/" so that deeper folders stay in the bundle name:
    // "UI/UiPlay/UiPlayPanel" is cut at index 9. A path ending in "/" gives a bundle name with an
    // empty asset name.
    bundleName = lower.substr(0, slash);
    std::replace(bundleName.begin(), bundleName.end(), '/', '.');
}

std::string SResources::GetBundleNameByFolderPath(const std::string& resPath) {
    std::string name = Lower(resPath);
    std::replace(name.begin(), name.end(), '/', '.');
    // Removes the closing "/", which the replace above has already turned into a dot: "Atlas/"
    // becomes "atlas." and then "atlas". The path must therefore end in "/", or its last letter is
    // cut off instead.
    if (!name.empty()) name.pop_back();
    return name;
}

UObject SResources::Load(const std::string& resPath, LoadType type) {
    if (type == LoadType::Resources) {
        std::string error;
        UObject asset = host::Resources::LoadAny(resPath, &error);
        if (!asset) Log::Error(error);
        return asset;
    }
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    // Empty when the path has no "/", which is already logged, or when its one "/" comes first, as
    // in "/x".
    if (bundleName.empty()) return nullptr;
    return SAssetBundleManager::Instance()->LoadAsset(bundleName, resName);
}

void SResources::LoadAsync(const std::string& resPath, LoadType type, LoadingCallBack loadingCallBack) {
    if (type == LoadType::Resources) return;
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    if (bundleName.empty()) return;
    SAssetBundleManager::Instance()->LoadAssetAnync(bundleName, resName, std::move(loadingCallBack));
}

std::vector<UObject> SResources::LoadAll(const std::string& resPath, LoadType type) {
    if (type == LoadType::Resources) {
        std::vector<UObject> all;
        for (const std::string& path : host::Resources::List(resPath)) {
            std::string error;
            // An asset that fails to load is logged and left out, so the result can be shorter
            // than the host's list and its positions need not match.
            if (UObject asset = host::Resources::LoadAny(path, &error))
                all.push_back(std::move(asset));
            else
                Log::Error(error);
        }
        return all;
    }
    return SAssetBundleManager::Instance()->LoadAllAssets(GetBundleNameByFolderPath(resPath));
}

void SResources::LoadAllAsync(const std::string& resPath, LoadType type, LoadingAllCallBack loadingProgress) {
    if (type == LoadType::Resources) return;
    SAssetBundleManager::Instance()->LoadAllAssetsAsync(GetBundleNameByFolderPath(resPath),
                                                        std::move(loadingProgress));
}

void SResources::LoadScene(const std::string& resPath, LoadType type, host::LoadSceneMode mode) {
    if (type == LoadType::Resources) {
        host::SceneManager::LoadScene(resPath, mode);
        return;
    }
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    if (bundleName.empty()) return;
    SAssetBundleManager::Instance()->LoadSceneAsset(bundleName, resName, mode);
}

void SResources::UnLoadAssetBundleRes(const std::string& resPath, bool isAssetBundleLoad) {
    if (!isAssetBundleLoad) return;
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    if (!bundleName.empty()) SAssetBundleManager::Instance()->UnLoadAssetBundleRes(bundleName, resName);
}

void SResources::UnLoadAssetBundleAllRes(const std::string& resPath, bool isAssetBundleLoad) {
    if (!isAssetBundleLoad) return;
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    // Just the bundle half of the split counts here, so the path of any asset in the bundle
    // selects it, and so does the folder path with its closing "/".
    if (!bundleName.empty()) SAssetBundleManager::Instance()->UnLoadAssetBundleAllRes(bundleName);
}

void SResources::UnLoadAssetBundle(const std::string& resPath, bool isAssetBundleLoad) {
    if (!isAssetBundleLoad) return;
    std::string bundleName, resName;
    GetBundleNameAndResNameByResPath(resPath, bundleName, resName);
    if (!bundleName.empty()) SAssetBundleManager::Instance()->UnLoadAssetBundle(bundleName);
}

void SResources::UnLoadAllAssetBundle(bool isAssetBundleLoad) {
    if (!isAssetBundleLoad) return;
    SAssetBundleManager::Instance()->UnLoadAllAssetBundle();
}

void SResources::Debugger(const std::vector<UObject>& arr) {
    for (const UObject& obj : arr) Log::Debug("obj: ", AssetNameOf(obj));
}

}  // namespace NembraEngine
