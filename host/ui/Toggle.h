// On/off widgets: a toggle flips on a click and shows its graphic while on; toggles of one
// group keep at most one on, and exactly one unless the group allows switching all off.
#pragma once

#include <vector>

#include "host/core/Ref.h"
#include "host/ui/Selectable.h"

namespace host {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    Ref<Graphic> graphic;  // shown while on (the check mark)
    // The group it belongs to; content sets it, code calls SetGroup.
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    // Sets without calling the listeners (screens restoring a saved state).
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    void SetGroup(ToggleGroup* newGroup);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    Ref<ToggleGroup> registered_;  // the group it is listed in
};

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off (a toggle turned on calls it).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    // All off, even when switching off is not allowed (a screen resetting its tabs).
    void SetAllTogglesOff(bool notify = true);
    // Without switching off: one on (the first) when none is.
    void EnsureValidState();

    void Start() override;

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace host
