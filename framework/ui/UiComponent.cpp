/*
 * Walks everything below its own object twice in Awake: once to link button clicks to BtnClick,
 * once to fill UIComponents with the controls whose names carry a known prefix. Both walks take a
 * child before its own children and do not visit the component's own object. Children added after
 * Awake are neither wired nor registered.
 */
#include "framework/ui/UiComponent.h"

#include "framework/core/Log.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"

namespace NembraEngine {

// The parameter hides the method of the same name, so this-> is needed to log the component's own
// name as well.
void UiComponent::ReportUnbound(const std::string& name, const char* what) const {
    Log::Warning(this->name(), " ", what, " '", name, "'; it is left out");
}

namespace {

// What a name's prefix registers on that object; none for an unknown prefix or a missing part.
host::Object* ControlOf(host::GameObject* o, const std::string& prefix) {
    // Transforms, objects and widgets all go out as host::Object, so one map can hold them;
    // Control<T> casts them back.
    if (prefix == "Tr") return o->transform();
    if (prefix == "RectTr") return host::RectTransform::Of(o);
    if (prefix == "Obj") return o;
    if (prefix == "Btn") return o->GetComponent<host::Button>();
    if (prefix == "Lab") return o->GetComponent<host::Text>();
    if (prefix == "Img") return o->GetComponent<host::Image>();
    if (prefix == "RawImg") return o->GetComponent<host::RawImage>();
    if (prefix == "Input") return o->GetComponent<host::InputField>();
    if (prefix == "Slider") return o->GetComponent<host::Slider>();
    if (prefix == "ScrlRect") return o->GetComponent<host::ScrollRect>();
    if (prefix == "Scrlbar") return o->GetComponent<host::Scrollbar>();
    if (prefix == "Tgl") return o->GetComponent<host::Toggle>();
    return nullptr;
}

// This list and the tests in ControlOf have to match: a prefix added only there is never looked
// up, and one added only here registers nothing.
bool IsKnownPrefix(const std::string& prefix) {
    static const char* const kPrefixes[] = {"Tr",     "RectTr", "Obj",    "Btn",      "Lab",     "Img",
                                            "RawImg", "Input",  "Slider", "ScrlRect", "Scrlbar", "Tgl"};
    for (const char* p : kPrefixes) {
        if (prefix == p) return true;
    }
    return false;
}

}  // namespace

void UiComponent::Awake() {
    WireButtons(transform());
    RegisterControls(transform());
}

void UiComponent::WireButtons(host::Transform* node) {
    for (int i = 0; i < node->childCount(); ++i) {
        host::Transform* child = node->GetChild(i);
        host::GameObject* o = child->gameObject();
        if (auto* button = o->GetComponent<host::Button>()) {
            // The listener may outlive this component, so it holds refs and checks them at the
            // click.
            button->onClick.AddListener(
                [self = host::Ref<UiComponent>(this), btn = host::Ref<host::GameObject>(o)] {
                    UiComponent* component = self.Get();
                    if (!component || component->IsDestroying()) return;
                    component->BtnClick(btn.Get());
                });
        }
        // The walk does not stop at a nested UiComponent, so a button below two of them reports
        // its clicks to both.
        WireButtons(child);
    }
}

void UiComponent::RegisterControls(host::Transform* node) {
    for (int i = 0; i < node->childCount(); ++i) {
        host::Transform* child = node->GetChild(i);
        host::GameObject* o = child->gameObject();
        const std::string& name = o->name();
        const auto cut = name.find('_');
        if (cut != std::string::npos) {
            // "Lab_Coin_Big" gives the prefix "Lab", while the whole name remains the key. A name
            // such as "_Coin" has an empty prefix and is passed over.
            const std::string prefix = name.substr(0, cut);
            if (IsKnownPrefix(prefix)) {
                // The first control stored under a name keeps it. An earlier object that lacked
                // the widget stored nothing, so a later one of the same name can still register.
                if (UIComponents.count(name)) {
                    Log::Warning("UiComponent name is repeat...", name);
                } else if (host::Object* control = ControlOf(o, prefix)) {
                    UIComponents.emplace(name, host::Ref<host::Object>(control));
                }
            }
        }
        RegisterControls(child);
    }
}

}  // namespace NembraEngine
