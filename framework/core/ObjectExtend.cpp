/*
 * Implements the scene helpers as static functions that keep no state of their own. Creation
 * helpers copy or make an object under an optional parent, then reset its placement. The typed
 * finders all go through one recursive name search followed by a component lookup. Pointer
 * callbacks are stored in the object's EventTriggerListener, while timers are new STimer
 * components on the object. Most helpers accept a null object and answer with null, false, zero or
 * no action, so calls can be chained without checks in between.
 */
#include "framework/core/ObjectExtend.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/EventTriggerListener.h"
#include "framework/core/Log.h"
#include "framework/resources/SResources.h"
#include "host/core/RectTransform.h"
#include "host/physics/Collider.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

namespace NembraEngine {

host::GameObject* ObjectExtend::Instantiate(const host::Prefab* templateObject) {
    return templateObject ? host::Instantiate(*templateObject) : nullptr;
}

host::GameObject* ObjectExtend::Instantiate(host::GameObject* templateObject) {
    return templateObject ? host::Instantiate(templateObject) : nullptr;
}

// The loaded prefab is held in a local until the copy has been made; a failed load gives null.
host::GameObject* ObjectExtend::Instantiate(const std::string& resPath, LoadType type) {
    auto prefab = SResources::Load<host::Prefab>(resPath, type);
    return prefab ? host::Instantiate(*prefab) : nullptr;
}

// Falls through to the empty child in two cases: the prefab did not load, or it loaded but copying
// it gave nothing. Callers therefore can't tell from the pointer alone whether they got the real
// content.
host::GameObject* ObjectExtend::CreateLocalChildByLoad(host::GameObject* o, const std::string& childPath,
                                                       LoadType type) {
    auto prefab = SResources::Load<host::Prefab>(childPath, type);
    if (prefab) {
        if (host::GameObject* child = CreateLocalChild(o, prefab.get())) return child;
    }
    // For "ui/Shop" the last slash is at index 2, so the name is substr(3), "Shop". A path without
    // a slash is used whole, and one that ends in a slash gives an empty name.
    const auto slash = childPath.rfind('/');
    return CreateLocalEmptyChild(o, slash == std::string::npos ? childPath : childPath.substr(slash + 1));
}

// A null o is not an error here or in the other creation helpers: it is passed on as a null
// parent. The child gets a rect transform from the start, so SetDefaultTransform takes its rect
// branch.
host::GameObject* ObjectExtend::CreateLocalEmptyRectTransform(host::GameObject* o, const std::string& name) {
    host::GameObject* child = host::GameObject::CreateWithRect(name, o ? o->transform() : nullptr);
    if (child) SetDefaultTransform(child);
    return child;
}

host::GameObject* ObjectExtend::CreateLocalChild(host::GameObject* o, const host::Prefab* templateObject) {
    if (!templateObject) return nullptr;
    // The parent is given at creation and the placement reset afterwards, because the values that
    // SetDefaultTransform writes are relative to the parent. Whatever placement the template
    // carried is overwritten.
    host::GameObject* child = host::Instantiate(*templateObject, o ? o->transform() : nullptr);
    if (child) SetDefaultTransform(child);
    return child;
}

host::GameObject* ObjectExtend::CreateLocalChild(host::GameObject* o, host::GameObject* templateObject) {
    if (!templateObject) return nullptr;
    host::GameObject* child = host::Instantiate(templateObject, o ? o->transform() : nullptr);
    if (child) SetDefaultTransform(child);
    return child;
}

host::GameObject* ObjectExtend::CreateLocalEmptyChild(host::GameObject* o, const std::string& name) {
    host::GameObject* child = host::GameObject::Create(name, o ? o->transform() : nullptr);
    if (child) SetDefaultTransform(child);
    return child;
}

void ObjectExtend::SetDefaultTransform(host::GameObject* obj) {
    if (!obj) return;
    host::Transform* t = obj->transform();
    // The kind of transform is found at run time. A rect transform has only its anchored position,
    // size delta and scale reset; its rotation stays as the template had it.
    if (auto* rect = dynamic_cast<host::RectTransform*>(t)) {
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({0, 0});
    } else {
        t->SetLocalPosition({0, 0, 0});
        // The quaternion's scalar part comes first, so this is the identity rotation.
        t->SetLocalRotation(host::Quaternion(1, 0, 0, 0));
    }
    t->SetLocalScale({1, 1, 1});
}

void ObjectExtend::SetOverIndex(host::GameObject* o) {
    if (o) o->transform()->SetAsLastSibling();
}

void ObjectExtend::ClearAllChild(host::GameObject* o) {
    if (!o) return;
    host::Transform* t = o->transform();
    // Walks upward by index, which reaches every child only as long as Destroy leaves the child in
    // its parent's list while the loop runs. Each child is deactivated first, so it is already
    // inactive whenever the destruction takes effect.
    for (int i = 0; i < t->childCount(); ++i) {
        host::GameObject* child = t->GetChild(i)->gameObject();
        child->SetActive(false);
        host::Destroy(child);
    }
}

void ObjectExtend::HideAllChild(host::GameObject* o) {
    if (o) HideAllChild(o->transform());
}

void ObjectExtend::HideAllChild(host::Transform* tr) {
    if (!tr) return;
    // Only direct children are switched off. Deeper objects keep their own active setting and come
    // back with their parent when it is activated again.
    for (int i = 0; i < tr->childCount(); ++i) tr->GetChild(i)->gameObject()->SetActive(false);
}

// Because Find is tried before the descent at every level, a direct match wins over a deeper one.
// With children A, which holds an "Icon", and a second child "Icon", the result is the direct
// "Icon" although A comes first. Below that, the first child's whole subtree is searched before
// the next child. The starting transform itself is not a candidate, and an empty name finds
// nothing.
host::Transform* ObjectExtend::GetChildByName(host::Transform* transform, std::string_view resName) {
    if (!transform || resName.empty()) return nullptr;
    if (host::Transform* direct = transform->Find(resName)) return direct;
    for (int i = 0; i < transform->childCount(); ++i) {
        if (host::Transform* found = GetChildByName(transform->GetChild(i), resName)) return found;
    }
    return nullptr;
}

host::GameObject* ObjectExtend::GetChildByName(host::GameObject* obj, std::string_view resName) {
    host::Transform* found = obj ? GetChildByName(obj->transform(), resName) : nullptr;
    return found ? found->gameObject() : nullptr;
}

namespace {
template <class T>
T* ComponentOfChild(host::Transform* tr, std::string_view resName) {
    // Only the first object found by name is examined. If it lacks the component the result is
    // null, even when another object of that name further on has one, so names should be unique
    // within the searched subtree.
    host::Transform* child = ObjectExtend::GetChildByName(tr, resName);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

// The object form only guards against null before reading the transform; the transform form does
// the search. The pairs below are built the same way.
host::Text* ObjectExtend::GetTextByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetTextByName(obj->transform(), resName) : nullptr;
}
host::Text* ObjectExtend::GetTextByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Text>(tr, resName);
}
host::Image* ObjectExtend::GetImageByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetImageByName(obj->transform(), resName) : nullptr;
}
host::Image* ObjectExtend::GetImageByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Image>(tr, resName);
}
host::RawImage* ObjectExtend::GetRawImageByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetRawImageByName(obj->transform(), resName) : nullptr;
}
host::RawImage* ObjectExtend::GetRawImageByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::RawImage>(tr, resName);
}
host::Button* ObjectExtend::GetButtonByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetButtonByName(obj->transform(), resName) : nullptr;
}
host::Button* ObjectExtend::GetButtonByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Button>(tr, resName);
}
host::Toggle* ObjectExtend::GetToggleByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetToggleByName(obj->transform(), resName) : nullptr;
}
host::Toggle* ObjectExtend::GetToggleByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Toggle>(tr, resName);
}
host::Slider* ObjectExtend::GetSliderByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetSliderByName(obj->transform(), resName) : nullptr;
}
host::Slider* ObjectExtend::GetSliderByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Slider>(tr, resName);
}
host::Scrollbar* ObjectExtend::GetScrollbarByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetScrollbarByName(obj->transform(), resName) : nullptr;
}
host::Scrollbar* ObjectExtend::GetScrollbarByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::Scrollbar>(tr, resName);
}
host::InputField* ObjectExtend::GetInputFieldByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetInputFieldByName(obj->transform(), resName) : nullptr;
}
host::InputField* ObjectExtend::GetInputFieldByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::InputField>(tr, resName);
}
host::ScrollRect* ObjectExtend::GetScrollRectByName(host::GameObject* obj, std::string_view resName) {
    return obj ? GetScrollRectByName(obj->transform(), resName) : nullptr;
}
host::ScrollRect* ObjectExtend::GetScrollRectByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::ScrollRect>(tr, resName);
}
host::BoxCollider* ObjectExtend::GetBoxColliderByName(host::Transform* tr, std::string_view resName) {
    return ComponentOfChild<host::BoxCollider>(tr, resName);
}
// Looks at the given object alone, without any search by name.
host::BoxCollider* ObjectExtend::GetBoxCollider(host::Transform* tr) {
    return tr ? tr->gameObject()->GetComponent<host::BoxCollider>() : nullptr;
}
host::RectTransform* ObjectExtend::GetRectTransform(host::GameObject* obj) {
    return obj ? GetRectTransform(obj->transform()) : nullptr;
}
host::RectTransform* ObjectExtend::GetRectTransform(host::Transform* tr) {
    // A dynamic_cast of a null pointer gives null, so no separate check is needed; a plain
    // transform gives null too.
    return dynamic_cast<host::RectTransform*>(tr);
}

bool ObjectExtend::IsExistComponent(host::GameObject* obj, std::string_view typeName) {
    return obj && obj->GetComponent(typeName) != nullptr;
}

bool ObjectExtend::IsExistComponent(host::Transform* tr, std::string_view typeName) {
    return tr && IsExistComponent(tr->gameObject(), typeName);
}

namespace {
// Records and wires the object before descending, which produces the parent-first order of the
// returned list. The same vector is passed down through the recursion, so results from all depths
// end up in one list.
void WireButtons(host::GameObject* o, const std::function<void(host::GameObject*)>& action,
                 std::vector<host::GameObject*>& wired) {
    if (auto* button = o->GetComponent<host::Button>()) {
        wired.push_back(o);
        // Each button keeps its own copy of action, so the listener does not depend on the
        // caller's function object staying alive. The object is held through a Ref rather than a
        // raw pointer, and a click after its destruction does nothing.
        button->onClick.AddListener([action, btn = host::Ref<host::GameObject>(o)] {
            if (host::GameObject* target = btn.Get()) action(target);
        });
    }
    host::Transform* t = o->transform();
    for (int i = 0; i < t->childCount(); ++i) WireButtons(t->GetChild(i)->gameObject(), action, wired);
}
}  // namespace

std::vector<host::GameObject*> ObjectExtend::SetBtnOnClickListener(
    host::GameObject* o, std::function<void(host::GameObject*)> action) {
    std::vector<host::GameObject*> wired;
    // Testing action once here means that no button is ever wired to an empty function, which
    // would throw when clicked.
    if (!o || !action) return wired;
    WireButtons(o, action, wired);
    return wired;
}

// An empty action returns before Get, so it neither attaches a listener nor clears a callback set
// earlier. A null o is handled by Get, which then returns null. OnDown, OnUp, OnEnter and OnExit
// behave alike, each with its own callback member.
void ObjectExtend::OnClick(host::GameObject* o, std::function<void(host::GameObject*)> action) {
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) listener->onClick = std::move(action);
}
void ObjectExtend::OnDown(host::GameObject* o, std::function<void(host::GameObject*)> action) {
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) listener->onDown = std::move(action);
}
void ObjectExtend::OnUp(host::GameObject* o, std::function<void(host::GameObject*)> action) {
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) listener->onUp = std::move(action);
}
void ObjectExtend::OnEnter(host::GameObject* o, std::function<void(host::GameObject*)> action) {
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) listener->onEnter = std::move(action);
}
void ObjectExtend::OnExit(host::GameObject* o, std::function<void(host::GameObject*)> action) {
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) listener->onExit = std::move(action);
}
void ObjectExtend::OnDrag(host::GameObject* o, std::function<void(host::Vector2)> action) {
    // This test has to come before the wrapping: the lambda below is never empty itself, so the
    // listener would call it and it would then call an empty action.
    if (!action) return;
    if (auto* listener = EventTriggerListener::Get(o)) {
        // The listener's drag callback also passes the object; the wrapper drops it and hands on
        // the movement only.
        listener->onDrag = [action = std::move(action)](host::GameObject*, host::Vector2 delta) {
            action(delta);
        };
    }
}

float ObjectExtend::GetPreferredWidth(const host::Text* lab) {
    return lab ? lab->preferredWidth() : 0;
}

STimer* ObjectExtend::StartTimer(host::GameObject* o, float endTime, std::function<void(float)> callBack) {
    if (!o) return nullptr;
    STimer* timer = o->AddComponent<STimer>();
    if (!timer) return nullptr;
    // The first call comes at once and may destroy the object.
    host::Ref<STimer> alive(timer);
    timer->StartTimer(endTime, std::move(callBack));
    // Gives null if the timer was destroyed during the start, so a caller must test the result
    // even when o was valid. Returning timer directly could hand out a dangling pointer.
    return alive.Get();
}

// Differs from the form above only in passing jiangeTime on to the timer; the result follows the
// same rule.
STimer* ObjectExtend::StartTimer(host::GameObject* o, float endTime, float jiangeTime,
                                 std::function<void(float)> callBack) {
    if (!o) return nullptr;
    STimer* timer = o->AddComponent<STimer>();
    if (!timer) return nullptr;
    // The first call comes at once and may destroy the object.
    host::Ref<STimer> alive(timer);
    timer->StartTimer(endTime, jiangeTime, std::move(callBack));
    return alive.Get();
}

STimer* ObjectExtend::InvokeRepeating(host::GameObject* o, float delayTime, float jiangeTime,
                                      std::function<void()> callBack) {
    if (!o) return nullptr;
    STimer* timer = o->AddComponent<STimer>();
    timer->InvokeRepeating(delayTime, jiangeTime, std::move(callBack));
    return timer;
}

STimer* ObjectExtend::Invoke(host::GameObject* o, float delayTime, std::function<void()> callBack) {
    if (!o) return nullptr;
    STimer* timer = o->AddComponent<STimer>();
    timer->Invoke(delayTime, std::move(callBack));
    return timer;
}

float ObjectExtend::Angle360(const host::Vector3& v) {
    // With x before z, the angle is measured from the +z axis towards +x, and 57.29578 turns
    // radians into degrees. The height v.y plays no part. For x = 1, z = 0 the result is 90; for x
    // = -1, z = 0 atan2 gives -90, which becomes 270 below. A zero vector gives 0.
    float angle = std::atan2(v.x, v.z) * 57.29578f;
    return angle < 0 ? angle + 360.0f : angle;
}

host::Color ObjectExtend::ConvertToColor(std::string_view colorString) {
    // Parsed as one hexadecimal number; text that is not hex reads as black, with a log line.
    std::string text(colorString);
    char* end = nullptr;
    // strtoul needs terminated text, which a string_view does not promise, hence the copy. It
    // stops at the first character it can't use and stores that position in end.
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // Anything left after the number rejects the whole text: "FF80ZZ" stops at the first Z and
    // reads as black. Empty text needs its own test, because end then points at the terminator
    // just as it does after a full parse. A leading "0x" is accepted in base 16, but a leading '#'
    // is not.
    if (text.empty() || (end && *end != '\0')) {
        Log::Error("ConvertToColor: '", text, "' is not a hexadecimal colour");
        value = 0;
    }
    // For "FF8000", shift 16 gives 255 / 255 = 1, shift 8 gives 128 / 255, about 0.502, and shift
    // 0 gives 0. Digits above the lowest six are masked away, so "80FF8000" yields the same colour
    // with alpha still 1. Short forms are not expanded: "F80" is the number 0x000F80, with red 0,
    // green 15 / 255 and blue 128 / 255.
    auto channel = [&](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

}  // namespace NembraEngine
