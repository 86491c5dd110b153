// The shared UI tween effects every screen uses: a number's pop, a notice that pops in, stays
// and shrinks away, a button that grows in, and a counter that rolls to a new value. Their
// timings and curves give the screens one feel. Relies on the host's tweens and text labels.
#pragma once

#include <functional>

#include "host/tween/Tween.h"

namespace host {
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class AnimMgr {
  public:
    AnimMgr() = delete;

    // Scales are uniform; times are seconds of game time; callback may be empty. Each returns
    // the chain's sequence (empty when tr is missing); a second call on an object still
    // animating starts a second chain beside the first. A callback never runs once its
    // object is gone.

    // Scale 1 at once, out to size in time / 2 (out-expo), back to 1 in time / 2 (linear).
    static host::Sequence EnlargeAndShrink(host::Transform* tr, float size, float time,
                                           std::function<void()> callback = {});
    // Scale 0 at once, out to enlargeSize in time / 2 (out-expo), held there for overTime, down
    // to 0 in time / 2 (in-expo). The object stays active at scale 0.
    static host::Sequence EnlargeAndCancleByOver(host::Transform* tr, float enlargeSize, float time,
                                                 float overTime, std::function<void()> callback = {});
    // Scale 0 at once, out to enlargeSize in time (out-expo).
    static host::Sequence Enlarge(host::Transform* tr, float enlargeSize, float time,
                                  std::function<void()> callback = {});
    // A number from `from` to `to` in duration seconds (linear); the text shows the largest
    // whole number not above it at every step, `from`'s from the call on.
    static host::Sequence ChangeRollNum(host::Text* text, float from, float to, float duration);
};

}  // namespace Gulpan
