/*
 * Serves assets out of bundles, opening each bundle on first use. Two maps keyed by full file name
 * carry the state: _loadHelper owns the relation that holds a bundle's loader and its users,
 * _bundleResHelper the assets already handed out. A load adds the extension, tries the cache, then
 * finds or registers the relation, asks its loader and stores the result. Awake has to run before
 * that, because registration takes dependencies from the manifest it loads. Unloading removes a
 * bundle's entries from both maps.
 */
#include "framework/resources/SAssetBundleManager.h"

#include <algorithm>

#include "framework/core/Log.h"
#include "framework/resources/SAssetBundleManifestLoader.h"
#include "framework/resources/SPathTools.h"
#include "host/content/Bundle.h"

namespace NembraEngine {

void SAssetBundleManager::Awake() {
    // The base runs first because the check below reads the singleton instance.
    SceneSingleton<SAssetBundleManager>::Awake();
    if (instance.Get() != this) return;  // a second copy goes this frame
    // A folder set before Awake is kept, and since the field is static it also carries over to a
    // later manager.
    if (_assetBundlePath.empty()) _assetBundlePath = SPathTools::GetPlatformPersistentDataPath();
    const std::string platform = SPathTools::GetPlatformFolderName();
    Log::Debug("第一步:加载AssetBundleManifest: ", platform);
    SAssetBundleManifestLoader::Instance()->Load(platform);
}

void SAssetBundleManager::OnDestroy() {
    // The manifest loader is shared, so a second copy being destroyed must not unload it under the
    // live manager.
    if (instance.Get() != this) return;
    UnLoadAllAssetBundle();
    SAssetBundleManifestLoader::Instance()->UnLoad();
}

void SAssetBundleManager::SetAssetBundlePath(const std::string& path) {
    if (path.empty()) return;
    _assetBundlePath = path;
    Log::Debug("AssetBundle Path: ", path);
}

SAssetBundleRelationManager* SAssetBundleManager::FindRelation(const std::string& bundleName) const {
    auto it = _loadHelper.find(bundleName);
    // The map keeps ownership: the pointer is good only until the bundle is forgotten or
    // everything is unloaded.
    return it == _loadHelper.end() ? nullptr : it->second.get();
}

SAssetBundleObjects* SAssetBundleManager::FindObjects(const std::string& bundleName) const {
    auto it = _bundleResHelper.find(bundleName);
    return it == _bundleResHelper.end() ? nullptr : it->second.get();
}

std::vector<std::string> SAssetBundleManager::RegisteredBundles() const {
    std::vector<std::string> names;
    // The names are copied in sorted order, so a caller can unload bundles while going through
    // them.
    for (const auto& [name, manager] : _loadHelper) names.push_back(name);
    return names;
}

// --- registration ---

SAssetBundleRelationManager* SAssetBundleManager::LoadAssetBundle(const std::string& bundleName) {
    // A repeated call neither opens the file again nor adds a reference.
    if (SAssetBundleRelationManager* existing = FindRelation(bundleName)) {
        Log::Warning("SAssetBundleRelationManager have contain bundle name == ", bundleName);
        return existing;
    }
    // Registered before anything loads, so that a cycle in the manifest meets it and stops.
    auto& manager = _loadHelper[bundleName];
    manager = std::make_unique<SAssetBundleRelationManager>(bundleName);
    // Inserting into a std::map moves no existing element and the object sits behind a unique_ptr,
    // so this pointer stays good while the loop below registers dependencies.
    SAssetBundleRelationManager* relation = manager.get();
    relation->SetDependences(SAssetBundleManifestLoader::Instance()->GetAllDependencies(bundleName));
    for (const std::string& dep : std::vector<std::string>(relation->GetDependence()))
        LoadAssetBundleDependences(dep, bundleName);
    // The bundle's own file is opened last, after those of its dependencies.
    relation->LoadAssetBundle();
    return relation;
}

// Opens one file and records who needs it, without looking up further dependencies, so the list
// LoadAssetBundle walks has to name the indirect ones too. If a.ld and b.ld both list c.ld, the
// first registers and opens c.ld with the reference a.ld, and the second only adds b.ld.
void SAssetBundleManager::LoadAssetBundleDependences(const std::string& bundleName,
                                                     const std::string& refName) {
    if (SAssetBundleRelationManager* existing = FindRelation(bundleName)) {
        if (!refName.empty()) existing->AddReference(refName);
        return;
    }
    auto manager = std::make_unique<SAssetBundleRelationManager>(bundleName);
    if (!refName.empty()) manager->AddReference(refName);
    SAssetBundleRelationManager* relation = manager.get();
    _loadHelper[bundleName] = std::move(manager);
    relation->LoadAssetBundle();
}

// The result is never null, even when the file could not be opened; callers therefore test
// ResLoader() instead. Looking first also avoids the warning LoadAssetBundle logs for a bundle it
// already knows.
SAssetBundleRelationManager* SAssetBundleManager::RegisteredOrLoaded(const std::string& file) {
    if (SAssetBundleRelationManager* existing = FindRelation(file)) return existing;
    return LoadAssetBundle(file);
}

void SAssetBundleManager::AddBundleRes(const std::string& bundleName, const std::vector<UObject>& objs) {
    auto& cache = _bundleResHelper[bundleName];
    // The first call for a bundle creates its cache, even when objs is empty.
    if (!cache) cache = std::make_unique<SAssetBundleObjects>();
    for (const UObject& obj : objs) cache->AddRes(obj);
}

// --- loads ---

UObject SAssetBundleManager::LoadAsset(const std::string& bundleName, const std::string& resName) {
    const std::string file = bundleName + BundleExtension::ld;
    if (SAssetBundleObjects* cache = FindObjects(file)) {
        // A name missing from the cache is no failure: the load goes on to the bundle itself.
        if (UObject cached = cache->GetRes(resName)) return cached;
    }
    SAssetBundleRelationManager* manager = RegisteredOrLoaded(file);
    KAssetBundleResLoader* loader = manager->ResLoader();
    if (!loader) return nullptr;
    if (!loader->IsContain(resName)) {
        Log::Warning("res not contain");
        return nullptr;
    }
    UObject asset = loader->LoadAsset(resName);
    // Only a successful load is cached, so a failed one is tried again on the next call.
    if (asset) AddBundleRes(file, {asset});
    return asset;
}

std::vector<UObject> SAssetBundleManager::LoadAllAssets(const std::string& bundleName) {
    const std::string file = bundleName + BundleExtension::ld;
    if (SAssetBundleObjects* cache = FindObjects(file)) return cache->GetAllRes();
    KAssetBundleResLoader* loader = RegisteredOrLoaded(file)->ResLoader();
    if (!loader) {
        Log::Warning("res not contain");
        return {};
    }
    std::vector<UObject> all = loader->LoadAllAssets();
    AddBundleRes(file, all);
    return all;
}

void SAssetBundleManager::LoadAssetAnync(const std::string& bundleName, const std::string& resName,
                                         LoadingCallBack loadingCallBack) {
    // With no callback there is nobody to give the asset to, so not even the bundle is opened.
    if (!loadingCallBack) return;
    StartRoutine(
        LoadAssetAsyncRoutine(bundleName + BundleExtension::ld, resName, std::move(loadingCallBack)));
}

// The parameters are taken by value because the routine can outlive the caller's strings; its
// frame keeps its own copies across the waits.
host::Routine SAssetBundleManager::LoadAssetAsyncRoutine(std::string file, std::string resName,
                                                         LoadingCallBack callBack) {
    // A callback may destroy the manager: every step after one checks it is still there.
    host::Ref<SAssetBundleManager> self(this);
    if (SAssetBundleObjects* cache = FindObjects(file)) {
        if (UObject cached = cache->GetRes(resName)) {
            callBack(cached, 1.0f);
            co_return;
        }
    }
    KAssetBundleResLoader* loader = RegisteredOrLoaded(file)->ResLoader();
    // Both failures end in one callback with null and progress 1, so a caller sees the load as
    // finished and tells failure by the null asset.
    if (!loader || !loader->IsContain(resName)) {
        if (loader) Log::Warning("res not contain");
        callBack(nullptr, 1.0f);
        co_return;
    }
    // The loader is not used after this line, since the bundle may be unloaded while frames pass;
    // the shared request is all the routine holds on to.
    std::shared_ptr<host::BundleRequest> request = loader->LoadAssetAsync(resName);
    if (!request->isDone()) {
        // A request still running gives two calls, this one with null and the progress so far,
        // then the final one; a request already done gives only the final one.
        callBack(nullptr, request->progress());
        if (!self.IsUsable()) co_return;
        while (!request->isDone()) co_await host::NextFrame{};
        // The manager may also have gone during the frames waited.
        if (!self.IsUsable()) co_return;
    }
    // Read once, so that the progress reported is the same value that decides below whether the
    // asset is cached.
    const float progress = request->progress();
    callBack(request->asset(), progress);
    if (!self.IsUsable()) co_return;
    if (progress >= 1 && request->asset()) AddBundleRes(file, {request->asset()});
}

void SAssetBundleManager::LoadAllAssetsAsync(const std::string& bundleName,
                                             LoadingAllCallBack loadingCallBack) {
    if (!loadingCallBack) return;
    StartRoutine(LoadAllAssetsAsyncRoutine(bundleName + BundleExtension::ld, std::move(loadingCallBack)));
}

// Works as LoadAssetAsyncRoutine does, with a list in place of the single asset.
host::Routine SAssetBundleManager::LoadAllAssetsAsyncRoutine(std::string file, LoadingAllCallBack callBack) {
    host::Ref<SAssetBundleManager> self(this);
    if (SAssetBundleObjects* cache = FindObjects(file)) {
        callBack(cache->GetAllRes(), 1.0f);
        co_return;
    }
    KAssetBundleResLoader* loader = RegisteredOrLoaded(file)->ResLoader();
    if (!loader) {
        Log::Warning("res not contain");
        callBack({}, 1.0f);
        co_return;
    }
    std::shared_ptr<host::BundleRequest> request = loader->LoadAllAssetsAsync();
    if (!request->isDone()) {
        // The list is empty here because nothing is ready; a progress below 1 tells this call from
        // the final one for a bundle without assets.
        callBack({}, request->progress());
        if (!self.IsUsable()) co_return;
        while (!request->isDone()) co_await host::NextFrame{};
        if (!self.IsUsable()) co_return;
    }
    const float progress = request->progress();
    callBack(request->allAssets(), progress);
    if (!self.IsUsable()) co_return;
    if (progress >= 1) AddBundleRes(file, request->allAssets());
}

void SAssetBundleManager::LoadSceneAsset(const std::string& bundleName, const std::string& resName,
                                         host::LoadSceneMode mode) {
    const std::string file = bundleName + BundleExtension::u3d;
    // The bundle is registered and opened before the scene is asked for by name; one already
    // registered is not opened twice.
    if (!IsLoadAssetBundle(file)) LoadAssetBundle(file);
    host::SceneManager::LoadScene(resName, mode);
}

// --- unloads ---

void SAssetBundleManager::Forget(const std::string& file) {
    // Both entries go together, so a bundle registered again later does not meet assets cached
    // from its earlier load. Erasing an absent name does nothing.
    _loadHelper.erase(file);
    _bundleResHelper.erase(file);
}

void SAssetBundleManager::UnLoadAssetBundleRes(const std::string& bundleName, const std::string& resName) {
    const std::string file = bundleName + BundleExtension::ld;
    if (!IsLoadAssetBundle(file)) return;
    SAssetBundleObjects* cache = FindObjects(file);
    // Assets are shared: dropping the cache's hold frees one once its last user lets go.
    if (!cache || !cache->RemoveRes(resName)) Log::Warning("release object name is not exit == ", resName);
}

void SAssetBundleManager::UnLoadAssetBundleAllRes(const std::string& bundleName) {
    const std::string file = bundleName + BundleExtension::ld;
    if (!IsLoadAssetBundle(file)) return;
    // Only the cached assets are let go; the bundle stays registered.
    if (SAssetBundleObjects* cache = FindObjects(file)) cache->ClearAll();
}

void SAssetBundleManager::UnLoadAssetBundle(const std::string& bundleName) {
    const std::string file = bundleName + BundleExtension::ld;
    if (!IsLoadAssetBundle(file)) return;
    // This loop runs over the manifest's list and not over _loadHelper, so Forget can erase map
    // entries inside it.
    for (const std::string& dep : SAssetBundleManifestLoader::Instance()->GetAllDependencies(file)) {
        SAssetBundleRelationManager* relation = FindRelation(dep);
        // The dependency is forgotten only when RemoveReference returns true. With c.ld used by
        // a.ld and b.ld, unloading a.ld takes away one reference and c.ld stays for b.ld.
        if (relation && relation->RemoveReference(file)) Forget(dep);
    }
    // Its own users do not keep it: the caller asked for this one.
    if (SAssetBundleRelationManager* own = FindRelation(file)) own->UnLoadFile(false);
    // The entry may already be gone if the manifest lists the bundle among its own dependencies,
    // which is also why the relation is looked up anew above.
    Forget(file);
}

void SAssetBundleManager::UnLoadAllAssetBundle() {
    // References do not matter here, as every bundle goes; the files are closed while the
    // relations still exist, and false asks for loaded assets to be left to their users.
    for (auto& [name, relation] : _loadHelper) relation->UnLoadFile(false);
    _loadHelper.clear();
    _bundleResHelper.clear();
}

}  // namespace NembraEngine
