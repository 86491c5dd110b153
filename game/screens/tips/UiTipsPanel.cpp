/*
 * Turns the skin and map unlock events into announcements shown one after another. An event's
 * handler appends the id to the buffer of its kind and shows it at once if nothing else is in the
 * way. The panel's callback leads to SkinDone or MapDone, which removes the id and shows the next
 * of the same kind. An id stays in its buffer while it is on screen, and the handlers' size tests
 * count on that.
 */
#include "game/screens/tips/UiTipsPanel.h"

#include <algorithm>

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "game/ads/SDKManager.h"
#include "game/screens/tips/UiSkinUnlockTipsPanel.h"
#include "game/screens/tips/UiUnlockMapPanel.h"

namespace Gulpan {

namespace {

constexpr int kSkinUnlockEvent = 70000;

// Takes out one entry only, so an id queued twice is announced twice. An id that isn't there is
// ignored.
void RemoveFirst(std::vector<int>& buffer, int id) {
    if (auto it = std::find(buffer.begin(), buffer.end(), id); it != buffer.end()) buffer.erase(it);
}

}  // namespace

UiTipsPanel* UiTipsPanel::Open() {
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::TipsPanel();
    if (!layer) {
        NembraEngine::Log::Error("UiTipsPanel: there is no tips layer");
        return nullptr;
    }
    return layer->NewChildPanel<UiTipsPanel>(kName, NembraEngine::LoadType::Resources, {});
}

void UiTipsPanel::Awake() {
    UiPanel::Awake();
    isCanPlay = true;
    // Both panels are built up front and kept hidden until an unlock needs them.
    if (auto* notice =
            NewChildPanel<UiSkinUnlockTipsPanel>(kSkinNoticePath, NembraEngine::LoadType::Resources, {}))
        notice->Hide();
    if (auto* map = NewChildPanel<UiUnlockMapPanel>(kMapPanelPath, NembraEngine::LoadType::Resources, {}))
        map->Hide();
    using NembraEngine::EventControl;
    using NembraEngine::EventHandler;
    EventControl::AddListener(this, "Skin_Unlock", EventHandler::Bind(this, &UiTipsPanel::OnSkinUnlock));
    EventControl::AddListener(this, "Map_Unlock", EventHandler::Bind(this, &UiTipsPanel::OnMapUnlock));
}

void UiTipsPanel::OnDestroy() {
    // The listeners are bound to this object and have to go before it does, or a later event would
    // call into a destroyed manager.
    NembraEngine::EventControl::RemvoeListener(this);
    UiPanel::OnDestroy();
}

void UiTipsPanel::OnSkinUnlock(int skinId) {
    SDKManager::Instance()->EventID(kSkinUnlockEvent);
    unLockSkinBuffer.push_back(skinId);
    // Size 1 means the id just added is alone. If 3 is showing and 7 arrives, the buffer is {3, 7}
    // and 7 waits; SkinDone(3) leaves {7} and shows it.
    if (isCanPlay && unLockSkinBuffer.size() == 1) ShowSkin(skinId);
}

void UiTipsPanel::OnMapUnlock(int mapId) {
    unLockMapBuffer.push_back(mapId);
    if (isCanPlay && unLockMapBuffer.size() == 1) ShowMap(mapId);
}

void UiTipsPanel::ShowSkin(int skinId) {
    isCanPlay = false;
    // Taken again each time: a panel closed and destroyed meanwhile is built anew.
    auto* notice =
        NewChildPanel<UiSkinUnlockTipsPanel>(kSkinNoticePath, NembraEngine::LoadType::Resources, {});
    if (!notice) return;
    // The notice may finish after the manager is gone, so the callback goes through a reference
    // and does nothing in that case.
    notice->ShowSkinUnLockTips(skinId, [self = host::Ref<UiTipsPanel>(this), skinId] {
        if (UiTipsPanel* tips = self.Get()) tips->SkinDone(skinId);
    });
}

void UiTipsPanel::ShowMap(int mapId) {
    isCanPlay = false;
    auto* panel = NewChildPanel<UiUnlockMapPanel>(kMapPanelPath, NembraEngine::LoadType::Resources, {});
    if (!panel) return;
    panel->ShowUnLockMap(mapId, [self = host::Ref<UiTipsPanel>(this), mapId] {
        if (UiTipsPanel* tips = self.Get()) tips->MapDone(mapId);
    });
}

void UiTipsPanel::SkinDone(int skinId) {
    // Free only for a moment if more skins wait, since ShowSkin takes the flag again.
    isCanPlay = true;
    RemoveFirst(unLockSkinBuffer, skinId);
    if (!unLockSkinBuffer.empty()) ShowSkin(unLockSkinBuffer.front());
}

void UiTipsPanel::MapDone(int mapId) {
    isCanPlay = true;
    RemoveFirst(unLockMapBuffer, mapId);
    if (!unLockMapBuffer.empty()) ShowMap(unLockMapBuffer.front());
}

}  // namespace Gulpan
