/*
 * Shows numbered pictures on an Image by a named repeating call. Frames are loaded by Start, which
 * also plays them, or by Set, after which the caller has to call Play. Each tick shows the asset
 * whose name is the current number and moves the number on.
 */
#include "framework/ui/SpriteAnimation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/resources/SResources.h"
#include "host/audio/AudioClip.h"
#include "host/content/Prefab.h"
#include "host/core/GameObject.h"

namespace NembraEngine {

namespace {
constexpr const char* kAnimation = "Animation";
}

bool SpriteAnimation::IsSprite(const UObject& asset) {
    if (!asset) return false;
    const host::Asset* a = asset.get();
    return !dynamic_cast<const host::TextAsset*>(a) && !dynamic_cast<const host::Prefab*>(a) &&
           !dynamic_cast<const host::AudioClip*>(a);
}

void SpriteAnimation::Awake() {
    image = gameObject()->GetComponent<host::Image>();
}

void SpriteAnimation::Start() {
    if (!ResPath.empty() && _objs.empty()) {
        _objs = SResources::LoadAll(ResPath, loadType);
        _cnt = 1;
        Play();
    }
}

void SpriteAnimation::Play() {
    // A zero or bad interval would repeat every frame without end: one frame at least.
    const float rate = std::isfinite(JiangeTime) ? std::max(JiangeTime, 0.001f) : 0.1f;
    // Cancelling first keeps a second Play from running two repeats at once. The frame number and
    // the elapsed time are kept, so playing resumes where it was.
    CancelInvoke(kAnimation);
    InvokeRepeating(kAnimation, 0, rate, [this] { Animation(); });
}

void SpriteAnimation::Animation() {
    const std::string wanted = std::to_string(_cnt);
    const UObject* frame = nullptr;
    for (const UObject& o : _objs) {
        if (AssetNameOf(o) == wanted) {
            frame = &o;
            break;
        }
    }
    if (host::Image* img = image.Get()) {
        // A missing number or an asset that is no picture clears the sprite; the previous frame
        // does not stay.
        img->sprite = frame && IsSprite(*frame) ? (*frame)->path() : std::string();
        img->SetNativeSize();
    }
    _cnt += 1;
    // With count 3 the numbers run 1, 2, 3, 1; with count 0 frame 1 is shown on every tick.
    if (_cnt > count) _cnt = 1;
    // Time is counted in nominal steps: with JiangeTime 0.25 and DelayTime 1 the fourth tick is
    // the last.
    CurTime += JiangeTime;
    if (CurTime >= DelayTime) {
        CancelInvoke(kAnimation);
        CurTime = 0;
        // The repeat and the time are reset before the callback, so it may call Play again. It
        // runs from a copy because Set would replace FinshCallBack while it is running.
        if (std::function<void()> done = FinshCallBack) done();
    }
}

void SpriteAnimation::Set(const std::string& resPath, float delayTime, float jiangeTime,
                          std::function<void()> finshCallBack) {
    ResPath = resPath;
    _objs = SResources::LoadAll(resPath, loadType);
    DelayTime = delayTime;
    JiangeTime = jiangeTime;
    FinshCallBack = std::move(finshCallBack);
}

}  // namespace NembraEngine
