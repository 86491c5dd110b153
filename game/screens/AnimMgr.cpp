#include "game/screens/AnimMgr.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "framework/core/Log.h"
#include "host/core/Transform.h"
#include "host/ui/Text.h"

namespace Gulpan {

namespace {

// The chain's sequence on tr, its scale set at once; empty (and one line) without tr.
host::Sequence StartChain(host::Transform* tr, float startScale, const char* what) {
    if (!tr) {
        NembraEngine::Log::Warning(std::string("AnimMgr.") + what + ": no object to animate");
        return {};
    }
    tr->SetLocalScale(host::Vector3(startScale));
    return host::Tween::NewSequence(tr);
}

void Finish(host::Sequence chain, std::function<void()> callback) {
    if (callback) chain.OnComplete(std::move(callback));
}

// The whole number shown for a rolling value: the largest not above it. A value that is not
// a number shows as 0; huge ones stop at what the text can hold.
std::string WholeNumber(float value) {
    if (std::isnan(value)) return "0";
    const double limit = 9.0e15;
    const double whole = std::floor(std::clamp(static_cast<double>(value), -limit, limit));
    return std::to_string(static_cast<long long>(whole));
}

}  // namespace

host::Sequence AnimMgr::EnlargeAndShrink(host::Transform* tr, float size, float time,
                                         std::function<void()> callback) {
    host::Sequence chain = StartChain(tr, 1, "EnlargeAndShrink");
    if (!tr) return chain;
    const float half = time / 2;
    chain.Append(host::Tween::Scale(tr, size, half).SetEase(host::Ease::OutExpo))
        .Append(host::Tween::Scale(tr, 1.0f, half).SetEase(host::Ease::Linear));
    Finish(chain, std::move(callback));
    return chain;
}

host::Sequence AnimMgr::EnlargeAndCancleByOver(host::Transform* tr, float enlargeSize, float time,
                                               float overTime, std::function<void()> callback) {
    host::Sequence chain = StartChain(tr, 0, "EnlargeAndCancleByOver");
    if (!tr) return chain;
    const float half = time / 2;
    // The hold is a tween to the same size, so that it keeps the size it holds.
    chain.Append(host::Tween::Scale(tr, enlargeSize, half).SetEase(host::Ease::OutExpo))
        .Append(host::Tween::Scale(tr, enlargeSize, overTime))
        .Append(host::Tween::Scale(tr, 0.0f, half).SetEase(host::Ease::InExpo));
    Finish(chain, std::move(callback));
    return chain;
}

host::Sequence AnimMgr::Enlarge(host::Transform* tr, float enlargeSize, float time,
                                std::function<void()> callback) {
    host::Sequence chain = StartChain(tr, 0, "Enlarge");
    if (!tr) return chain;
    chain.Append(host::Tween::Scale(tr, enlargeSize, time).SetEase(host::Ease::OutExpo));
    Finish(chain, std::move(callback));
    return chain;
}

host::Sequence AnimMgr::ChangeRollNum(host::Text* text, float from, float to, float duration) {
    if (!text) {
        NembraEngine::Log::Warning("AnimMgr.ChangeRollNum: no text to roll");
        return {};
    }
    text->text = WholeNumber(from);
    host::Sequence chain = host::Tween::NewSequence(text);
    // The setter only runs while the text is there: the tween ends with its target.
    chain.Append(host::Tween::Value(text, from, to, duration, [text](float v) {
                     text->text = WholeNumber(v);
                 }).SetEase(host::Ease::Linear));
    return chain;
}

}  // namespace Gulpan
