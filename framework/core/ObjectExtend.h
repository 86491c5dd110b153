// Helpers used throughout the framework and the game: creating and placing scene objects,
// finding children by name, timers on any object, and small computations.
// Members that need the UI toolkit, bundles or physics arrive with those systems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/Timer.h"
#include "host/content/Prefab.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/TypeName.h"

namespace NembraEngine {

class ObjectExtend {
  public:
    // Copies at the scene root keeping the template's name.
    static host::GameObject* Instantiate(const host::Prefab* templateObject);
    static host::GameObject* Instantiate(host::GameObject* templateObject);

    // A copy named exactly like the template, child of o, default placement; none without a template.
    static host::GameObject* CreateLocalChild(host::GameObject* o, const host::Prefab* templateObject);
    static host::GameObject* CreateLocalChild(host::GameObject* o, host::GameObject* templateObject);
    static host::GameObject* CreateLocalEmptyChild(host::GameObject* o, const std::string& name);

    // An empty child named like the class T carrying a new T.
    template <class T>
    static T* AddChildComponent(host::GameObject* o) {
        host::GameObject* child = CreateLocalEmptyChild(o, host::TypeName<T>());
        return child ? child->AddComponent<T>() : nullptr;
    }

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

    static bool IsExistComponent(host::GameObject* obj, std::string_view typeName);
    static bool IsExistComponent(host::Transform* tr, std::string_view typeName);
    template <class T>
    static bool IsExistComponent(host::GameObject* obj) {
        return obj && obj->GetComponent<T>() != nullptr;
    }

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
