// The coin tip: coins gained, or not enough coins; pops on its frame and hides itself, and
// runs its callback when it hides (the coin flights start there).
#pragma once

#include <functional>
#include <string>

#include "framework/ui/UiPanel.h"

namespace host {
class Image;
class Text;
}  // namespace host

namespace Gulpan {

class UiTipsCoinPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiTipsCoinPanel";

    std::function<void()> callBack;

    void Awake() override;
    // tips false: the coins-gained look with content; true: the not-enough-coins look.
    void Init(const std::string& content, bool tips, std::function<void()> _callback);
    void Show() override;
    // Runs the callback given with the last Init, once.
    void Hide() override;
    void BtnClick(host::GameObject* btn) override;
    const std::string& Content() const { return content_; }

    // Opens the tip on the tips layer; false when there is no tips layer (the callback then
    // never runs).
    static bool Open(const std::string& content, bool tips, std::function<void()> callback);

  private:
    host::Image* Img_bg = nullptr;
    host::Text* Lab_Content = nullptr;
    host::GameObject* obj_addCoin = nullptr;
    host::GameObject* obj_TipsCoin = nullptr;
    std::string content_;
};

}  // namespace Gulpan
