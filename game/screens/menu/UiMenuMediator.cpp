/*
 * Drives the main menu: it reads the user data and the tables and writes the outcome into the
 * widgets of the UiMenuPanel on the same object, held by a weak reference. Awake starts a
 * one-second tick that saves, counts time and updates the capsule and online reward hints. The
 * rest runs on request: redrawing mode, map and buttons, turning experience into levels, building
 * the hole preview, and showing a coin gain. Level, CurExp and UpLevelNeedExp hold the level state
 * last worked out.
 */
#include "game/screens/menu/UiMenuMediator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/ui/PanelRoot.h"
#include "game/city/ScreenAdapter.h"
#include "game/match/BasePlayerInfo.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/FollowCamera.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/HoleSkin.h"
#include "game/match/SceneMgr.h"
#include "game/screens/AnimMgr.h"
#include "game/screens/menu/MenuLookup.h"
#include "game/screens/menu/UiMenuPanel.h"
#include "game/screens/menu/UiUpLevelPanel.h"
#include "game/screens/tips/UiTipsCoinPanel.h"
#include "host/content/Prefab.h"
#include "host/content/Resources.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"
#include "host/ui/Image.h"
#include "host/ui/Selectable.h"
#include "host/ui/Text.h"

namespace Gulpan {

using NembraEngine::LoadType;
using NembraEngine::Log;
using NembraEngine::PanelRoot;
using NembraEngine::UiPanel;

namespace {

// Missing widgets are passed over, so a caller can hand in the result of a weak reference's Get
// directly.
template <class T>
void SetActive(T* c, bool state) {
    if (c) c->gameObject()->SetActive(state);
}
void SetActive(host::GameObject* o, bool state) {
    if (o) o->SetActive(state);
}
// Reads the object's own switch, not its parents', so the answer holds even while the menu above
// it is hidden.
bool IsActive(host::GameObject* o) {
    return o && o->activeSelf();
}

// "x|z" of the scenes table's ground column; (0, 0) with one line when it does not read.
host::Vector3 GroundPoint(int mapId) {
    // The ground point sits at index 13, so the row needs 14 fields.
    const CsvTable::Row* row =
        MenuLookup::Row(ConfigMgr::ScenesConfig, "Excel/scenes", std::to_string(mapId), 14);
    if (!row) return {0, 0, 0};
    const std::vector<std::string> parts = CSVHelper::Split((*row)[13], '|');
    auto number = [](const std::string& text, float& out) {
        char* end = nullptr;
        out = std::strtof(text.c_str(), &end);
        // strtof stops at the first character it cannot use, so the end is checked: "12.5" passes,
        // while "12m", an empty text and "inf" do not.
        return !text.empty() && end && *end == '\0' && std::isfinite(out);
    };
    float x = 0, z = 0;
    if (parts.size() != 2 || !number(parts[0], x) || !number(parts[1], z)) {
        Log::Warning("[menu] ground point '", (*row)[13], "' of map ", mapId, " in Excel/scenes is not x|z");
        return {0, 0, 0};
    }
    // The two numbers lie on the ground plane: "3|-7" becomes (3, 0, -7).
    return {x, 0, z};
}

}  // namespace

void UiMenuMediator::Awake() {
    UiMediator::Awake();
    menu_ = gameObject()->GetComponent<UiMenuPanel>();
    // The repeating call first fires after a second, so this one sets the hints at once. It comes
    // after menu_ is fetched, because the tick writes to the menu.
    TimerCount();
    InvokeRepeating("TimerCount", 1.0f, 1.0f, [this] { TimerCount(); });
}

void UiMenuMediator::Start() {
    // Below a notch, when the screen needs it.
    if (UiMenuPanel* menu = menu_.Get()) {
        ScreenAdapter::Instance()->ChangeTopAchor(menu->Obj_Anchor_LeftUp.Get(), 0);
        ScreenAdapter::Instance()->ChangeTopAchor(menu->ObjAnchorRightUp.Get(), 0);
    }
}

void UiMenuMediator::OnDestroy() {
    // Both pulses loop without end, so they are stopped by hand.
    ndScale.Kill();
    onlineScale.Kill();
    // The preview hangs under the scene's canvas, not under the menu, and would stay behind if it
    // were not destroyed here.
    if (host::GameObject* preview = preview_.Get()) host::Destroy(preview);
}

void UiMenuMediator::TimerCount() {
    // Saving comes before the early returns, so it also happens before the first match and without
    // a menu.
    HoleDataMgr::Save();
    UserData& data = HoleDataMgr::UserData;
    // Until a match has been played the reward clock stands still and the hints are left
    // untouched.
    if (data.PlayGameCount < 1) return;
    data.TimerCount = AddCount(data.TimerCount, 1);
    UiMenuPanel* menu = menu_.Get();
    if (!menu) return;

    // Worked out in long long, so a large award count cannot overflow. An awardCount of 0 gives a
    // price of 80, one of 3 gives 110.
    const long long price = static_cast<long long>(data.awardCount) * 10 + 80;
    host::Transform* capsule = menu->Btn_Luckynd ? menu->Btn_Luckynd->transform() : nullptr;
    if (data.CurCoin < price) {
        SetActive(menu->Obj_ndRed.Get(), false);
        StopPulse(ndScale, capsule);
    } else {
        SetActive(menu->Obj_ndRed.Get(), true);
        StartPulse(ndScale, capsule);
    }
    SetActive(menu->Obj_freend.Get(), data.freeAwardCount <= 2);

    // The online reward's widgets are reset on each tick; the icon and the flag come back below
    // only when a reward is ready.
    if (host::Text* t = menu->Lab_ndTimer.Get()) t->text.clear();
    if (host::Text* t = menu->Lab_jlTimer.Get()) t->text.clear();
    if (host::RectTransform* r = menu->RectTr_lucknd.Get()) r->SetAnchoredPosition({0, 0});
    if (host::RectTransform* r = menu->RectTr_onlineTime.Get()) r->SetAnchoredPosition({0, 0});
    SetActive(menu->Obj_freeIcon.Get(), false);
    isShowOnlineAward = false;

    const int t = data.TimerCount;
    // Holds the step on offer, 0 for none. Step 1 needs no waiting and comes before the others;
    // steps 2 to 5 depend on the tick count. At 500 with steps 1 and 2 taken nothing is ready, and
    // at 900 step 3 comes up.
    int ready = 0;
    if (!data.awardStep1)
        ready = 1;
    else if (t >= 420 && t <= 899 && !data.awardStep2)
        ready = 2;
    else if (t >= 900 && t <= 1799 && !data.awardStep3)
        ready = 3;
    else if (t >= 1800 && t <= 2699 && !data.awardStep4)
        ready = 4;
    else if (t >= 2700 && !data.awardStep5)
        ready = 5;
    // Raised for steps 1 and 5 only; this method does not lower it again.
    if (ready == 1 || ready == 5) CommonData::freeAward = true;
    host::Transform* online = menu->Btn_onlineAward ? menu->Btn_onlineAward->transform() : nullptr;
    if (ready != 0) {
        SetActive(menu->Obj_freeIcon.Get(), true);
        StartPulse(onlineScale, online);
        isShowOnlineAward = true;
    } else {
        StopPulse(onlineScale, online);
    }
}

// The tick calls this each second, so a running pulse is left alone; starting over each time would
// never get past the 3-second pause.
void UiMenuMediator::StartPulse(host::Sequence& pulse, host::Transform* target) {
    if (!target || pulse.IsActive()) return;
    pulse = host::Tween::NewSequence(target);
    pulse.AppendInterval(3.0f);
    // Six yoyo legs of 0.6 seconds take 3.6 seconds, so a round lasts 6.6 with the pause. The even
    // number of legs ends at the starting scale, which lets the next round begin without a jump.
    pulse.Append(host::Tween::Scale(target, 0.95f, 0.6f)
                     .SetEase(host::Ease::Linear)
                     .SetLoops(6, host::LoopType::Yoyo));
    pulse.SetLoops(-1, host::LoopType::Restart);
}

// Also called on ticks when no pulse is running. The scale is set back by hand because a kill can
// leave the target anywhere between 0.95 and 1.
void UiMenuMediator::StopPulse(host::Sequence& pulse, host::Transform* target) {
    pulse.Kill();
    pulse = {};
    if (target) target->SetLocalScale({1, 1, 1});
}

// Switches the two upper groups and the bottom one together. UserUpLevel hides them for the
// level-up pop-up.
void UiMenuMediator::MainUIState(bool state) {
    UiMenuPanel* menu = menu_.Get();
    if (!menu) return;
    SetActive(menu->Obj_Anchor_LeftUp.Get(), state);
    SetActive(menu->ObjAnchorRightUp.Get(), state);
    SetActive(menu->Obj_Anchor_Bottom.Get(), state);
}

void UiMenuMediator::AwardAddState(bool state) {
    if (UiMenuPanel* menu = menu_.Get()) SetActive(menu->Obj_tipsAward.Get(), state);
}

// Brings the menu in line with the stored mode, map and number of matches played. Each widget is
// optional by itself, so a layout without one still gets the rest.
void UiMenuMediator::RefreshUI() {
    UiMenuPanel* menu = menu_.Get();
    if (!menu) return;
    const UserData& data = HoleDataMgr::UserData;
    const int mode = data.GameModel;
    const int map = data.CurMapId;

    if (host::Text* best = menu->Lab_maxScore.Get()) {
        // Mode 3 shows its best result as progress in percent, the other modes as a score.
        if (mode == 3)
            best->text =
                fmt::format("{}：{}%", MenuLookup::Text(10008, "最佳进度"), data.GetMaxProgress(map));
        else
            best->text = fmt::format("{}：{}", MenuLookup::Text(10007, "最高分"), data.GetMaxScore(map));
    }
    // Modes count from 1, so the index is mode - 1; maps count from 0 and index their list
    // directly.
    static constexpr const char* kModeColors[] = {"eea228", "a85fd2", "5b99e7"};
    static constexpr const char* kMapColors[] = {"09afba", "1ece9e", "b9552e ", "e28413", "389346", "e44a9f"};
    auto colour = [](const char* text) {
        std::string hex(text);
        // Leaves only the digits for the conversion: "b9552e " in the list above ends in a blank.
        std::erase(hex, ' ');
        return NembraEngine::ObjectExtend::ConvertToColor(hex);
    };
    if (host::Image* tag = menu->Img_ModeTag.Get()) {
        if (mode >= 1 && mode <= 3)
            tag->color = colour(kModeColors[mode - 1]);
        else
            Log::Warning("[menu] no tag colour for mode ", mode);
    }
    if (host::Image* tag = menu->Img_MapTag.Get()) {
        if (map >= 0 && map <= 5)
            tag->color = colour(kMapColors[map]);
        else
            Log::Warning("[menu] no tag colour for map ", map);
    }
    // Text ids are a base plus the number: mode 2 reads 10502, map 0 reads 80001. The label's
    // present text is the fallback, so a missing id leaves it as it is.
    if (host::Text* label = menu->Lab_Mode.Get()) label->text = MenuLookup::Text(10500 + mode, label->text);
    if (host::Text* label = menu->Lab_Map.Get()) label->text = MenuLookup::Text(80001 + map, label->text);

    const bool played = data.PlayGameCount != 0;
    if (host::GameObject* row = menu->Obj_botBtn.Get()) {
        // The children are switched, not the row itself.
        for (int i = 0; i < row->transform()->childCount(); ++i)
            row->transform()->GetChild(i)->gameObject()->SetActive(played);
    }
    if (host::Transform* grid = menu->Tr_BtnsGrid.Get()) {
        // Only the first three buttons depend on having played; later ones keep their state, and
        // the minimum covers a shorter grid.
        for (int i = 0; i < std::min(3, grid->childCount()); ++i)
            grid->GetChild(i)->gameObject()->SetActive(played);
    }

    // The tag appears from the third match played on; Obj_mode is its exact opposite and shows
    // before that.
    SetActive(menu->Img_ModeTag.Get(), data.PlayGameCount > 2);
    SetActive(menu->Obj_mode.Get(), data.PlayGameCount < 3);
    SetActive(menu->Obj_modelTips.Get(),
              data.PlayGameCount > 2 && (data.challengeFreeCount == 0 || data.personalFreeCount == 0));
    // Reads back the two switches set just above, so it has to come after them: the title shows
    // only when both are off.
    SetActive(menu->Obj_modeTitle.Get(),
              !IsActive(menu->Obj_mode.Get()) && !IsActive(menu->Obj_modelTips.Get()));
}

// Spends stored experience on levels and tells whether the level rose. If the table asked 100 for
// level 1, 120 for level 2 and 150 for level 3, then 250 experience at level 1 would end as level
// 3 with 30 left.
bool UiMenuMediator::UserUpLevel(bool isShowTips) {
    UserData& data = HoleDataMgr::UserData;
    Level = data.Level;
    CurExp = data.CurExp;
    const int startLevel = Level;
    // The table ends at 21: the last level has no row to look for.
    if (Level < kMaxLevel) {
        if (auto need = MenuLookup::Int(ConfigMgr::UserLevelConfig, "Excel/exp", std::to_string(Level), 1))
            UpLevelNeedExp = *need;
    }
    // A level without a positive need in the table never rises: it would run to the top at once.
    while (UpLevelNeedExp > 0 && CurExp >= UpLevelNeedExp && Level < kMaxLevel) {
        Level += 1;
        CurExp -= UpLevelNeedExp;
        // Written back at each step, so the user data already holds the levels gained if the loop
        // ends early.
        data.CurExp = CurExp;
        data.Level = Level;
        if (Level <= 21) {
            auto need = MenuLookup::Int(ConfigMgr::UserLevelConfig, "Excel/exp", std::to_string(Level), 1);
            // Without the next need the climb cannot go on.
            if (!need) break;
            UpLevelNeedExp = *need;
        }
    }
    const bool rose = Level > startLevel;
    if (rose && isShowTips) {
        // Hidden before the pop-up is opened, because OpenUpLevel shows the groups again when
        // opening fails.
        MainUIState(false);
        OpenUpLevel(Level);
    }
    // Runs without a rise too, so that the bar and the coin label also follow a smaller gain.
    UpdatePlayerInfo(Level, CurExp, UpLevelNeedExp);
    return rose;
}

void UiMenuMediator::OpenUpLevel(int level) {
    UiMenuPanel* menu = menu_.Get();
    // The pop-up is created under the menu's parent panel, next to the menu. Without a menu or a
    // parent the pointer stays null and the failure path below runs.
    UiPanel* layer = menu ? menu->ParentPanel() : nullptr;
    auto* up = layer
                   ? layer->NewChildPanel<UiUpLevelPanel>(UiMenuPanel::kUpLevelPath, LoadType::Resources, {})
                   : nullptr;
    if (!up) {
        Log::Warning("[menu] the level-up pop-up could not be opened");
        // Undoes the hiding done by UserUpLevel; otherwise the player would be left without the
        // menu's buttons.
        MainUIState(true);
        return;
    }
    up->UpdateUpLevelInfo(level);
}

void UiMenuMediator::UpdatePlayerInfo(int level, int curExp, int needExp) {
    if (level > 21) return;
    UiMenuPanel* menu = menu_.Get();
    if (!menu) return;
    SetDuanweiAndXing(menu->TrBedge.Get(), level);
    // The bar shows the share of the need: 30 of 120 fills a quarter. A need of 0 gives an empty
    // bar instead of a division by zero.
    if (host::Image* bar = menu->ExpSlider.Get())
        bar->SetFillAmount(needExp > 0 ? static_cast<float>(curExp) / static_cast<float>(needExp) : 0.0f);
    if (host::Text* coin = menu->Lab_Coin.Get()) coin->text = std::to_string(HoleDataMgr::UserData.CurCoin);
}

void UiMenuMediator::SetDuanweiAndXing(host::Transform* container, int level) {
    // The same badge as over the holes.
    BasePlayerInfo::SetDuanweiAndXing(container, level);
}

// Type 1 steps to the next lower owned skin id, any other type to the next higher, and both wrap
// around. With 2, 5 and 9 owned, type 1 goes from 5 to 2 and from 2 to 9.
void UiMenuMediator::SkinSwitch(int type) {
    UiMenuPanel* menu = menu_.Get();
    if (menu) SetActive(menu->Btn_skinAds.Get(), false);
    UserData& data = HoleDataMgr::UserData;
    std::vector<int> owned;
    for (const UserSkin& skin : data.SkinList) owned.push_back(skin.SkinId);
    if (owned.empty()) return;
    // The binary searches below need sorted ids.
    std::sort(owned.begin(), owned.end());
    const int cur = data.CurSkin;
    int next = 0;
    if (type == 1) {
        // Finds the first id not below the current one, so the entry before it is the nearest
        // smaller. The current id need not be owned: from 7, with 5 and 9 owned, this gives 5.
        auto below = std::lower_bound(owned.begin(), owned.end(), cur);
        next = below == owned.begin() ? owned.back() : *(below - 1);
    } else {
        auto above = std::upper_bound(owned.begin(), owned.end(), cur);
        next = above == owned.end() ? owned.front() : *above;
    }
    // Stored before InitHoleSkin, which reads it back when given -1.
    data.CurSkin = next;
    CommonData::IsTryUsingSkin = false;
    InitHoleSkin(-1);
}

// Replaces the preview hole; -1 stands for the skin stored as current. The old preview goes first,
// so after a failure there is none and both references are empty.
void UiMenuMediator::InitHoleSkin(int skinId) {
    if (host::GameObject* old = preview_.Get()) host::DestroyImmediate(old);
    preview_ = nullptr;
    Skin = nullptr;
    const int id = skinId == -1 ? HoleDataMgr::UserData.CurSkin : skinId;
    const CsvTable::Row* row = ConfigMgr::SkinConfig.Find(std::to_string(id));
    // The prefab name is at index 6, so 7 fields are needed.
    if (!row || row->size() < 7) {
        Log::Warning("load hole error...", id);
        return;
    }
    SceneMgr* scene = SceneMgr::Instance();
    host::GameObject* canvas = scene ? scene->SceneCanvas.Get() : nullptr;
    auto prefab = host::Resources::LoadPrefab("Prefabs/Hole/" + (*row)[6]);
    host::GameObject* hole = prefab && canvas ? host::Instantiate(prefab, canvas->transform()) : nullptr;
    if (!hole) {
        Log::Warning("load hole error...", id, " (Prefabs/Hole/", (*row)[6], ")");
        return;
    }
    preview_ = hole;
    host::Ref<UiMenuMediator> self(this);
    HoleSkin* skin = hole->AddComponent<HoleSkin>();
    // Adding a component can run its start-up code at once, so both this object and the hole are
    // checked again before they are used.
    if (!self || !preview_) return;
    Skin = skin;
    // Placed in world space at the ground point of the current map, although its parent is the
    // scene's canvas.
    hole->transform()->SetPosition(GroundPoint(HoleDataMgr::UserData.CurMapId));
    hole->transform()->SetLocalScale({kPreviewScale, kPreviewScale, kPreviewScale});
    if (host::Transform* trigger = hole->transform()->Find("ColliderTrigger"))
        trigger->gameObject()->SetActive(false);
    hole->SetActive(true);
    if (skin) skin->Change(id);
}

// Only switches the preview off; the object stays until InitHoleSkin or OnDestroy removes it.
void UiMenuMediator::HidePreview() {
    if (host::GameObject* preview = preview_.Get()) preview->SetActive(false);
}

void UiMenuMediator::ResetScene() {
    if (SceneMgr* scene = SceneMgr::Instance()) scene->ResetScene();
}

void UiMenuMediator::CameraGreyOff() {
    SceneMgr* scene = SceneMgr::Existing();
    if (FollowCamera* camera = scene ? scene->FollowCamera.Get() : nullptr) camera->ActiveGrey(false);
}

void UiMenuMediator::CameraDefault() {
    SceneMgr* scene = SceneMgr::Existing();
    if (FollowCamera* camera = scene ? scene->FollowCamera.Get() : nullptr) camera->DefaultSetting();
}

// Books the coins at once; the tip, the flight and the rolling number only show the gain, so
// cutting them short loses no coins.
void UiMenuMediator::CoinFlyEffect(int n) {
    UserData& data = HoleDataMgr::UserData;
    const int before = data.CurCoin;
    data.CurCoin = AddCount(before, n);
    const int after = data.CurCoin;
    flyMirrored_ = host::Random::Range(0, 2) == 0;
    // Both totals are captured by value, so the number rolls between them even if the coins change
    // again before it runs. The reference is weak because the tip may outlive the menu.
    auto fly = [self = host::Ref<UiMenuMediator>(this), before, after, n] {
        if (UiMenuMediator* mediator = self.Get()) mediator->Fly(before, after, n);
    };
    UiPanel* tips = PanelRoot::TipsPanel();
    auto* tip = tips
                    ? tips->NewChildPanel<UiTipsCoinPanel>(UiTipsCoinPanel::kResPath, LoadType::Resources, {})
                    : nullptr;
    // With a tip the flight is handed over to it as a callback; without one it starts straight
    // away.
    if (!tip) {
        fly();
        return;
    }
    tip->Init(fmt::format("+{}", n), false, fly);
}

void UiMenuMediator::Fly(int from, int to, int n) {
    UiMenuPanel* menu = menu_.Get();
    host::Text* coin = menu ? menu->Lab_Coin.Get() : nullptr;
    host::Transform* icon = menu ? menu->Tr_FlyCoinIcon.Get() : nullptr;
    // Runs when the icon arrives, or at once without an icon. The division is in whole numbers,
    // one second for each full 20 coins, so 50 coins roll for 2 seconds.
    auto land = [coin = host::Ref<host::Text>(coin), from, to, n] {
        if (host::Text* label = coin.Get())
            AnimMgr::ChangeRollNum(label, static_cast<float>(from), static_cast<float>(to),
                                   static_cast<float>(n / 20));
    };
    if (!icon) {
        land();
        return;
    }
    // A curve from the start point through the middle point to the icon's home (its parent's
    // origin); the middle point may be mirrored so that flights differ.
    host::Transform* parent = icon->parent();
    host::Transform* start = parent ? parent->Find("FlyPos1") : nullptr;
    host::Transform* middle = parent ? parent->Find("FlyPos2") : nullptr;
    // Remembered so that the icon can be put back after the flight.
    const host::Vector3 home = icon->localPosition();
    const host::Vector3 p1 = start ? start->localPosition() : host::Vector3{0, -600, 0};
    host::Vector3 p2 = middle ? middle->localPosition() : host::Vector3{200, -300, 0};
    if (flyMirrored_) p2.x = -p2.x;
    const host::Vector3 p3 = home;
    icon->gameObject()->SetActive(true);
    icon->SetLocalPosition(p1);
    host::Ref<host::Transform> iconRef(icon);
    host::Tween::Value(icon, 0.0f, 1.0f, kFlyTime,
                       [iconRef, p1, p2, p3](float t) {
                           if (host::Transform* tr = iconRef.Get()) {
                               const float u = 1 - t;
                               // Quadratic Bezier curve: t = 0 gives p1 and t = 1 gives p3, while
                               // p2 only pulls the path towards itself. With the fallback points
                               // and a home at the origin, t = 0.5 gives (100, -300, 0).
                               tr->SetLocalPosition(p1 * (u * u) + p2 * (2 * u * t) + p3 * (t * t));
                           }
                       })
        .SetEase(host::Ease::Linear)
        .OnComplete([iconRef, home, land] {
            // The number starts to roll first; then the icon is hidden and set to its home, where
            // the next flight reads its end point.
            land();
            if (host::Transform* tr = iconRef.Get()) {
                tr->gameObject()->SetActive(false);
                tr->SetLocalPosition(home);
            }
        });
}

}  // namespace Gulpan
