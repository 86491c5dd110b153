// Built-in resources: files below <content>/Resources named by a path without extension
// ("Excel/score", "Config/playerNeme", "Prefabs/Hole/Hole_0"). A missing resource logs one line
// naming it.
//
// Assets (Asset.h) load through a loader registered per asset type and live in one cache keyed
// by type and path, so every user of a path shares one object. Prefabs and text assets have
// built-in loaders; other subsystems register theirs at start-up:
//   Resources::RegisterLoader<Mesh>([](std::string_view path, std::string* error) { ... });
// Failures are not cached. Changing the content root empties the cache and forgets the project
// settings read from the old root.
//
// Bundles (Bundle.h) hold assets as bytes, so each type may also register a decoder that makes
// one from bytes, with the file extensions it reads:
//   Resources::RegisterDecoder<Mesh>({".glb"}, [](std::span<const uint8_t> bytes, std::string_view name,
//                                                 std::string* error) { ... });
// Text assets and prefabs have built-in decoders. Decoded assets are not cached here: the
// bundle's users keep their own caches.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/content/Asset.h"
#include "host/core/TypeName.h"

namespace host {

class Prefab;

// Makes the asset at a resource path, or answers nullptr with a one-line *error naming the path.
template <class T>
using AssetLoader = std::function<std::shared_ptr<T>(std::string_view path, std::string* error)>;

// Makes an asset from bytes (a bundle entry); name is the asset's name in its bundle.
template <class T>
using AssetDecoder = std::function<std::shared_ptr<T>(std::span<const uint8_t> bytes, std::string_view name,
                                                      std::string* error)>;

class Resources {
  public:
    // The content folder (holding Resources/, Scenes/, ProjectSettings/, StreamingAssets/).
    static void SetContentRoot(const std::filesystem::path& contentDir);
    static const std::filesystem::path& ContentRoot();
    static std::filesystem::path ResourcesRoot() { return ContentRoot() / "Resources"; }

    // The file a resource path names, trying the extensions in order; nullopt when none exists.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        std::initializer_list<const char*> extensions);

    // A text asset (.txt, .csv, .json, .bytes); nullopt and one error line when missing.
    static std::optional<std::string> LoadText(std::string_view path);

    // Whole file as text (up to 64 MiB); nullopt and *error when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file,
                                               std::string* error = nullptr);

    // Whether a resource of any kind (text, table, prefab, sound, picture) has that path.
    static bool Exists(std::string_view path);

    // The prefab (.json) at that path, loaded once and shared; nullptr and one error line naming
    // the file and the problem when it is missing or malformed.
    static std::shared_ptr<const Prefab> LoadPrefab(std::string_view path);

    // The shared asset of type T at a path, loaded on first use; nullptr and one error line.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path) {
        std::string error;
        auto asset = Load<T>(path, &error);
        if (!asset) LogFailure(error);
        return asset;
    }
    // The same without logging: nullptr and *error.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path, std::string* error) {
        static_assert(std::is_base_of_v<Asset, T>, "Resources::Load loads Asset types");
        // The cache holds only what T's own loader made, so the cast is exact.
        return std::static_pointer_cast<const T>(LoadAsset(typeid(T), path, error));
    }
    // By type at run time; nullptr and *error.
    static std::shared_ptr<const Asset> LoadAsset(const std::type_info& type, std::string_view path,
                                                  std::string* error);
    // Registering a type again replaces its loader; cached assets stay.
    template <class T>
    static void RegisterLoader(AssetLoader<T> loader) {
        static_assert(std::is_base_of_v<Asset, T>, "loaders make Asset types");
        AddLoader(typeid(T), TypeName<T>(),
                  [loader = std::move(loader)](std::string_view path, std::string* error)
                      -> std::shared_ptr<Asset> { return loader(path, error); });
    }
    // Registering a type again replaces its decoder; an extension names the type registered for
    // it last (it is what an untyped load of a file with that extension makes).
    template <class T>
    static void RegisterDecoder(std::initializer_list<const char*> extensions, AssetDecoder<T> decoder) {
        static_assert(std::is_base_of_v<Asset, T>, "decoders make Asset types");
        AddDecoder(typeid(T), TypeName<T>(), extensions,
                   [decoder = std::move(decoder)](std::span<const uint8_t> bytes, std::string_view name,
                                                  std::string* error) -> std::shared_ptr<Asset> {
                       return decoder(bytes, name, error);
                   });
    }
    // An asset of the named type ("Prefab", "TextAsset", ...) made from bytes, uncached; its
    // path() is name. nullptr and *error for an unknown type or bytes its decoder refuses.
    static std::shared_ptr<const Asset> Decode(std::string_view typeName, std::span<const uint8_t> bytes,
                                               std::string_view name, std::string* error);
    static bool HasDecoder(std::string_view typeName);
    // The type name registered for a file extension (".json" -> "Prefab"); empty when none.
    static std::string DecoderTypeForExtension(std::string_view extension);
    // The asset at a path whatever its type: the type registered for the file's extension
    // (text assets for .txt, .csv and .bytes; prefabs, else text, for .json). nullptr and *error.
    static std::shared_ptr<const Asset> LoadAny(std::string_view path, std::string* error);

    // Forgets every cached asset; whoever still holds one keeps it.
    static void ClearCache();

    // The resource paths of the files directly in a folder ("Excel" or "Excel/"), sorted, each
    // once whatever its extensions; empty when there is no such folder.
    static std::vector<std::string> List(std::string_view folder);

  private:
    static void AddLoader(const std::type_info& type, std::string typeName, AssetLoader<Asset> loader);
    static void LogFailure(const std::string& error);
    static void AddDecoder(const std::type_info& type, std::string typeName,
                           std::initializer_list<const char*> extensions, AssetDecoder<Asset> decoder);
};

}  // namespace host
