/*
 * Assembles the UI root from a camera, a canvas and an event system, reusing parts found in place.
 * UiRoot::Awake finds or adds the three wrapper components, and the Awake of each wrapper then
 * finds or adds the host components behind it. The wrappers are not handed their root: they ask
 * FirstActive for it, so their results depend on which root that returns. The camera has to come
 * before the canvas, because the canvas looks for it under the root when it wakes.
 */
#include "framework/ui/UiRoot.h"

#include "framework/core/Utility.h"
#include "host/core/GameObject.h"

namespace NembraEngine {

namespace {
// A layer index, not a mask: SetLayer takes 5 itself, while the camera's culling mask needs 1 << 5
// = 32.
constexpr int kUiLayer = 5;
}

UiRoot* UiRoot::FirstActive() {
    return host::FindObjectOfType<UiRoot>();
}

void UiRoot::Awake() {
    current_ = this;
    // Adding a component can run code that destroys this root, so the weak reference is tested
    // after the camera and canvas steps before any member is touched again.
    host::Ref<UiRoot> self(this);
    // An existing UiCamera settles both parts: the canvas is then only looked up, never created,
    // and canvas_ stays empty if there is none.
    if (auto* existing = gameObject()->GetComponentInChildren<NembraEngine::UiCamera>(true)) {
        camera_ = existing;
        canvas_ = gameObject()->GetComponentInChildren<NembraEngine::UiCanvas>(true);
    } else {
        host::GameObject* cameraObject = host::GameObject::Create("UiCamera", transform());
        camera_ = cameraObject->AddComponent<NembraEngine::UiCamera>();
        if (!self) return;
        host::GameObject* canvasObject = host::GameObject::CreateWithRect("UiCanvas", transform());
        canvas_ = canvasObject->AddComponent<NembraEngine::UiCanvas>();
        if (!self) return;
    }
    // Searched for globally rather than under this root, so an event system elsewhere is shared
    // instead of doubled.
    if (auto* existing = host::FindObjectOfType<NembraEngine::UiEventSystem>(true)) {
        eventSystem_ = existing;
    } else {
        host::GameObject* eventObject = host::GameObject::Create("UiEventSystem", transform());
        eventSystem_ = eventObject->AddComponent<NembraEngine::UiEventSystem>();
    }
}

void UiRoot::OnEnable() {
    current_ = this;
}

void UiRoot::OnDisable() {
    // Clears only its own entry. If root A is enabled, then B, disabling A leaves B current.
    if (current_.Get() == this) current_ = nullptr;
}

// --- camera ---

void UiCamera::Awake() {
    UiRoot* root = UiRoot::FirstActive();
    // With a host camera already under the root, none is added and the flags, mask and depth set
    // below are not applied; camera_ stays empty until SetCamera fills it.
    if (root && root->gameObject()->GetComponentInChildren<host::Camera>(true)) return;
    camera_ = gameObject()->AddComponent<host::Camera>();
    SetFlag(host::CameraClearFlags::Depth)->SetMask("UI")->SetDepth(10);
}

// Like the other setters, does nothing without its target but still returns this, so a chain of
// calls can go on.
UiCamera* UiCamera::SetFlag(host::CameraClearFlags flag) {
    if (auto* c = camera_.Get()) c->clearFlags = flag;
    return this;
}

UiCamera* UiCamera::SetMask(const std::string&) {
    return SetMask(1 << kUiLayer);
}

// Takes a ready bit mask despite the parameter's name: 32 selects layer 5, whereas passing 5 would
// select layers 0 and 2.
UiCamera* UiCamera::SetMask(int layer) {
    if (auto* c = camera_.Get()) c->cullingMask = host::LayerMask(layer);
    return this;
}

UiCamera* UiCamera::SetDepth(float depth) {
    if (auto* c = camera_.Get()) c->depth = depth;
    return this;
}

// --- canvas ---

void UiCanvas::Awake() {
    UiRoot* root = UiRoot::FirstActive();
    // An existing canvas is adopted with its own settings: layer, render mode, camera and
    // resolution are left alone.
    if (root && root->gameObject()->GetComponentInChildren<host::Canvas>(true)) {
        canvas_ = root->gameObject()->GetComponentInChildren<host::Canvas>(true);
        scaler_ = canvas_->gameObject()->GetComponent<host::CanvasScaler>();
        return;
    }
    gameObject()->SetLayer(kUiLayer);
    canvas_ = gameObject()->AddComponent<host::Canvas>();
    scaler_ = gameObject()->AddComponent<host::CanvasScaler>();
    gameObject()->AddComponent<host::GraphicRaycaster>();
    canvas_->renderMode = host::RenderMode::ScreenSpaceCamera;
    scaler_->matchWidthOrHeight = 0;
    auto* uiCamera =
        root ? root->gameObject()->GetComponentInChildren<NembraEngine::UiCamera>(true) : nullptr;
    SetRanderCamera(uiCamera ? uiCamera->Camera() : nullptr);
    scaler_->referenceResolution = {1280, 720};
}

UiCanvas* UiCanvas::SetReferenceResolution(host::Vector2 v) {
    if (v == host::Vector2(0, 0)) return this;
    if (auto* s = scaler_.Get()) s->referenceResolution = v;
    return this;
}

UiCanvas* UiCanvas::SetRanderCamera(host::Camera* camera) {
    if (auto* c = canvas_.Get()) c->worldCamera = camera;
    return this;
}

// --- event system ---

void UiEventSystem::Awake() {
    UiRoot* root = UiRoot::FirstActive();
    host::InputEventSystem* existing =
        root ? root->gameObject()->GetComponentInChildren<host::InputEventSystem>(true) : nullptr;
    if (existing) {
        eventSystem_ = existing;
        inputModule_ = existing->gameObject()->GetComponent<host::StandaloneInputModule>();
    } else {
        eventSystem_ = gameObject()->AddComponent<host::InputEventSystem>();
        inputModule_ = gameObject()->AddComponent<host::StandaloneInputModule>();
        gameObject()->SetName("EventSystem");
    }
    // The framework's "is the pointer over the UI" asks this event system's hit test.
    Utility::SetPointerOverUiQuery([](int, host::Vector2 screenPoint) {
        // Looked up on each query, so the stored function holds no pointer to this component and
        // follows a change of event system. With no current system the answer is false.
        host::EventSystem* system = host::EventSystem::Current();
        return system && !system->RaycastAll(screenPoint).empty();
    });
}

}  // namespace NembraEngine
