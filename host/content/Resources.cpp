#include "host/content/Resources.h"

#include <algorithm>

#include <fmt/format.h>

#include "host/content/Prefab.h"
#include "host/content/PrefabLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/core/HostLog.h"
#include "host/platform/FileRead.h"

namespace host {
namespace {
std::filesystem::path& Root() {
    static std::filesystem::path root = "content";
    return root;
}

// Resource paths are relative and stay inside the resources folder.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

// Every kind of file a resource path may name.
constexpr std::initializer_list<const char*> kResourceExtensions = {".txt", ".csv", ".json", ".bytes",
                                                                    ".wav", ".ogg", ".png"};
}  // namespace

void Resources::SetContentRoot(const std::filesystem::path& contentDir) {
    Root() = contentDir;
    PrefabLoader::ClearCache();
    ProjectSettings::Reset();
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
        candidate += ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file, std::string* error) {
    return ReadWholeFile(file, error);
}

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
    return Resolve(path, kResourceExtensions).has_value();
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(std::string_view path) {
    std::string error;
    auto prefab = PrefabLoader::Get(path, &error);
    if (!prefab) HostLog::Error("[content] " + error);
    return prefab;
}

std::vector<std::string> Resources::List(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    std::vector<std::string> paths;
    if (!folder.empty() && !IsSafeResourcePath(folder)) return paths;
    std::error_code ec;
    std::filesystem::path dir =
        folder.empty() ? ResourcesRoot() : ResourcesRoot() / std::filesystem::path(folder);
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
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

}  // namespace host
