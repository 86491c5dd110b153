// Tab buttons: a click gives every tab of the same group its normal picture and this one its
// highlighted picture. The group list is shared by all tabs.
#pragma once

#include <string>
#include <vector>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Ref.h"
#include "host/ui/Selectable.h"

namespace NembraEngine {

class STabButton : public BaseBehaviour {
  public:
    host::Ref<host::Button> Btn;
    std::string NormalSprite, HighSprite;
    int GroupId = 0;

    void Awake() override;
    void OnClick();
};

class STabButtonGroup {
  public:
    static inline std::vector<host::Ref<STabButton>> _tabButtonBuffer;

    static void AddTabButton(STabButton* btn);
    // Every listed tab of the group that still exists shows its normal picture.
    static void SetGroupToNormal(int groupId);
    static void Clear() { _tabButtonBuffer.clear(); }
};

}  // namespace NembraEngine
