/*
 * Builds the three layer panels on Awake and publishes them through static references once all are
 * created.
 */
#include "framework/ui/PanelRoot.h"

namespace NembraEngine {

void PanelRoot::Awake() {
    UiPanel::Awake();
    host::Ref<PanelRoot> self(this);
    UiPanel* win = NewChildPanel<NembraEngine::WinPanel>("Win", LoadType::Resources, {});
    // Guards against this panel being destroyed while a child is created.
    if (!self) return;
    UiPanel* pop = NewChildPanel<NembraEngine::PopPanel>("Pop", LoadType::Resources, {});
    if (!self) return;
    UiPanel* tips = NewChildPanel<NembraEngine::TipsPanel>("Tips", LoadType::Resources, {});
    win_ = win;
    pop_ = pop;
    tips_ = tips;
}

}  // namespace NembraEngine
