// The UI manager: builds the UI root and the panel layers once, keeps the reference
// resolution and derives the panel size from the screen's shape.
#pragma once

#include "framework/core/SceneSingleton.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiRoot.h"
#include "host/core/Math.h"

namespace NembraEngine {

class UiManager : public SceneSingleton<UiManager> {
  public:
    // The panel size derived from the screen; (0, 0) until SetSize runs.
    static inline host::Vector2 FixedSize{0, 0};

    static host::Vector2 Size() { return size_; }
    static UiPanel* PanelRoot() { return panelRoot_.Get(); }
    NembraEngine::UiRoot* UiRoot() const { return uiRoot_.Get(); }

    // Size (1280, 720) and the canvas's reference resolution with it.
    void Init();
    // The reference resolution, then the panel size and match mode for the screen.
    static void SetSize(host::Vector2 size);

    void Awake() override;

  private:
    static void ScreenAdaptive();
    static void SetCanvasResolution(host::Vector2 size);

    static inline host::Vector2 size_{0, 0};
    static inline host::Ref<UiPanel> panelRoot_;
    host::Ref<NembraEngine::UiRoot> uiRoot_;
};

// Sizes its own rect to the panel size when it starts.
class ScreenAdaptive : public BaseBehaviour {
  public:
    void Start() override;
};

}  // namespace NembraEngine
