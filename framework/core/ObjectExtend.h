// Helpers used throughout the framework and the game: creating and placing scene objects,
// finding children by name, timers on any object, and small computations.
// Templates named by a resource path load through SResources (built-in resources or bundles).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Timer.h"
#include "framework/resources/LoadType.h"
#include "host/content/Prefab.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/TypeName.h"

namespace host {
class BoxCollider;
class Button;
class Image;
class InputField;
class RawImage;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
}  // namespace host

namespace NembraEngine {

class ObjectExtend {
  public:
    // Copies at the scene root keeping the template's name.
    static host::GameObject* Instantiate(const host::Prefab* templateObject);
    static host::GameObject* Instantiate(host::GameObject* templateObject);
    // The same for a prefab loaded from a resource path; none when it does not load.
    static host::GameObject* Instantiate(const std::string& resPath, LoadType type);

    // A copy named exactly like the template, child of o, default placement; none without a template.
    static host::GameObject* CreateLocalChild(host::GameObject* o, const host::Prefab* templateObject);
    static host::GameObject* CreateLocalChild(host::GameObject* o, host::GameObject* templateObject);
    static host::GameObject* CreateLocalEmptyChild(host::GameObject* o, const std::string& name);
    static host::GameObject* CreateLocalEmptyRectTransform(host::GameObject* o, const std::string& name);
    // A copy of the prefab at childPath; if it does not load, an empty child named after the
    // path's last segment, never none (with a parent or at the root).
    static host::GameObject* CreateLocalChildByLoad(host::GameObject* o, const std::string& childPath,
                                                    LoadType type);
    static host::GameObject* CreateLocalChildByLoad(host::GameObject* o, const std::string& childPath) {
        return CreateLocalChildByLoad(o, childPath, LoadType::AssetBundle);
    }

    // An empty child named like the class T carrying a new T.
    template <class T>
    static T* AddChildComponent(host::GameObject* o) {
        host::GameObject* child = CreateLocalEmptyChild(o, host::TypeName<T>());
        return child ? child->AddComponent<T>() : nullptr;
    }

    // Rect transforms: anchored position and size delta 0; others: local position 0 and no
    // rotation; both: local scale 1.
    static void SetDefaultTransform(host::GameObject* obj);
    // Last sibling: drawn on top.
    static void SetOverIndex(host::GameObject* o);
    static void ClearAllChild(host::GameObject* o);
    static void HideAllChild(host::GameObject* o);
    static void HideAllChild(host::Transform* tr);
    static void ResetFont(host::GameObject*) {}

    // resName as a path below transform first, then depth first through the children.
    static host::Transform* GetChildByName(host::Transform* transform, std::string_view resName);
    static host::GameObject* GetChildByName(host::GameObject* obj, std::string_view resName);

    // GetChildByName, then that child's component of the kind; none when either is missing.
    static host::Text* GetTextByName(host::GameObject* obj, std::string_view resName);
    static host::Text* GetTextByName(host::Transform* tr, std::string_view resName);
    static host::Image* GetImageByName(host::GameObject* obj, std::string_view resName);
    static host::Image* GetImageByName(host::Transform* tr, std::string_view resName);
    static host::RawImage* GetRawImageByName(host::GameObject* obj, std::string_view resName);
    static host::RawImage* GetRawImageByName(host::Transform* tr, std::string_view resName);
    static host::Button* GetButtonByName(host::GameObject* obj, std::string_view resName);
    static host::Button* GetButtonByName(host::Transform* tr, std::string_view resName);
    static host::Toggle* GetToggleByName(host::GameObject* obj, std::string_view resName);
    static host::Toggle* GetToggleByName(host::Transform* tr, std::string_view resName);
    static host::Slider* GetSliderByName(host::GameObject* obj, std::string_view resName);
    static host::Slider* GetSliderByName(host::Transform* tr, std::string_view resName);
    static host::Scrollbar* GetScrollbarByName(host::GameObject* obj, std::string_view resName);
    static host::Scrollbar* GetScrollbarByName(host::Transform* tr, std::string_view resName);
    static host::InputField* GetInputFieldByName(host::GameObject* obj, std::string_view resName);
    static host::InputField* GetInputFieldByName(host::Transform* tr, std::string_view resName);
    static host::ScrollRect* GetScrollRectByName(host::GameObject* obj, std::string_view resName);
    static host::ScrollRect* GetScrollRectByName(host::Transform* tr, std::string_view resName);
    static host::BoxCollider* GetBoxColliderByName(host::Transform* tr, std::string_view resName);
    // The component on that very object.
    static host::BoxCollider* GetBoxCollider(host::Transform* tr);
    static host::RectTransform* GetRectTransform(host::GameObject* obj);
    static host::RectTransform* GetRectTransform(host::Transform* tr);

    static bool IsExistComponent(host::GameObject* obj, std::string_view typeName);
    static bool IsExistComponent(host::Transform* tr, std::string_view typeName);
    template <class T>
    static bool IsExistComponent(host::GameObject* obj) {
        return obj && obj->GetComponent<T>() != nullptr;
    }

    // Every button in o's subtree (o first, then depth first, each child before its own
    // subtree) calls action with its own object when clicked. Returns the wired objects in
    // the order they were visited.
    static std::vector<host::GameObject*> SetBtnOnClickListener(
        host::GameObject* o, std::function<void(host::GameObject*)> action);
    // Pointer callbacks through o's EventTriggerListener; each replaces the previous one.
    static void OnClick(host::GameObject* o, std::function<void(host::GameObject*)> action);
    static void OnDown(host::GameObject* o, std::function<void(host::GameObject*)> action);
    static void OnUp(host::GameObject* o, std::function<void(host::GameObject*)> action);
    static void OnEnter(host::GameObject* o, std::function<void(host::GameObject*)> action);
    static void OnExit(host::GameObject* o, std::function<void(host::GameObject*)> action);
    // The action receives the pointer's movement since the last drag event.
    static void OnDrag(host::GameObject* o, std::function<void(host::Vector2)> action);

    // Width the label's text needs on one line with its own settings.
    static float GetPreferredWidth(const host::Text* lab);

    // Timers attached to any object (each call attaches a new STimer and returns it).
    static STimer* StartTimer(host::GameObject* o, float endTime, std::function<void(float)> callBack);
    static STimer* StartTimer(host::GameObject* o, float endTime, float jiangeTime,
                              std::function<void(float)> callBack);
    static STimer* InvokeRepeating(host::GameObject* o, float delayTime, float jiangeTime,
                                   std::function<void()> callBack);
    static STimer* Invoke(host::GameObject* o, float delayTime, std::function<void()> callBack);

    // Heading of v in the horizontal plane, degrees in [0, 360).
    static float Angle360(const host::Vector3& v);
    // "FF8000" -> orange; alpha 1.
    static host::Color ConvertToColor(std::string_view colorString);
};

}  // namespace NembraEngine
