/*
 * Switches toggles on and off and keeps those sharing a group in step. A click or submit runs
 * through Set, which applies the group's rule, updates the graphic, has the group turn the others
 * off and only then calls the toggle's own listeners. The group writes isOn_ of the others itself,
 * so Set's check for the last one on does not stop it. OnEnable lists a toggle in its group, and
 * registered_ keeps the one to leave later, even if group has changed since.
 */
#include "host/ui/Toggle.h"

#include <algorithm>

#include "host/core/GameObject.h"

namespace host {

void Toggle::Awake() {
    Selectable::Awake();
    // Set returns early when the value is unchanged, so the starting state reaches the graphic
    // here.
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.Get()) {
        g->RegisterToggle(this);
        registered_ = group;
    }
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = registered_.Get()) g->UnregisterToggle(this);
    registered_ = nullptr;
    Selectable::OnDisable();
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = registered_.Get()) old->UnregisterToggle(this);
    registered_ = nullptr;
    group = Ref<ToggleGroup>(newGroup);
    if (newGroup && isActiveAndEnabled()) {
        newGroup->RegisterToggle(this);
        registered_ = group;
        if (isOn_) newGroup->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = registered_.Get();
    const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    // The last one on in a group that needs one stays on.
    if (grouped && !on && !g->allowSwitchOff) {
        // isOn_ is still true here, so ActiveToggles includes this toggle. With A and B on, A may
        // go off; with A alone the call ends unchanged.
        bool otherOn = false;
        for (Toggle* t : g->ActiveToggles()) otherOn |= t != this;
        if (!otherOn) return;
    }
    isOn_ = on;
    ShowGraphic();
    // Listeners run by NotifyToggleOn may destroy this toggle, so self is tested before
    // onValueChanged is touched.
    Ref<Toggle> self(this);
    if (grouped && on) g->NotifyToggleOn(this, notify);
    if (notify && self) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData& e) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (auto& t : toggles_) {
        if (t == toggle) return;
    }
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t || t == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // Loops over a copy, since a listener may add or remove toggles meanwhile.
    std::vector<Ref<Toggle>> others = toggles_;
    for (auto& ref : others) {
        Toggle* t = ref.Get();
        if (!t || t == toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto& ref : toggles_) {
        if (Toggle* t = ref.Get(); t && t->isOn_) on.push_back(t);
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Lifted so that Set lets the last one go off, then put back.
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> all = toggles_;
    for (auto& ref : all) {
        if (Toggle* t = ref.Get()) t->Set(false, notify);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff) return;
    std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
    // isOn_ starts true, so several can be on at Start; the first listed stays on.
    auto on = ActiveToggles();
    if (on.empty() && !toggles_.empty()) {
        toggles_.front()->SetIsOn(true);
    } else if (on.size() > 1) {
        NotifyToggleOn(on.front());
    }
}

void ToggleGroup::Start() {
    EnsureValidState();
}

}  // namespace host
