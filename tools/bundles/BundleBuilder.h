// Builds bundle files from a content folder: one asset bundle per folder of Resources/ that holds
// files ("Prefabs/Skins" -> prefabs.skins.ld), one scene bundle of Scenes/ (scenes.u3d), and the
// manifest bundle named like the platform folder with the asset "AssetBundleManifest". A
// prefab's references to resources in other folders make its bundle depend on theirs. The
// output is the same bytes for the same content: sorted entries, fixed times and attributes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gulpan_bundles {

struct BundleAsset {
    std::string name;  // the file's name without extension, as written
    std::string type;  // the asset type its extension stands for
    std::filesystem::path file;
};

struct BundlePlan {
    std::string name;  // file name with extension
    std::vector<BundleAsset> assets;
    std::vector<BundleAsset> scenes;
    std::vector<std::string> dependencies;  // direct ones, sorted
};

struct BuildOptions {
    std::string manifestName = "Windows";
};

// What would be built, in bundle-name order; false and error for content that cannot be
// bundled (two assets of one name in a folder, a prefab that is not JSON).
bool PlanBundles(const std::filesystem::path& contentDir, const BuildOptions& options,
                 std::vector<BundlePlan>& plans, std::string& error);
// Writes every planned bundle and the manifest bundle into outDir (created if missing).
bool WriteBundles(const std::vector<BundlePlan>& plans, const BuildOptions& options,
                  const std::filesystem::path& outDir, std::string& error);
// One bundle file: the index and the given entries (path in the archive -> bytes).
bool WriteBundleFile(const std::filesystem::path& file, const std::string& index,
                     const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
                     std::string& error);
// The manifest JSON of a plan.
std::string ManifestJson(const std::vector<BundlePlan>& plans);

}  // namespace gulpan_bundles
