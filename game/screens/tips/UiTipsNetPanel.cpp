#include "game/screens/tips/UiTipsNetPanel.h"

namespace Gulpan {

void UiTipsNetPanel::Init(const std::string& desc) {
    isInit = true;
    content_ = desc;
    Show();
}

void UiTipsNetPanel::Show() {
    UiPanel::Show();
    if (!isInit) content_ = "网络开小差了";
    isInit = false;
}

}  // namespace Gulpan
