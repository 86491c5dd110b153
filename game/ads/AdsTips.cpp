#include "game/ads/AdsTips.h"

#include "framework/core/Log.h"

namespace Gulpan {

void AdsTips::SetNetTipOpener(Opener opener) {
    opener_ = std::move(opener);
}

bool AdsTips::HasNetTipOpener() {
    return static_cast<bool>(opener_);
}

void AdsTips::ShowNetTip(const std::string& text) {
    NembraEngine::Log::Info("net tip: ", text);
    // A copy: the opener may replace itself.
    if (Opener opener = opener_) opener(text);
}

}  // namespace Gulpan
