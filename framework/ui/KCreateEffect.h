// A content-authoring tool, for a machine where the project's resource folder is on disk: it
// rebuilds its children as one "effect_<folder>" group per folder of pictures under
// Resources/<EffectPath>, each picture shown by an image or a raw image at its native size.
#pragma once

#include <filesystem>
#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/content/FieldCodec.h"

namespace NembraEngine {

enum class EffectType { Image = 0, rawImage = 1 };

class KCreateEffect : public BaseBehaviour {
  public:
    std::string EffectPath = "effect/";
    EffectType effectType = EffectType::Image;

    // resourceFolder: the folder that holds "Resources/" (the content folder).
    void CreateEffect(const std::filesystem::path& resourceFolder);
};

}  // namespace NembraEngine

template <>
struct host::EnumNames<NembraEngine::EffectType> {
    static constexpr EnumName<NembraEngine::EffectType> names[] = {
        {"Image", NembraEngine::EffectType::Image}, {"rawImage", NembraEngine::EffectType::rawImage}};
};
