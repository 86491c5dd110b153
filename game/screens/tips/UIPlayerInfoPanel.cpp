/*
 * Keeps a level, experience and coin display in step with the player profile. Show runs the level
 * check first, which may change the profile and open a pop-up, and then draws from the copies that
 * check left in the fields. Between shows, the coin event refreshes the coin text.
 */
#include "game/screens/tips/UIPlayerInfoPanel.h"

#include <algorithm>
#include <string>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "game/city/ScreenAdapter.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/screens/menu/UiUpLevelPanel.h"
#include "game/screens/tips/TipsBinding.h"
#include "host/core/GameObject.h"
#include "host/core/Transform.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace Gulpan {

namespace {

// The level table's experience target (column 1) and badge name (column 2), when it has the
// level and the target reads as a positive number.
bool LevelRow(int level, int& needExp, std::string& badge) {
    const CsvTable::Row* row = ConfigMgr::UserLevelConfig.Find(std::to_string(level));
    // On a false return both outputs keep their earlier values. Zero or negative targets pass
    // here, and LevelCheck turns them away.
    if (!row || row->size() < 3) return false;
    try {
        needExp = std::stoi((*row)[1]);
    } catch (const std::exception&) {
        NembraEngine::Log::Error("UIPlayerInfoPanel: level ", level, " has no experience target");
        return false;
    }
    badge = (*row)[2];
    return true;
}

}  // namespace

void UIPlayerInfoPanel::Awake() {
    UiPanel::Awake();
    Lab_Coin = tips::Bind<host::Text>(*this, "Lab_Coin");
    TrBedge = tips::Bind<host::Transform>(*this, "Tr_Bedge");
    ExpSlider = tips::Bind<host::Image>(*this, "Img_Exp");
    Obj_Anchor_LeftUp = tips::Bind<host::GameObject>(*this, "Obj_Anchor_LeftUp");
    ScreenAdapter::Instance()->ChangeTopAchor(Obj_Anchor_LeftUp, 0);
    NembraEngine::EventControl::AddListener(
        this, "CoinUpdate", NembraEngine::EventHandler::Bind(this, &UIPlayerInfoPanel::OnCoinUpdate));
}

void UIPlayerInfoPanel::OnDestroy() {
    // The handler is bound to this panel, so it must go before the panel does.
    NembraEngine::EventControl::RemvoeListener(this);
    UiPanel::OnDestroy();
}

void UIPlayerInfoPanel::OnCoinUpdate() {
    if (Lab_Coin) Lab_Coin->text = std::to_string(HoleDataMgr::UserData.CurCoin);
}

void UIPlayerInfoPanel::Show() {
    UiPanel::Show();
    // LevelCheck can open a pop-up, so the panel is checked again before Draw uses its fields.
    host::Ref<UIPlayerInfoPanel> self(this);
    LevelCheck();
    if (self) Draw();
}

void UIPlayerInfoPanel::LevelCheck() {
    UserData& profile = HoleDataMgr::UserData;
    CurExp = profile.CurExp;
    Level = profile.Level;
    LevelRow(Level, UpLevelNeedExp, Bedge);
    // A target of 0 or less would level up on every check: wait for a table that makes sense.
    if (UpLevelNeedExp <= 0 || CurExp < UpLevelNeedExp) return;
    Level += 1;
    // One level at most per check: 250 experience against a target of 100 leaves 150, and any
    // further level waits for the next Show.
    CurExp -= UpLevelNeedExp;
    profile.Level = Level;
    profile.CurExp = CurExp;
    // Past the top level the profile has already been changed, but no pop-up opens and Draw
    // returns early as well.
    if (Level > kTopLevel) return;
    LevelRow(Level, UpLevelNeedExp, Bedge);
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::TipsPanel();
    // The menu's level-up pop-up, told the new level (its arguments carry it too).
    if (auto* pop = layer ? layer->NewChildPanel<UiUpLevelPanel>(kUpLevelPath,
                                                                 NembraEngine::LoadType::Resources, {Level})
                          : nullptr)
        pop->UpdateUpLevelInfo(Level);
}

void UIPlayerInfoPanel::Draw() {
    if (Level > kTopLevel) return;
    DuanWei = SetDuanweiAndXing(TrBedge, Level);
    // 30 experience of 120 fills a quarter of the bar; without a positive target it stays empty,
    // which avoids a division by zero.
    if (ExpSlider)
        ExpSlider->SetFillAmount(
            UpLevelNeedExp > 0 ? static_cast<float>(CurExp) / static_cast<float>(UpLevelNeedExp) : 0.0f);
    OnCoinUpdate();
}

int UIPlayerInfoPanel::SetDuanweiAndXing(host::Transform* badge, int level) {
    if (!badge) return 0;
    level = std::max(level, 1);
    BasePlayerInfo::SetDuanweiAndXing(badge, level);
    int tier = 0, stars = 0;
    BasePlayerInfo::BadgeOf(level, tier, stars);
    return badge->Find(std::to_string(tier)) ? tier : 0;
}

}  // namespace Gulpan
