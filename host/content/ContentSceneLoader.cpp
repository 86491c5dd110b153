/*
 * Turns a scene name into a file below the content root, loads it and hands it to PrefabBuilder.
 * Prepare keeps the loaded definition with its name; Populate uses it up when the names match and
 * otherwise loads the file itself. Both log a failure and answer false.
 */
#include "host/content/ContentSceneLoader.h"

#include <fmt/format.h>

#include "host/content/Prefab.h"
#include "host/content/PrefabBuilder.h"
#include "host/content/PrefabLoader.h"
#include "host/content/Resources.h"
#include "host/core/HostLog.h"

namespace host {

std::filesystem::path ContentSceneLoader::SceneFile(const std::string& name) {
    // A name is a file name, never a path out of the scenes folder.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string::npos) return {};
    return Resources::ContentRoot() / "Scenes" / (name + ".json");
}

bool ContentSceneLoader::Exists(const std::string& name) const {
    std::filesystem::path file = SceneFile(name);
    std::error_code ec;
    // The error_code overload makes a failed lookup answer false instead of throwing.
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

bool ContentSceneLoader::Prepare(const std::string& name) {
    std::string error;
    prepared_ = PrefabLoader::LoadScene(SceneFile(name).string(), &error);
    preparedName_ = prepared_ ? name : std::string();
    if (!prepared_)
        HostLog::Error(
            fmt::format("[content] scene '{}' not loaded, staying in the current one: {}", name, error));
    return prepared_ != nullptr;
}

bool ContentSceneLoader::Populate(Scene& scene, const std::string& name) {
    std::string error;
    auto definition = (prepared_ && preparedName_ == name)
                          ? prepared_
                          : PrefabLoader::LoadScene(SceneFile(name).string(), &error);
    // Dropped before the build, so whether that succeeds or fails, a later Populate without
    // Prepare reads the file afresh; definition keeps the prefab alive until then.
    prepared_.reset();
    preparedName_.clear();
    if (definition && PrefabBuilder::BuildScene(*definition, &error)) return true;
    if (definition) error = fmt::format("{}: {}", definition->source(), error);
    HostLog::Error(fmt::format("[content] scene '{}' not loaded: {}", scene.name(), error));
    return false;
}

}  // namespace host
