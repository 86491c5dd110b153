// The player info bar: rank badge, experience bar and coins. Showing it first turns enough
// experience into one more level (and opens the level-up pop-up); the coins follow
// "CoinUpdate".
#pragma once

#include <string>

#include "framework/ui/UiPanel.h"

namespace host {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace host

namespace Gulpan {

class UIPlayerInfoPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UIPlayerInfoPanel";
    static constexpr const char* kUpLevelPath = "UI/UiTips/UiUpLevelPanel";
    static constexpr int kTopLevel = 21;

    int Level = 1;
    int CurExp = 0;
    int UpLevelNeedExp = 0;
    std::string Bedge;
    int DuanWei = 0;

    void Awake() override;
    void Show() override;
    void OnDestroy() override;

    void OnCoinUpdate();

    // The rank badge of a player level: tier and stars under the badge container (one child
    // per tier, named by its number, holding its stars). Answers the tier, 0 when the
    // container has no child for it.
    static int SetDuanweiAndXing(host::Transform* badge, int level);

  private:
    void LevelCheck();
    void Draw();

    host::Text* Lab_Coin = nullptr;
    host::Transform* TrBedge = nullptr;
    host::Image* ExpSlider = nullptr;
    host::GameObject* Obj_Anchor_LeftUp = nullptr;
};

}  // namespace Gulpan
