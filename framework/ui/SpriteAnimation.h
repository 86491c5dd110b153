// A frame animation from pictures loaded from a folder: frame "1", "2", ... every JiangeTime
// seconds until DelayTime has passed, then FinshCallBack. Frames are shown by their resource
// path on the object's image.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "framework/resources/LoadType.h"
#include "host/content/FieldCodec.h"
#include "host/core/Ref.h"
#include "host/ui/Image.h"

namespace NembraEngine {

class SpriteAnimation : public BaseBehaviour {
  public:
    LoadType loadType = LoadType::Resources;
    std::string ResPath;
    std::vector<UObject> _objs;
    float DelayTime = 0;
    float JiangeTime = 0;
    host::Ref<host::Image> image;
    int _cnt = 1;
    std::function<void()> FinshCallBack;
    float CurTime = 0;
    int count = 0;

    void Awake() override;
    void Start() override;
    void Play();
    void Animation();
    // Loads the frames and keeps the times and the callback; does not start playing.
    void Set(const std::string& resPath, float delayTime, float jiangeTime,
             std::function<void()> finshCallBack);

    // Whether a loaded asset is a picture (text, prefab and sound assets are not).
    static bool IsSprite(const UObject& asset);
};

}  // namespace NembraEngine

template <>
struct host::EnumNames<NembraEngine::LoadType> {
    static constexpr EnumName<NembraEngine::LoadType> names[] = {
        {"Resources", NembraEngine::LoadType::Resources},
        {"AssetBundle", NembraEngine::LoadType::AssetBundle}};
};
