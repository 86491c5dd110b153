// A frame animation whose frames are its children: one child shows at a time, stepping every
// Jiange seconds, once (the last stays) or in a loop.
#pragma once

#include "framework/core/BaseBehaviour.h"
#include "host/content/FieldCodec.h"

namespace MyNamespace {

enum class AnimationType { Once = 0, Loop = 1 };

class EffectAnimation : public NembraEngine::BaseBehaviour {
  public:
    float Jiange = 0.1f;
    AnimationType animationType = AnimationType::Loop;
    int CurFrame = 0;

    void OnEnable() override { Play(); }
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Reset();
    void Anim();

  private:
    void ShowOnly(int index);
};

}  // namespace MyNamespace

template <>
struct host::EnumNames<MyNamespace::AnimationType> {
    static constexpr EnumName<MyNamespace::AnimationType> names[] = {
        {"Once", MyNamespace::AnimationType::Once}, {"Loop", MyNamespace::AnimationType::Loop}};
};
