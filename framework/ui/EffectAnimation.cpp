/*
 * Steps through the child objects as frames on a repeating timer: Play shows child 0 and starts
 * it, Anim advances it, and disabling stops and rewinds.
 */
#include "framework/ui/EffectAnimation.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"

namespace MyNamespace {

namespace {
constexpr const char* kAnim = "Anim";
}

void EffectAnimation::Play() {
    Reset();
    // A zero or bad interval would step every frame forever: keep it to one frame at least.
    const float rate = std::isfinite(Jiange) ? std::max(Jiange, 0.001f) : 0.1f;
    // Without this a second Play could leave two timers stepping the frames.
    CancelInvoke(kAnim);
    InvokeRepeating(kAnim, rate, rate, [this] { Anim(); });
}

void EffectAnimation::OnDisable() {
    CancelInvoke(kAnim);
    Reset();
}

void EffectAnimation::OnDestroy() {
    CancelInvoke(kAnim);
}

void EffectAnimation::ShowOnly(int index) {
    host::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    if (index >= 0 && index < t->childCount()) t->GetChild(index)->gameObject()->SetActive(true);
}

void EffectAnimation::Reset() {
    ShowOnly(0);
    CurFrame = 0;
}

// With three children a loop shows 0, 1, 2, 0; Once cancels on the third call, leaving child 2
// visible and CurFrame at 3.
void EffectAnimation::Anim() {
    const int count = transform()->childCount();
    CurFrame += 1;
    if (animationType == AnimationType::Once) {
        if (CurFrame >= count) {
            CancelInvoke(kAnim);
            return;
        }
    } else if (CurFrame >= count) {
        CurFrame = 0;
    }
    if (CurFrame < count) ShowOnly(CurFrame);
}

}  // namespace MyNamespace
