// The one UI root the game draws in: the UI camera, the canvas with its scaler and ray caster,
// and the input event system. Each part takes what already exists under the root and makes
// only what is missing. Relies on the host's camera, canvas and event system.
#pragma once

#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/render/Camera.h"
#include "host/ui/Canvas.h"
#include "host/ui/EventSystem.h"

namespace NembraEngine {

class UiRoot;

class UiCamera : public BaseBehaviour {
  public:
    host::Camera* Camera() const { return camera_.Get(); }
    void SetCamera(host::Camera* camera) { camera_ = camera; }

    UiCamera* SetFlag(host::CameraClearFlags flag);
    // The "UI" layer whatever name is passed.
    UiCamera* SetMask(const std::string& layername);
    UiCamera* SetMask(int layer);
    UiCamera* SetDepth(float depth);

    void Awake() override;

  private:
    host::Ref<host::Camera> camera_;
};

class UiCanvas : public BaseBehaviour {
  public:
    host::Canvas* Canvas() const { return canvas_.Get(); }
    host::CanvasScaler* Scaler() const { return scaler_.Get(); }

    // (0, 0) leaves the scaler as it is.
    UiCanvas* SetReferenceResolution(host::Vector2 v);
    UiCanvas* SetRanderCamera(host::Camera* camera);

    void Awake() override;

  private:
    host::Ref<host::Canvas> canvas_;
    host::Ref<host::CanvasScaler> scaler_;
};

class UiEventSystem : public BaseBehaviour {
  public:
    host::InputEventSystem* EventSystem() const { return eventSystem_.Get(); }
    host::StandaloneInputModule* InputModule() const { return inputModule_.Get(); }

    void Awake() override;

  private:
    host::Ref<host::InputEventSystem> eventSystem_;
    host::Ref<host::StandaloneInputModule> inputModule_;
};

class UiRoot : public BaseBehaviour {
  public:
    // The root that is enabled now, or none.
    static UiRoot* uiRoot() { return current_.Get(); }
    // The first active root in the loaded scenes.
    static UiRoot* FirstActive();

    NembraEngine::UiCamera* UiCamera() const { return camera_.Get(); }
    NembraEngine::UiCanvas* UiCanvas() const { return canvas_.Get(); }
    NembraEngine::UiEventSystem* UIEventSystem() const { return eventSystem_.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline host::Ref<UiRoot> current_;
    host::Ref<NembraEngine::UiCamera> camera_;
    host::Ref<NembraEngine::UiCanvas> canvas_;
    host::Ref<NembraEngine::UiEventSystem> eventSystem_;
};

}  // namespace NembraEngine
