/*
 * Turns resource paths and bundle bytes into shared assets. A typed load looks in one cache keyed
 * by type and path; on a miss it runs the loader registered for the type and keeps the key on a
 * stack meanwhile, so that a cycle is caught. An untyped load goes from file extension to type
 * name to decoder entry, takes only the type from there and joins the typed path. Decoding from
 * bytes bypasses the cache. The root and the store are process-wide and have no lock, so callers
 * on several threads must synchronise themselves.
 */
#include "host/content/Resources.h"

#include <algorithm>
#include <exception>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "host/content/ContentErrors.h"
#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/core/HostLog.h"
#include "host/platform/FileRead.h"

namespace host {
namespace {
// A function-local static exists as soon as it is first asked for, even by another static's
// initialiser. Until SetContentRoot runs, the relative default depends on the process's working
// directory.
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}

// Resource paths are relative and stay inside the resources folder.
bool IsSafeResourcePath(std::string_view path) {
    // Backslashes are refused on every platform, because only some treat them as separators and
    // one path would then name different files on different systems.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Compares whole path parts, so "a/../b" is refused while "a..b/c" passes; a plain search for
    // two dots would refuse both.
    for (auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

// Every kind of file a resource path may name.
constexpr std::initializer_list<const char*> kResourceExtensions = {".txt", ".csv", ".json", ".bytes",
                                                                    ".wav", ".ogg", ".png"};

using AssetKey = std::pair<std::type_index, std::string>;

// Loaders are found by C++ type, decoders by type name, because a caller with only bytes or a file
// extension has no type to offer. The type pointer in a decoder entry leads back from the name to
// the loader table.
struct AssetStore {
    struct Loader {
        std::string typeName;
        AssetLoader<Asset> load;
    };
    struct Decoder {
        const std::type_info* type;
        AssetDecoder<Asset> decode;
    };
    std::unordered_map<std::type_index, Loader> loaders;
    std::map<std::string, Decoder, std::less<>> decoders;            // by type name
    std::map<std::string, std::string, std::less<>> extensionTypes;  // ".json" -> "Prefab"
    // Holds successful loads only, under the path exactly as the caller passed it.
    std::map<AssetKey, std::shared_ptr<const Asset>> cache;
    std::vector<AssetKey> loading;  // outermost first, to refuse an asset that includes itself
};

std::shared_ptr<Asset> LoadTextAsset(std::string_view path, std::string* error) {
    auto file = Resources::Resolve(path, {".txt", ".csv", ".json", ".bytes"});
    if (!file) {
        content::Fail(error,
                      fmt::format("text asset '{}' not found: no .txt, .csv, .json or .bytes file below {}",
                                  path, Resources::ResourcesRoot().string()));
        return nullptr;
    }
    std::string problem;
    auto text = Resources::ReadFile(*file, &problem);
    if (!text) {
        content::Fail(error, fmt::format("{}: cannot be read: {}", file->string(), problem));
        return nullptr;
    }
    return std::make_shared<TextAsset>(std::move(*text));
}

// Copies the bytes, since the caller's span need not outlive the asset. Any content is accepted,
// zero bytes included, so the error argument stays unused.
std::shared_ptr<Asset> DecodeTextAsset(std::span<const uint8_t> bytes, std::string_view, std::string*) {
    return std::make_shared<TextAsset>(
        std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::shared_ptr<Asset> DecodePrefab(std::span<const uint8_t> bytes, std::string_view name,
                                    std::string* error) {
    std::string problem;
    auto document =
        ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &problem);
    if (!document) {
        content::Fail(error, fmt::format("prefab '{}' is not JSON: {}", name, problem));
        return nullptr;
    }
    // The root takes the asset's name unless the file names it.
    auto prefab = PrefabLoader::Parse(*document, std::string(name), std::string(name), error);
    // The cast drops const because Decode still has to write path_ into the new asset before
    // handing it out as const.
    return prefab ? std::const_pointer_cast<Prefab>(prefab) : nullptr;
}

// The built-ins are registered while the static is initialised, so they are in place before any
// other registration can reach the store, and a later one for the same type replaces them.
AssetStore& Store() {
    static AssetStore store = [] {
        AssetStore s;
        s.loaders.emplace(std::type_index(typeid(TextAsset)), AssetStore::Loader{"TextAsset", LoadTextAsset});
        s.loaders.emplace(std::type_index(typeid(Prefab)),
                          AssetStore::Loader{"Prefab", PrefabLoader::LoadFile});
        s.decoders.emplace("TextAsset", AssetStore::Decoder{&typeid(TextAsset), DecodeTextAsset});
        s.decoders.emplace("Prefab", AssetStore::Decoder{&typeid(Prefab), DecodePrefab});
        for (const char* ext : {".txt", ".csv", ".bytes"}) s.extensionTypes.emplace(ext, "TextAsset");
        // A .json file counts as a prefab when the type is left open. Asking for a TextAsset by
        // type still reads the same file as text, because that loader does its own extension
        // search.
        s.extensionTypes.emplace(".json", "Prefab");
        return s;
    }();
    return store;
}
}  // namespace

// The root changes first, so an asset destructor that loads again during ClearCache already reads
// from the new folder. Leaving out the cache step would keep serving assets of the old root under
// the same paths.
void Resources::SetContentRoot(const std::filesystem::path& contentDir) {
    Root() = contentDir;
    ClearCache();
    ProjectSettings::Reset();
}

void Resources::AddLoader(const std::type_info& type, std::string typeName, AssetLoader<Asset> loader) {
    Store().loaders[std::type_index(type)] = {std::move(typeName), std::move(loader)};
}

void Resources::AddDecoder(const std::type_info& type, std::string typeName,
                           std::initializer_list<const char*> extensions, AssetDecoder<Asset> decoder) {
    AssetStore& store = Store();
    // Copies typeName for each extension, so this loop must stay ahead of the move below.
    // Extensions need their leading dot, as lookups use what std::filesystem's extension()
    // returns.
    for (const char* ext : extensions) store.extensionTypes[ext] = typeName;
    store.decoders.insert_or_assign(std::move(typeName), AssetStore::Decoder{&type, std::move(decoder)});
}

std::shared_ptr<const Asset> Resources::Decode(std::string_view typeName, std::span<const uint8_t> bytes,
                                               std::string_view name, std::string* error) {
    AssetStore& store = Store();
    auto it = store.decoders.find(typeName);
    if (it == store.decoders.end()) {
        content::Fail(error, fmt::format("no decoder for {} assets (asked for '{}')", typeName, name));
        return nullptr;
    }
    const AssetDecoder<Asset> decode = it->second.decode;  // a decoder may register decoders
    std::shared_ptr<Asset> asset;
    // Collected locally so that *error is written only on failure; text a decoder leaves here
    // while still returning an asset is dropped.
    std::string problem;
    try {
        asset = decode(bytes, name, &problem);
    } catch (const std::exception& e) {
        problem = fmt::format("{} '{}' failed to decode: {}", typeName, name, e.what());
    } catch (...) {
        problem = fmt::format("{} '{}' failed to decode", typeName, name);
    }
    if (!asset) {
        content::Fail(error,
                      problem.empty() ? fmt::format("{} '{}' did not decode", typeName, name) : problem);
        return nullptr;
    }
    asset->path_ = std::string(name);
    return asset;
}

bool Resources::HasDecoder(std::string_view typeName) {
    return Store().decoders.count(typeName) > 0;
}

std::string Resources::DecoderTypeForExtension(std::string_view extension) {
    const AssetStore& store = Store();
    auto it = store.extensionTypes.find(extension);
    return it == store.extensionTypes.end() ? std::string() : it->second;
}

std::shared_ptr<const Asset> Resources::LoadAny(std::string_view path, std::string* error) {
    // The order of the extension list decides between files with the same stem: with both "a.txt"
    // and "a.json" present, "a" resolves to the text file.
    auto file = Resolve(path, kResourceExtensions);
    if (!file) {
        content::Fail(error, fmt::format("resource '{}' not found below {}", path, ResourcesRoot().string()));
        return nullptr;
    }
    const std::string typeName = DecoderTypeForExtension(file->extension().string());
    auto decoder = Store().decoders.find(typeName);
    // Reached by files that exist but have no registered type, such as .png, until some subsystem
    // registers a decoder for that extension.
    if (decoder == Store().decoders.end()) {
        content::Fail(error, fmt::format("resource '{}': no asset type reads {} files", path,
                                         file->extension().string()));
        return nullptr;
    }
    // Through the type's path loader, so that typed and untyped loads share one cached object.
    return LoadAsset(*decoder->second.type, path, error);
}

void Resources::ClearCache() {
    // Destructors run after the cache is empty, so one that loads again finds a consistent store.
    auto old = std::move(Store().cache);
    // A moved-from map is only guaranteed to be valid, not empty, hence the explicit clear. The
    // old assets are released when the local goes out of scope.
    Store().cache.clear();
}

void Resources::LogFailure(const std::string& error) {
    HostLog::Error("[content] " + error);
}

// Order matters here: cache, then cycle check, then load. An asset enters the cache only once its
// loader has returned, so a nested request for one still in progress misses the cache and meets
// the cycle check. Failures leave no entry, so the next call tries again.
std::shared_ptr<const Asset> Resources::LoadAsset(const std::type_info& type, std::string_view path,
                                                  std::string* error) {
    AssetStore& store = Store();
    auto loader = store.loaders.find(std::type_index(type));
    if (loader == store.loaders.end()) {
        content::Fail(error,
                      fmt::format("no loader for {} assets (asked for '{}')", PlainTypeName(type), path));
        return nullptr;
    }
    AssetKey key{std::type_index(type), std::string(path)};
    if (auto it = store.cache.find(key); it != store.cache.end()) return it->second;
    // Copies: a loader may register loaders and so move the entry.
    const std::string typeName = loader->second.typeName;
    const AssetLoader<Asset> load = loader->second.load;
    if (std::find(store.loading.begin(), store.loading.end(), key) != store.loading.end()) {
        std::string chain;
        // Lists the keys of the same type from the outermost load on. If prefab A includes B and B
        // includes A, the stack is A, B and the message reads "A -> B -> A".
        for (auto& k : store.loading) {
            if (k.first == key.first) chain += k.second + " -> ";
        }
        content::Fail(error, fmt::format("{} '{}' includes itself ({}{})", typeName, path, chain, path));
        return nullptr;
    }
    store.loading.push_back(key);
    std::shared_ptr<Asset> asset;
    std::string problem;
    try {
        asset = load(path, &problem);
    } catch (const std::exception& e) {
        problem = fmt::format("{} '{}' failed to load: {}", typeName, path, e.what());
    } catch (...) {
        // Whatever it threw, the asset is no longer being loaded: keep the loading chain true.
        problem = fmt::format("{} '{}' failed to load", typeName, path);
    }
    // Nested loads push and pop in pairs, and exceptions are caught above, so the last entry is
    // this call's own key. A key left behind would make every later load of that path that misses
    // the cache fail as a cycle.
    store.loading.pop_back();
    if (!asset) {
        content::Fail(error, problem.empty() ? fmt::format("{} '{}' did not load", typeName, path) : problem);
        return nullptr;
    }
    // Must come before key is moved into the cache on the next line.
    asset->path_ = key.second;
    return store.cache.emplace(std::move(key), std::move(asset)).first->second;
}

const std::filesystem::path& Resources::ContentRoot() {
    return Root();
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<const char*> extensions) {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    std::filesystem::path base = ResourcesRoot() / std::filesystem::path(path);
    for (const char* ext : extensions) {
        std::filesystem::path candidate = base;
        // Appends to the name rather than replacing an extension, so "Maps/v1.2" becomes
        // "Maps/v1.2.txt" and keeps its ".2".
        candidate += ext;
        std::error_code ec;
        // With an error code this does not throw; a candidate that cannot be examined counts as
        // absent and the next extension is tried.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file, std::string* error) {
    return ReadWholeFile(file, error);
}

// Reads the file anew on each call without going through the asset cache, so edits on disk show up
// here while a cached TextAsset keeps its old text.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path, {".txt", ".csv", ".json", ".bytes"});
    if (!file) {
        HostLog::Error(
            fmt::format("[resources] text asset not found: {} (below {})", path, ResourcesRoot().string()));
        return std::nullopt;
    }
    std::string error;
    auto text = ReadFile(*file, &error);
    if (!text) HostLog::Error(fmt::format("[resources] cannot read {}: {}", file->string(), error));
    return text;
}

bool Resources::Exists(std::string_view path) {
    // Tells only that a file is there; loading it can still fail if its content is malformed or
    // its type has no loader.
    return Resolve(path, kResourceExtensions).has_value();
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(std::string_view path) {
    return Load<Prefab>(path);
}

std::vector<std::string> Resources::List(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::vector<std::string> paths;
    if (!folder.empty() && !IsSafeResourcePath(folder)) return paths;
    std::error_code ec;
    std::filesystem::path dir =
        folder.empty() ? ResourcesRoot() : ResourcesRoot() / std::filesystem::path(folder);
    // A missing folder sets ec and ends the loop at once, giving an empty list. An error midway
    // stops the walk and keeps the names found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        std::string ext = file.extension().string();
        bool known = std::any_of(kResourceExtensions.begin(), kResourceExtensions.end(),
                                 [&](const char* e) { return ext == e; });
        std::error_code typeError;
        if (!known || !it->is_regular_file(typeError)) continue;
        std::string stem = file.stem().string();
        paths.push_back(folder.empty() ? stem : std::string(folder) + "/" + stem);
    }
    // unique removes only neighbouring duplicates, so the sort has to come first: "score.csv" and
    // "score.json" both yield "score", which is then listed once.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace host
