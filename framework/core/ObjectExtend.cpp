#include "framework/core/ObjectExtend.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace NembraEngine {

host::GameObject* ObjectExtend::Instantiate(const host::Prefab* templateObject) {
    return templateObject ? host::Instantiate(*templateObject) : nullptr;
}

host::GameObject* ObjectExtend::Instantiate(host::GameObject* templateObject) {
    return templateObject ? host::Instantiate(templateObject) : nullptr;
}

host::GameObject* ObjectExtend::CreateLocalChild(host::GameObject* o, const host::Prefab* templateObject) {
    if (!templateObject) return nullptr;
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
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(host::Quaternion(1, 0, 0, 0));
    t->SetLocalScale({1, 1, 1});
}

void ObjectExtend::SetOverIndex(host::GameObject* o) {
    if (o) o->transform()->SetAsLastSibling();
}

void ObjectExtend::ClearAllChild(host::GameObject* o) {
    if (!o) return;
    host::Transform* t = o->transform();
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
    for (int i = 0; i < tr->childCount(); ++i) tr->GetChild(i)->gameObject()->SetActive(false);
}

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

bool ObjectExtend::IsExistComponent(host::GameObject* obj, std::string_view typeName) {
    return obj && obj->GetComponent(typeName) != nullptr;
}

bool ObjectExtend::IsExistComponent(host::Transform* tr, std::string_view typeName) {
    return tr && IsExistComponent(tr->gameObject(), typeName);
}

STimer* ObjectExtend::StartTimer(host::GameObject* o, float endTime, std::function<void(float)> callBack) {
    if (!o) return nullptr;
    STimer* timer = o->AddComponent<STimer>();
    if (!timer) return nullptr;
    // The first call comes at once and may destroy the object.
    host::Ref<STimer> alive(timer);
    timer->StartTimer(endTime, std::move(callBack));
    return alive.Get();
}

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
    float angle = std::atan2(v.x, v.z) * 57.29578f;
    return angle < 0 ? angle + 360.0f : angle;
}

host::Color ObjectExtend::ConvertToColor(std::string_view colorString) {
    // Parsed as one hexadecimal number; text that is not hex reads as black, with a log line.
    std::string text(colorString);
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    if (text.empty() || (end && *end != '\0')) {
        Log::Error("ConvertToColor: '", text, "' is not a hexadecimal colour");
        value = 0;
    }
    auto channel = [&](int shift) { return static_cast<float>((value >> shift) & 0xFF) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

}  // namespace NembraEngine
