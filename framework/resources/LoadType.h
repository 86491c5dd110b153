// Where SResources loads from, the bundle file extensions, and the loaded-asset handle shared by
// the resource loaders.
#pragma once

#include <memory>
#include <string>

#include "host/content/Asset.h"

namespace NembraEngine {

enum class LoadType { Resources = 0, AssetBundle = 1 };

struct BundleExtension {
    static constexpr const char* ld = ".ld";    // bundles of assets
    static constexpr const char* u3d = ".u3d";  // bundles of scenes
};

// A loaded asset: shared and immutable; none is nullptr.
using UObject = std::shared_ptr<const host::Asset>;

// The asset's own name: the last segment of what it was loaded as.
inline std::string AssetNameOf(const UObject& asset) {
    if (!asset) return {};
    const std::string& path = asset->path();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace NembraEngine
