/*
 * Opens, caches and closes panels that sit below other panels. NewChildPanel builds the object
 * under this panel and files it in _panelHelper by name, so opening it again returns the same
 * panel; NewPanel does this in the parent and so opens a sibling. Close hides the panel and
 * removes it after a delay unless it is active again by then. The removal goes through the parent,
 * because the parent's list holds the entry.
 */
#include "framework/ui/UiPanel.h"

#include "framework/core/EventControl.h"
#include "framework/core/Log.h"
#include "framework/core/ObjectExtend.h"
#include "framework/core/Timer.h"
#include "framework/resources/SResources.h"
#include "framework/ui/UiManager.h"
#include "host/content/Prefab.h"
#include "host/core/RectTransform.h"
#include "host/ui/Canvas.h"

namespace NembraEngine {

void UiPanel::Awake() {
    UiComponent::Awake();
    // NewChildPanel sets GArgs just before it creates the object; the copy keeps this panel's
    // arguments when a later opening overwrites them.
    args_ = GArgs;
    _panelHelper.clear();
    host::Transform* parent = transform()->parent();
    // Only the direct parent object is asked, so a panel placed under a plain object gets none.
    parentPanel_ = parent ? parent->gameObject()->GetComponent<UiPanel>() : nullptr;
    // A canvas places its own rect (the panel root sits on the UI canvas).
    auto* rect = host::RectTransform::Of(gameObject());
    if (rect && !gameObject()->GetComponent<host::Canvas>()) rect->SetSizeDelta(UiManager::FixedSize);
}

void UiPanel::OnDestroy() {
    // Drops every pending close of this name, also those of other panels so named.
    TimerManager::CancleInvoke(name());
}

// "ui/shop/ShopPanel" gives "ShopPanel", and a path without a slash is its own name. Paths that
// differ only in their folders share one name and so one cache entry.
std::string UiPanel::GetPanelNameByResPath(const std::string& resPath) {
    const auto slash = resPath.rfind('/');
    return slash == std::string::npos ? resPath : resPath.substr(slash + 1);
}

UiPanel* UiPanel::CachedPanel(const std::string& name) {
    for (auto it = _panelHelper.begin(); it != _panelHelper.end(); ++it) {
        if (it->first != name) continue;
        UiPanel* panel = it->second.Get();
        if (panel && !panel->IsDestroying()) return panel;
        // Destroyed from outside: the entry is stale, the next open builds anew.
        _panelHelper.erase(it);
        // The erase has made the iterator invalid, so the loop must not go on.
        return nullptr;
    }
    return nullptr;
}

host::GameObject* UiPanel::CreatePanelObject(const std::string& resPath, LoadType type, bool announce) {
    host::GameObject* object = nullptr;
    // A slash means a prefab to load; if that fails, an empty object of the same name takes its
    // place. A bare name loads nothing and gets a new object with a rect.
    if (resPath.find('/') != std::string::npos) {
        if (auto prefab = SResources::Load<host::Prefab>(resPath, type)) {
            object = host::Instantiate(*prefab, transform());
            // The name has to match the key used by Store, because Destroy asks the parent to
            // remove the entry by name().
            if (object) object->SetName(AssetNameOf(prefab));
        }
        if (!object) object = host::GameObject::Create(GetPanelNameByResPath(resPath), transform());
    } else {
        object = host::GameObject::CreateWithRect(resPath, transform());
    }
    if (!object) return nullptr;
    ObjectExtend::SetDefaultTransform(object);
    if (announce) {
        host::Ref<host::GameObject> alive(object);
        EventControl::Dispatch(this, "AddLuaComponent", object);
        // A receiver of the event may have destroyed the object, and the ref shows it.
        if (!alive) return nullptr;
    }
    return object;
}

void UiPanel::Store(const std::string& name, UiPanel* panel, const std::string& resPath) {
    _panelHelper.emplace_back(name, host::Ref<UiPanel>(panel));
    panel->_resPath = resPath;
}

UiPanel* UiPanel::NewChildPanel(const std::string& resPath, const ArgList& args) {
    GArgs = args;
    const std::string name = GetPanelNameByResPath(resPath);
    // A cached panel comes back as it is, perhaps hidden, and keeps the arguments from its first
    // opening.
    if (UiPanel* cached = CachedPanel(name)) return cached;
    host::Ref<UiPanel> self(this);
    host::GameObject* object = CreatePanelObject(resPath, LoadType::AssetBundle, true);
    if (!object || !self) return nullptr;
    host::Ref<host::GameObject> alive(object);
    // The prefab or a receiver of the event may already have put a panel on the object; a plain
    // UiPanel is added only when there is none.
    UiPanel* panel = object->GetComponent<UiPanel>();
    if (!panel) panel = object->AddComponent<UiPanel>();
    if (!alive || !self || !panel) return nullptr;
    Store(name, panel, resPath);
    return panel;
}

UiPanel* UiPanel::NewPanel(const std::string& resPath, const ArgList& args) {
    const std::string name = GetPanelNameByResPath(resPath);
    UiPanel* parent = ParentPanel();
    if (!parent) return nullptr;
    // A hit here returns before NewChildPanel runs, so GArgs stays unchanged.
    if (UiPanel* cached = parent->CachedPanel(name)) return cached;
    return parent->NewChildPanel(resPath, args);
}

void UiPanel::Show() {
    gameObject()->SetActive(true);
}

void UiPanel::Hide() {
    gameObject()->SetActive(false);
}

void UiPanel::Close(bool assetBundle) {
    host::Ref<UiPanel> self(this);
    // Hiding comes first because DelayedClose goes by whether the object is active. It may also
    // run code that destroys the panel, hence the check before the timer is set.
    Hide();
    if (!self) return;
    // The timer group is the panel's name, the same one that OnDestroy cancels.
    TimerManager::Invoke(name(), _delayCloseTime, this, [self, assetBundle] {
        if (UiPanel* panel = self.Get()) panel->DelayedClose(assetBundle);
    });
}

void UiPanel::DelayedClose(bool assetBundle) {
    // Shown again meanwhile: it stays.
    if (gameObject()->activeInHierarchy()) return;
    Destroy(assetBundle);
}

void UiPanel::CloseImmediate(bool assetBundle) {
    host::Ref<UiPanel> self(this);
    Hide();
    if (self) Destroy(assetBundle);
}

void UiPanel::Destroy(bool assetBundle) {
    UiPanel* parent = ParentPanel();
    // Without a parent the object is not destroyed and its bundle is not unloaded; after a close
    // it stays hidden.
    if (!parent) {
        Log::Error("UiPanel ", name(), ": no parent panel to remove it from; it stays");
        return;
    }
    // Copied before the removal, since the bundle is unloaded only after the panel's object has
    // been given up for destruction.
    const std::string resPath = _resPath;
    parent->RemovePanel(name());
    host::Destroy(gameObject());
    if (assetBundle) SResources::UnLoadAssetBundle(resPath, true);
}

// Destroys and unlists the first entry with this name; an unknown name changes nothing.
void UiPanel::RemovePanel(const std::string& panelName) {
    for (auto it = _panelHelper.begin(); it != _panelHelper.end(); ++it) {
        if (it->first != panelName) continue;
        if (UiPanel* panel = it->second.Get()) host::Destroy(panel->gameObject());
        _panelHelper.erase(it);
        return;
    }
}

UiPanel* UiPanel::GetChildPanel(const std::string& resName) {
    return CachedPanel(resName);
}

void UiPanel::HideAllChildPanel() {
    // Copied: a hide hook may open or close panels.
    std::vector<host::Ref<UiPanel>> panels;
    for (auto& entry : _panelHelper) panels.push_back(entry.second);
    for (auto& ref : panels) {
        // A panel destroyed by an earlier hide gives null here and is skipped.
        if (UiPanel* panel = ref.Get()) panel->Hide();
    }
}

std::vector<std::pair<std::string, UiPanel*>> UiPanel::CachedPanels() const {
    std::vector<std::pair<std::string, UiPanel*>> out;
    for (auto& entry : _panelHelper) {
        // Dead entries are left out of the result but stay in the list. Unlike CachedPanel, this
        // does not ask whether a panel is being destroyed.
        if (UiPanel* panel = entry.second.Get()) out.emplace_back(entry.first, panel);
    }
    return out;
}

}  // namespace NembraEngine
