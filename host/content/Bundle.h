// Bundle files: a ZIP of assets with a JSON index ("bundle.json") naming each asset, its entry
// and its type, and for scene bundles the scenes:
//   { "format": 1, "assets": [ { "name": "Coin", "path": "assets/Coin.json", "type": "Prefab" } ],
//     "scenes": [ { "name": "City", "path": "scenes/City.json" } ] }
// Assets are decoded from their bytes by the decoders registered with Resources. A file that is
// truncated, has a bad or missing index, names an entry outside itself or one that is missing,
// holds an entry over the size cap or two assets (or scenes) of one name is refused whole, with
// one line, and nothing of it is served.
//
// Also here: the manifest of a set of bundles (stored as the asset "AssetBundleManifest" of the
// manifest bundle), asynchronous loads stepped once per frame, and the scene loader that serves
// the scenes of loaded scene bundles by name.
//
// Relies on libzip, host/content/Resources (decoders), host/core (the frame, scene loading).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/Asset.h"
#include "host/core/SceneLoader.h"

namespace host {

class Engine;
class Prefab;

// Every bundle of a set with its direct dependencies, in a stable order (the tool's).
class AssetBundleManifest : public Asset {
  public:
    struct Entry {
        std::string name;
        std::vector<std::string> dependencies;  // direct ones
    };
    // { "bundles": [ { "name": "a.ld", "dependencies": ["c.ld"] } ] }; nullptr and *error for
    // anything else, a bundle named twice or a dependency that is not in the set.
    static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string* error);
    explicit AssetBundleManifest(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    std::string ToJson() const;

    std::vector<std::string> GetAllAssetBundles() const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // Every level: each direct dependency followed by its own, depth first, each name once.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

  private:
    const Entry* Find(std::string_view bundle) const;
    std::vector<Entry> entries_;
};

struct BundleEntryInfo {
    std::string name;  // the asset's (or scene's) own name
    std::string path;  // the entry in the archive
    std::string type;  // asset type name ("Prefab"); empty for scenes
    uint64_t size = 0;
};

class Bundle;

// An asynchronous load from a bundle: read in chunks, one step per frame, decoded at the end.
class BundleRequest {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // The asset of a single load (none if it failed); every asset of a load-all.
    const std::shared_ptr<const Asset>& asset() const { return asset_; }
    const std::vector<std::shared_ptr<const Asset>>& allAssets() const { return assets_; }
    const std::string& error() const { return error_; }

    // One step; false once done. The frame calls it; tests may too.
    bool Step();

    struct Archive;  // the open file, shared with its bundle

  private:
    friend class Bundle;
    std::shared_ptr<Bundle> bundle_;  // kept until done
    std::shared_ptr<Archive> archive_;
    std::vector<BundleEntryInfo> entries_;
    bool single_ = true;
    size_t next_ = 0;  // entry being read
    uint64_t readBytes_ = 0, totalBytes_ = 0, entryRead_ = 0;
    std::vector<uint8_t> buffer_;
    float progress_ = 0;
    bool done_ = false;
    std::shared_ptr<const Asset> asset_;
    std::vector<std::shared_ptr<const Asset>> assets_;
    std::string error_;
};

class Bundle : public std::enable_shared_from_this<Bundle> {
  public:
    static constexpr const char* kIndexEntry = "bundle.json";
    static constexpr uint64_t kMaxFileBytes = 512ull << 20;
    static constexpr uint64_t kMaxEntryBytes = 64ull << 20;
    static constexpr uint64_t kMaxIndexBytes = 4ull << 20;
    static constexpr size_t kMaxAssets = 10000;
    static constexpr uint64_t kAsyncChunkBytes = 256u << 10;  // read per frame by an async load

    // Opens a bundle file; nullptr and one line (logged when error is nullptr) when refused.
    static std::shared_ptr<Bundle> LoadFromFile(const std::filesystem::path& file,
                                                std::string* error = nullptr);
    // The same over bytes in memory; name is the bundle's (a file name) for messages.
    static std::shared_ptr<Bundle> LoadFromMemory(std::vector<uint8_t> bytes, const std::string& name,
                                                  std::string* error = nullptr);
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& name() const { return name_; }
    bool loaded() const { return archive_ != nullptr; }
    const std::vector<BundleEntryInfo>& assets() const { return assets_; }
    const std::vector<BundleEntryInfo>& scenes() const { return scenes_; }
    bool isStreamedSceneAssetBundle() const { return !scenes_.empty(); }

    // Whether an asset has that name; letter case is ignored, as in every lookup by name.
    bool Contains(std::string_view assetName) const;
    // A fresh copy decoded from the entry on every call (users cache); nullptr and *error (logged
    // when error is nullptr) when missing, unloaded or refused by its decoder.
    std::shared_ptr<const Asset> LoadAsset(std::string_view assetName, std::string* error = nullptr);
    // Every asset in index order; those that fail are logged and left out.
    std::vector<std::shared_ptr<const Asset>> LoadAllAssets();
    // Stepped once per frame by the current engine (done at once without one). A missing name
    // gives a request that is done with an error.
    std::shared_ptr<BundleRequest> LoadAssetAsync(std::string_view assetName);
    std::shared_ptr<BundleRequest> LoadAllAssetsAsync();
    // The scene of that name, checked; nullptr and *error.
    std::shared_ptr<const Prefab> LoadScene(std::string_view sceneName, std::string* error) const;
    bool ContainsScene(std::string_view sceneName) const;

    // Closes the file: nothing more loads from it and its scenes are no longer served. Assets
    // are shared and immutable, so those already handed out live on with their holders either
    // way; the flag is kept for callers that state their intent.
    void Unload(bool unloadAllLoadedObjects);
    bool unloadedAllObjects() const { return unloadedAll_; }

    // How many assets were decoded from this bundle (for tests of callers' caches).
    size_t decodeCount() const { return decodes_; }

    // The loaded scene bundle holding a scene, or nullptr.
    static std::shared_ptr<Bundle> FindSceneBundle(std::string_view sceneName);

  private:
    friend class BundleRequest;
    Bundle() = default;
    const BundleEntryInfo* FindAsset(std::string_view assetName) const;
    const BundleEntryInfo* FindScene(std::string_view sceneName) const;
    std::shared_ptr<BundleRequest> StartRequest(std::vector<BundleEntryInfo> entries, bool single,
                                                std::string missing);

    std::string name_;
    std::shared_ptr<BundleRequest::Archive> archive_;
    std::vector<BundleEntryInfo> assets_, scenes_;
    size_t decodes_ = 0;
    bool unloadedAll_ = false;
};

// Scenes of loaded scene bundles first, then the loader it wraps. Install it once:
//   engine.SetSceneLoader(std::make_unique<BundleSceneLoader>(std::make_unique<ContentSceneLoader>()));
class BundleSceneLoader : public SceneLoader {
  public:
    explicit BundleSceneLoader(std::unique_ptr<SceneLoader> inner) : inner_(std::move(inner)) {}
    bool Exists(const std::string& name) const override;
    bool Prepare(const std::string& name) override;
    bool Populate(Scene& scene, const std::string& name) override;
    SceneLoader* inner() const { return inner_.get(); }

  private:
    std::unique_ptr<SceneLoader> inner_;
    std::string preparedName_;
    std::shared_ptr<const Prefab> prepared_;
};

}  // namespace host
