/*
 * Rebuilds the children from picture files on disk: it clears them, collects and sorts the file
 * paths, then adds one item per file under its folder's group. Each call starts from nothing, so
 * children added by hand are lost.
 */
#include "framework/ui/KCreateEffect.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "host/core/GameObject.h"
#include "host/ui/Image.h"

namespace NembraEngine {

void KCreateEffect::CreateEffect(const std::filesystem::path& resourceFolder) {
    host::Transform* t = transform();
    // Counts down because each DestroyImmediate shortens the child list and shifts the later
    // indexes.
    for (int i = t->childCount() - 1; i >= 0; --i) host::DestroyImmediate(t->GetChild(i)->gameObject());

    const std::filesystem::path root = resourceFolder / "Resources" / EffectPath;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error-code forms make a missing folder end the loop without throwing; a warning is
    // logged and no children are built.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() >= 5 && name.ends_with(".meta")) continue;
        files.push_back(it->path());
    }
    if (ec) Log::Warning("KCreateEffect: cannot list ", root.string(), ": ", ec.message());
    // Directory order is unspecified; sorting fixes the order of groups and items.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        // For "Resources/effect/fire/a.png" with EffectPath "effect/" the group is "effect_fire"
        // and resPath is "effect/fire/a".
        const std::string folder = file.parent_path().filename().string();
        const std::string groupName = "effect_" + folder;
        host::GameObject* group = ObjectExtend::GetChildByName(gameObject(), groupName);
        if (!group) group = ObjectExtend::CreateLocalEmptyRectTransform(gameObject(), groupName);
        host::GameObject* item = ObjectExtend::CreateLocalEmptyRectTransform(group, file.stem().string());
        // The resource path: EffectPath + folder + "/" + the file's name without extension.
        const std::string resPath = EffectPath + folder + "/" + file.stem().string();
        if (effectType == EffectType::Image) {
            auto* image = item->AddComponent<host::Image>();
            image->sprite = resPath;
            Log::Info("sprite: ", resPath);
            image->SetNativeSize();
        } else {
            auto* raw = item->AddComponent<host::RawImage>();
            raw->texture = resPath;
            Log::Info("texture: ", resPath);
            raw->SetNativeSize();
        }
    }
}

}  // namespace NembraEngine
