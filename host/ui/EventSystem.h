// Pointer events for the UI: each input phase the event system reads the primary pointer
// (host/input), finds the graphics under it front to back (canvas sorting order, then
// hierarchy order: what is drawn last is in front) and sends down, up, click, enter, exit,
// begin drag / drag / end drag, drop, select, deselect and update-selected to the components
// that implement the handler interfaces below. An event goes to the nearest object up the
// parent chain that has a handler for it ("bubbling"); a drag starts once the pointer moved
// the drag threshold. Text typed through the window arrives in the text-input queue and goes
// to the selected object (an input field) with update-selected.
//
// Relies on: host/input (InputSystem, run before this in the input phase: add it first),
// Canvas (the canvas list, ray casters, groups), Graphic (hits).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/ui/UiEvent.h"

namespace host {

class Graphic;
class Canvas;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;
    int depth = 0;  // draw order inside its canvas; higher is in front
    Vector2 screenPosition{0, 0};
};

class BaseEventData {
  public:
    virtual ~BaseEventData() = default;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

  private:
    bool used_ = false;
};

class PointerEventData : public BaseEventData {
  public:
    int pointerId = -1;  // the finger, -1 for the mouse
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};        // wheel notches this frame (+y away from the user)
    Ref<GameObject> pointerEnter;     // the front-most hit the pointer is over
    Ref<GameObject> pointerPress;     // what took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // what was hit at the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;  // what takes the drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // every object the pointer is inside, leaf first
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0;
};

// --- handler interfaces: a component implements the ones it needs ---
class IEventSystemHandler {
  public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
// The mouse wheel over it (the nearest handler up the chain from the front-most hit).
class IScrollHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
  public:
    virtual void OnSubmit(BaseEventData& e) = 0;
};

namespace ui {

// Whether the object has an enabled component handling H.
template <class H>
bool HasHandler(const GameObject* object) {
    if (!object || object->IsDestroying() || !object->activeInHierarchy()) return false;
    for (auto& c : object->components()) {
        if (!c->IsDestroying() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    }
    return false;
}

// Sends an event to every enabled handler on the object, in component order; a handler may
// destroy itself, its object or others. True when one was there.
template <class H, class D>
bool Execute(GameObject* object, D& data, void (H::*handler)(D&)) {
    if (!HasHandler<H>(object)) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : object->components()) {
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    }
    bool any = false;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        any = true;
        H* h = dynamic_cast<H*>(c);
        Engine::Guard("UI event", c, [&] { (h->*handler)(data); });
    }
    return any;
}

// The nearest object from this one up the parent chain with a handler for H, or nullptr.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<H>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Sends to the nearest handler up the chain; returns the object that took it (nullptr when
// none did, or when the handler destroyed it).
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* object, D& data, void (H::*handler)(D&)) {
    Ref<GameObject> target(GetEventHandler<H>(object));
    if (target) Execute<H>(target.Get(), data, handler);
    return target.Get();
}

}  // namespace ui

// Keys an input field edits with (from the window's key events).
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return, SelectAll, Escape };

struct TextInputEvent {
    enum class Kind { Text, Key } kind = Kind::Text;
    std::string text;  // UTF-8, for Text
    EditKey key = EditKey::Backspace;
    bool shift = false;  // extends the selection with the arrows, Home and End
};

class EventSystem : public FrameSubsystem {
  public:
    // The current engine's event system, made (after an input system) if there is none.
    static EventSystem* Ensure(Engine* engine);
    // The current engine's, or nullptr.
    static EventSystem* Current();

    // Pixels the pointer must move from its press before a drag begins.
    int pixelDragThreshold() const { return dragThreshold_; }
    void SetPixelDragThreshold(int pixels);  // clamped to 0..1000

    // Every graphic under the screen point, front-most first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // Whether the pointer is over a UI object now.
    bool IsPointerOverGameObject() const { return pointer_.pointerEnter.Get() != nullptr; }
    const PointerEventData& pointer() const { return pointer_; }

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (nullptr selects nothing).
    void SetSelectedGameObject(GameObject* object);

    // --- text input: the window types into the input system (SDL text input, so input
    // methods work) and its editing keys arrive there too; these queue more (tests, a bot) ---
    void QueueText(std::string utf8);
    void QueueKey(EditKey key, bool shift = false);
    // The text an input method is composing, shown but not yet typed: the input system's when
    // it has one, else what was set here.
    void SetComposition(std::string utf8);
    const std::string& composition() const;
    // What arrived for the selected object this frame; the queue empties after each frame.
    const std::vector<TextInputEvent>& textInput() const { return textInput_; }
    // A reader that used the input takes it, so that it is used once.
    std::vector<TextInputEvent> TakeTextInput();
    // Whether a focused text box is selected: the window starts the platform's text input (and
    // its input method) while this holds and stops it after.
    bool WantsTextInput() const;

    void Input() override;

  private:
    void Press(GameObject* current, double now);
    void Release(GameObject* current);
    void DragStep(bool moved);
    void Hover(GameObject* current);

    PointerEventData pointer_;
    Ref<GameObject> selected_;
    bool selecting_ = false;  // a SetSelectedGameObject is under way
    bool pressed_ = false;
    bool wasTouch_ = false;
    Vector2 lastPosition_{0, 0};
    Vector2 lastMouse_{0, 0};
    int dragThreshold_ = 10;
    std::vector<TextInputEvent> pending_;    // since the last frame
    std::vector<TextInputEvent> textInput_;  // this frame's
    std::string composition_;
};

// The scene's event system: makes the engine's EventSystem when it wakes and sets its drag
// threshold. A standalone input module beside it marks the pointer input (the event system
// reads the primary pointer whatever modules there are).
class InputEventSystem : public Component {
  public:
    int pixelDragThreshold = 10;
    void Awake() override;
};

class StandaloneInputModule : public Component {};

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    UpdateSelected,
    Select,
    Deselect,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit
};

// Callbacks per event kind, for objects that are no widget: a screen adds a listener for a
// click or a drag of a picture. Derived classes may override the handlers and call the base.
class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler,
                     public ISubmitHandler {
  public:
    UiEvent<BaseEventData&>& On(EventTriggerType type) { return triggers_[type]; }

    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Run(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }
    void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
    void OnSubmit(BaseEventData& e) override { Run(EventTriggerType::Submit, e); }

  private:
    void Run(EventTriggerType type, BaseEventData& e) {
        auto it = triggers_.find(type);
        if (it != triggers_.end()) it->second.Invoke(e);
    }
    std::map<EventTriggerType, UiEvent<BaseEventData&>> triggers_;
};

}  // namespace host
