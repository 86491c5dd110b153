/*
 * Turns a content folder into deflated zip archives with a JSON index each. PlanBundles comes
 * first: it groups the files under Resources and Scenes into plans keyed by bundle name, then
 * parses the JSON documents to find which other bundles they need. WriteBundles takes those plans,
 * reads the files again and passes their bytes to WriteBundleFile, adding the manifest from
 * ManifestJson last. Functions that can fail return false with a message in error, and the caller
 * stops at the first one.
 */
#include "tools/bundles/BundleBuilder.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace gulpan_bundles {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The asset type each kind of resource file loads as; other files are not content.
std::string TypeForExtension(const std::string& ext) {
    // Keys match exactly, so ".PNG" finds nothing; the empty result tells PlanBundles to skip the
    // file. The same extensions are listed in ResourceFolder, and one added only here would leave
    // references to such files without a dependency.
    static const std::map<std::string, std::string> types = {
        {".json", "Prefab"}, {".txt", "TextAsset"}, {".csv", "TextAsset"}, {".bytes", "TextAsset"},
        {".glb", "Mesh"},    {".png", "Texture2D"}, {".wav", "AudioClip"}, {".ogg", "AudioClip"}};
    auto it = types.find(ext);
    return it == types.end() ? std::string() : it->second;
}

bool ReadBytes(const fs::path& file, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The bundle of a folder below Resources: "Prefabs/Skins" -> prefabs.skins.ld.
std::string BundleOfFolder(const std::string& folder) {
    // Different folders can map to one name: "UI/Icons" and "ui.icons" both give ui.icons.ld.
    // PlanBundles rejects such a pair.
    std::string name = Lower(folder);
    std::replace(name.begin(), name.end(), '/', '.');
    return name + ".ld";
}

// The folder of a resource path that names an existing resource, or nothing.
std::optional<std::string> ResourceFolder(const fs::path& resources, const std::string& value) {
    // For "Prefabs/Skins/Red" the last slash is at 13, so the folder is "Prefabs/Skins". Text
    // without a slash is refused because files directly in Resources belong to no bundle. A
    // leading slash would make the joined path drop the resources folder.
    const auto slash = value.rfind('/');
    if (slash == std::string::npos || slash == 0 || value.find("..") != std::string::npos ||
        value.front() == '/')
        return std::nullopt;
    // References are written without an extension, so each one is tried in turn. The first hit is
    // enough, since only the folder is returned.
    for (const char* ext : {".json", ".glb", ".png", ".txt", ".csv", ".bytes", ".wav", ".ogg"}) {
        std::error_code ec;
        // Any string of a document may arrive here, so the error_code overload is used: text that
        // makes an unusable path counts as no match instead of throwing.
        if (fs::is_regular_file(resources / (value + ext), ec)) return value.substr(0, slash);
    }
    return std::nullopt;
}

// Recurses depth first. Iterating an object yields its values, so keys are not collected and
// cannot create dependencies.
void CollectStrings(const Json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_array() || value.is_object()) {
        for (const auto& item : value) CollectStrings(item, out);
    }
}

}  // namespace

bool PlanBundles(const fs::path& contentDir, const BuildOptions& options, std::vector<BundlePlan>& plans,
                 std::string& error) {
    // Plans are moved into the output only at the very end, so it stays empty whenever this
    // returns false.
    plans.clear();
    const fs::path resources = contentDir / "Resources";
    std::error_code ec;
    if (!fs::is_directory(resources, ec)) {
        error = resources.string() + " is not a folder";
        return false;
    }
    std::map<std::string, BundlePlan> byName;
    std::map<std::string, std::string> folderOf;  // bundle -> folder, to report clashes
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) {
        error = resources.string() + ": " + ec.message();
        return false;
    }
    // Directory iteration has no defined order; sorting fixes the order of the assets in each plan
    // and so in the written index.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string type = TypeForExtension(file.extension().string());
        const fs::path relative = fs::relative(file.parent_path(), resources);
        if (type.empty() || relative.empty() || relative == ".") continue;  // not content, or no folder
        const std::string folder = relative.generic_string();
        const std::string bundle = BundleOfFolder(folder);
        // emplace keeps an existing entry and returns it, so the first folder seen owns the bundle
        // name and a second, different folder is an error.
        if (auto seen = folderOf.emplace(bundle, folder); !seen.second && seen.first->second != folder) {
            error = "the folders " + seen.first->second + " and " + folder + " both make " + bundle;
            return false;
        }
        BundlePlan& plan = byName[bundle];
        plan.name = bundle;
        BundleAsset asset{file.stem().string(), type, file};
        // Names are compared without case and regardless of type: "Red.png" and "red.json" in one
        // folder collide.
        for (const auto& other : plan.assets) {
            if (Lower(other.name) == Lower(asset.name)) {
                error = folder + ": " + other.file.filename().string() + " and " + file.filename().string() +
                        " would be one asset";
                return false;
            }
        }
        plan.assets.push_back(std::move(asset));
    }
    // Scenes: one bundle of the scenes folder.
    const fs::path scenes = contentDir / "Scenes";
    // A missing Scenes folder is not an error, and one without .json files makes no bundle. The
    // name cannot meet a resource bundle's, as those end in .ld.
    if (fs::is_directory(scenes, ec)) {
        BundlePlan plan;
        plan.name = "scenes.u3d";
        std::vector<fs::path> sceneFiles;
        for (fs::directory_iterator it(scenes, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json") sceneFiles.push_back(it->path());
        std::sort(sceneFiles.begin(), sceneFiles.end());
        for (const auto& f : sceneFiles) plan.scenes.push_back({f.stem().string(), "", f});
        if (!plan.scenes.empty()) byName[plan.name] = std::move(plan);
    }
    // References of prefabs and scenes to resources of other folders.
    for (auto& [name, plan] : byName) {
        std::set<std::string> deps;
        // Holds pointers into the plan's own lists, which must not grow while the documents are
        // being read.
        std::vector<const BundleAsset*> documents;
        for (const auto& asset : plan.assets)
            if (asset.type == "Prefab") documents.push_back(&asset);
        for (const auto& scene : plan.scenes) documents.push_back(&scene);
        for (const BundleAsset* asset : documents) {
            std::vector<uint8_t> bytes;
            if (!ReadBytes(asset->file, bytes, error)) return false;
            // The last argument turns exceptions off; a parse failure gives a discarded value
            // instead.
            Json document = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
            if (document.is_discarded()) {
                error = asset->file.string() + ": not JSON";
                return false;
            }
            std::vector<std::string> strings;
            CollectStrings(document, strings);
            for (const auto& text : strings) {
                auto folder = ResourceFolder(resources, text);
                if (!folder) continue;
                const std::string dep = BundleOfFolder(*folder);
                // A bundle does not list itself, and only planned bundles are listed. The set
                // drops repeats and sorts the names. Only direct references count, so two bundles
                // may name each other.
                if (dep != name && byName.count(dep)) deps.insert(dep);
            }
        }
        plan.dependencies.assign(deps.begin(), deps.end());
    }
    // Both would be written to the same path in the output folder, the manifest replacing the
    // bundle.
    if (byName.count(options.manifestName)) {
        error = "a bundle is named like the manifest bundle " + options.manifestName;
        return false;
    }
    for (auto& [name, plan] : byName) plans.push_back(std::move(plan));
    return true;
}

std::string ManifestJson(const std::vector<BundlePlan>& plans) {
    // Json is the ordered variant, so keys keep the order written here. A bundle without
    // dependencies still gets an empty array.
    Json list = Json::array();
    for (const auto& plan : plans) list.push_back({{"name", plan.name}, {"dependencies", plan.dependencies}});
    return Json{{"bundles", std::move(list)}}.dump(2) + "\n";
}

bool WriteBundleFile(const fs::path& file, const std::string& index,
                     const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                     std::string& error) {
    // The archive is built beside its target and renamed once complete, so a failure while
    // building leaves an earlier file of that name as it was.
    const fs::path temporary = file.string() + ".part";
    std::error_code ec;
    fs::remove(temporary, ec);
    int code = 0;
    zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        error = temporary.string() + ": cannot be created";
        return false;
    }
    // Index first, then the entries by path: the same content gives the same bytes.
    std::vector<std::pair<std::string, const std::vector<uint8_t>*>> all;
    const std::vector<uint8_t> indexBytes(index.begin(), index.end());
    all.emplace_back("bundle.json", &indexBytes);
    for (const auto& [path, bytes] : entries) all.emplace_back(path, &bytes);
    // Sorting starts after the first element to keep bundle.json in front.
    std::sort(all.begin() + 1, all.end());
    for (const auto& [path, bytes] : all) {
        // The source refers to the bytes without copying them, and libzip reads them in zip_close.
        // indexBytes and entries must therefore stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(zip, bytes->data(), bytes->size(), 0);
        zip_int64_t at = source ? zip_file_add(zip, path.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            // zip_file_add takes over the source only on success, so it is freed here after a
            // failure. A repeated path also fails here. The message must be fetched before
            // zip_discard destroys the archive.
            if (source) zip_source_free(source);
            error = file.string() + ": cannot add " + path + ": " + zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
        const auto index64 = static_cast<zip_uint64_t>(at);
        // 1980-01-01 00:00 in DOS form, whatever the clock and time zone.
        if (zip_set_file_compression(zip, index64, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_dostime(zip, index64, 0, (1 << 5) | 1, 0) != 0 ||
            zip_file_set_external_attributes(zip, index64, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
            error = file.string() + ": " + zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
    }
    if (zip_close(zip) != 0) {
        error = file.string() + ": cannot be written: " + zip_strerror(zip);
        // A failed zip_close leaves the archive open, so it still has to be discarded.
        zip_discard(zip);
        return false;
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        error = file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteBundles(const std::vector<BundlePlan>& plans, const BuildOptions& options, const fs::path& outDir,
                  std::string& error) {
    std::error_code ec;
    // The return value is also false for a folder that already exists, so only ec tells of a
    // failure.
    fs::create_directories(outDir, ec);
    if (ec) {
        error = outDir.string() + ": " + ec.message();
        return false;
    }
    for (const auto& plan : plans) {
        Json assets = Json::array(), scenes = Json::array();
        std::vector<std::pair<std::string, std::vector<uint8_t>>> entries;
        for (const auto& a : plan.assets) {
            // The bare file name is unique here because a plan covers a single folder:
            // Prefabs/Skins/Red.png becomes assets/Red.png in prefabs.skins.ld.
            const std::string path = "assets/" + a.file.filename().string();
            assets.push_back({{"name", a.name}, {"path", path}, {"type", a.type}});
            // The entry is added empty first so that ReadBytes fills it in place.
            entries.emplace_back(path, std::vector<uint8_t>());
            if (!ReadBytes(a.file, entries.back().second, error)) return false;
        }
        for (const auto& s : plan.scenes) {
            const std::string path = "scenes/" + s.file.filename().string();
            scenes.push_back({{"name", s.name}, {"path", path}});
            entries.emplace_back(path, std::vector<uint8_t>());
            if (!ReadBytes(s.file, entries.back().second, error)) return false;
        }
        Json index = {{"format", 1}, {"name", plan.name}, {"assets", std::move(assets)}};
        // Only the scene bundle has this key, while "assets" is present even when empty.
        if (!scenes.empty()) index["scenes"] = std::move(scenes);
        if (!WriteBundleFile(outDir / plan.name, index.dump(2) + "\n", entries, error)) return false;
    }
    // Written after the bundles it lists, so it is not replaced if one of them fails.
    const std::string manifest = ManifestJson(plans);
    Json index = {{"format", 1},
                  {"name", options.manifestName},
                  {"assets", Json::array({{{"name", "AssetBundleManifest"},
                                           {"path", "AssetBundleManifest.json"},
                                           {"type", "AssetBundleManifest"}}})}};
    return WriteBundleFile(
        outDir / options.manifestName, index.dump(2) + "\n",
        {{"AssetBundleManifest.json", std::vector<uint8_t>(manifest.begin(), manifest.end())}}, error);
}

}  // namespace gulpan_bundles
