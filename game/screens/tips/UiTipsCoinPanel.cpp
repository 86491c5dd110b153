#include "game/screens/tips/UiTipsCoinPanel.h"

#include <utility>

namespace Gulpan {

void UiTipsCoinPanel::Init(const std::string& content, bool tips, std::function<void()> _callback) {
    (void)tips;
    content_ = content;
    callBack = std::move(_callback);
    Show();
}

void UiTipsCoinPanel::Hide() {
    UiPanel::Hide();
    std::function<void()> cb = std::move(callBack);
    callBack = nullptr;
    if (cb) cb();
}

}  // namespace Gulpan
