// Where the ad logic shows its short tips ("广告播放失败", "购买成功！" ...): the tips layer's
// small net-tip panel, which the screens set as the opener. Without an opener a tip is only
// logged. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace Gulpan {

class AdsTips {
  public:
    using Opener = std::function<void(const std::string& text)>;

    static void SetNetTipOpener(Opener opener);
    static bool HasNetTipOpener();
    // Opens the short tip panel with the text.
    static void ShowNetTip(const std::string& text);

  private:
    static inline Opener opener_;
};

}  // namespace Gulpan
