/*
 * Turns a bundle name into an open bundle wrapped in a KAssetBundleResLoader. Loading picks a
 * path, checks the name and the file, then opens it; ResLoader is set only when all of that
 * succeeds, so it is the one sign of success.
 */
#include "framework/resources/SAssetBundleLoader.h"

#include <filesystem>

#include "framework/core/Log.h"
#include "framework/resources/SAssetBundleManager.h"
#include "framework/resources/SPathTools.h"
#include "host/platform/Application.h"

namespace NembraEngine {
namespace {
bool IsFile(const std::string& path) {
    // The error code overload makes an unreadable path count as no file where the other would
    // throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}
}  // namespace

std::string SAssetBundleLoader::LocateBundleFile(const std::string& name) {
    const std::string first = SAssetBundleManager::AssetBundlePath() + "/" + name;
    if (IsFile(first)) return first;
    const std::string persistent = host::Application::PersistentDataPath().string() + "/" +
                                   SPathTools::GetPlatformFolderName() + "/" + name;
    if (IsFile(persistent)) return persistent;
    // Returned untested, which is why LoadAssetBundle checks the file again before opening it.
    return host::Application::StreamingAssetsPath().string() + "/" + SPathTools::GetPlatformFolderName() +
           "/" + name;
}

void SAssetBundleLoader::LoadAssetBundle() {
    const std::string path = LocateBundleFile(BundleName);
    Log::Critical("AassetBundle File Load : ", path);
    std::shared_ptr<host::Bundle> bundle;
    // A bundle name is a file name: one that climbs out of the folders is never opened.
    const bool plain = !BundleName.empty() && BundleName.find_first_of("/\\") == std::string::npos &&
                       BundleName != "." && BundleName != "..";
    if (plain && IsFile(path)) {
        std::string problem;
        bundle = host::Bundle::LoadFromFile(path, &problem);
        if (!bundle) Log::Error(problem);
    }
    if (!bundle) {
        Log::Error("bundle file is not exist == ", BundleName);
        // Drops a loader left from an earlier load, so a failed reload does not look like a
        // success.
        ResLoader.reset();
        return;
    }
    ResLoader = std::make_shared<KAssetBundleResLoader>(std::move(bundle));
}

void SAssetBundleLoader::UnLoadAssetBundle(bool unloadAllLoadedObjects) {
    Log::Critical("AssetBundle UnLoad ", BundleName);
    // Emptying the shared loader first means that others still holding it find no bundle either.
    if (ResLoader) ResLoader->UnLoad(unloadAllLoadedObjects);
    ResLoader.reset();
}

}  // namespace NembraEngine
