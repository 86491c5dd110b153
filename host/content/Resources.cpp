#include "host/content/Resources.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "host/core/HostLog.h"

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
}  // namespace

void Resources::SetContentRoot(const std::filesystem::path& contentDir) {
    Root() = contentDir;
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

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Resolve(path, {".txt", ".csv", ".json", ".bytes"});
    if (!file) {
        HostLog::Error(
            fmt::format("[resources] text asset not found: {} (below {})", path, ResourcesRoot().string()));
        return std::nullopt;
    }
    auto text = ReadFile(*file);
    if (!text) HostLog::Error(fmt::format("[resources] cannot read {}", file->string()));
    return text;
}

}  // namespace host
