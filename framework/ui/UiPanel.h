// Panels: a screen's top behaviour. A panel creates child panels from resource paths (or
// empty objects for paths without "/"), caches them by name, shows, hides and closes them (at
// once or 60 seconds later unless shown again) and holds the screen's mediators.
// Relies on SResources for loading, TimerManager for the delayed close, the event bus for the
// bundle-loaded panels' "AddLuaComponent".
#pragma once

#include <any>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "framework/resources/LoadType.h"
#include "framework/ui/UiComponent.h"
#include "host/core/GameObject.h"
#include "host/core/TypeName.h"

namespace NembraEngine {

class UiPanel : public UiComponent {
  public:
    using ArgList = std::vector<std::any>;

    // The arguments of the panel being created right now.
    static inline ArgList GArgs;

    const ArgList& Args() const { return args_; }
    UiPanel* ParentPanel() const { return parentPanel_.Get(); }
    const std::string& ResPath() const { return _resPath; }
    float DelayCloseTime() const { return _delayCloseTime; }

    // A sibling: the same request on the parent panel; none without a parent.
    virtual UiPanel* NewPanel(const std::string& resPath, const ArgList& args);
    // A child loaded from a bundle (or taken from the cache, whatever its class).
    virtual UiPanel* NewChildPanel(const std::string& resPath, const ArgList& args);
    // A child of class T, created or taken from the cache (none when the cached one is another
    // class). Nothing is shown: callers Show() the result.
    template <class T>
    T* NewChildPanel(const std::string& resPath, LoadType type, const ArgList& args) {
        GArgs = args;
        const std::string name = GetPanelNameByResPath(resPath);
        if (UiPanel* cached = CachedPanel(name)) return dynamic_cast<T*>(cached);
        host::GameObject* object = CreatePanelObject(resPath, type);
        if (!object) return nullptr;
        host::Ref<host::GameObject> alive(object);
        T* panel = object->GetComponent<T>();
        if (!panel) panel = object->AddComponent<T>();
        if (!alive || !panel) return nullptr;
        Store(name, panel, resPath);
        return panel;
    }

    virtual void Show();
    virtual void Hide();
    // Hides now; destroys after the delay unless the panel was shown again by then.
    virtual void Close(bool assetBundle);
    virtual void CloseImmediate(bool assetBundle);
    virtual UiPanel* GetChildPanel(const std::string& resName);
    // The cached child under T's class name; throws std::bad_cast when it is another class.
    template <class T>
    T* GetChildPanel() {
        UiPanel* cached = CachedPanel(host::TypeName<T>());
        if (!cached) return nullptr;
        T* typed = dynamic_cast<T*>(cached);
        if (!typed) throw std::bad_cast();
        return typed;
    }
    template <class T>
    T* GetMediator() const {
        return gameObject()->GetComponent<T>();
    }
    virtual void HideAllChildPanel();

    template <class T>
    T* AddMediator() {
        return gameObject()->AddComponent<T>();
    }
    void RemovePanel(const std::string& panelName);
    static std::string GetPanelNameByResPath(const std::string& resPath);

    // The cached children in cache order (for tests and tools).
    std::vector<std::pair<std::string, UiPanel*>> CachedPanels() const;

    void Awake() override;
    void OnDestroy() override;

  protected:
    float _delayCloseTime = 60;

  private:
    UiPanel* CachedPanel(const std::string& name);
    // The placed object for a new child panel: a copy of the resource, an empty object named
    // after the path's last segment when it does not load, or an empty rect for a bare name.
    host::GameObject* CreatePanelObject(const std::string& resPath, LoadType type, bool announce = false);
    void Store(const std::string& name, UiPanel* panel, const std::string& resPath);
    void DelayedClose(bool assetBundle);
    void Destroy(bool assetBundle);

    ArgList args_;
    std::vector<std::pair<std::string, host::Ref<UiPanel>>> _panelHelper;
    host::Ref<UiPanel> parentPanel_;
    std::string _resPath;
};

}  // namespace NembraEngine
