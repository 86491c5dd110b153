// A short loading overlay with a spinner: Set(callback) shows it, runs the callback 1.5
// seconds later and hides. Used by the map screens.
#pragma once

#include <functional>

#include "framework/ui/UiPanel.h"
#include "host/core/Ref.h"

namespace Gulpan {

class UiSceneLoadPanel : public NembraEngine::UiPanel {
  public:
    static constexpr const char* kResPath = "UI/UiTips/UiSceneLoadPanel";
    static constexpr float kDelay = 1.5f;
    static constexpr float kTurnSpeed = 90.0f;  // degrees a second

    host::Ref<host::Transform> Tr_jh;

    void Set(std::function<void()> callBack);
    void Show() override;
    void Awake() override;
    void Update() override;

  private:
    void InvokMethod();
    std::function<void()> callBack_;
};

}  // namespace Gulpan
