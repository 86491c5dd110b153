/*
 * Turns each frame's pointer, wheel and text input into handler calls on UI objects. Input
 * raycasts the canvases when needed, then runs press, drag, hover and release in that order on the
 * shared pointer_ data, and finally hands text to the selected object. Press records which objects
 * take the click and the drag; DragStep and Release rely on that record until Release clears it.
 * Since handlers may destroy objects, targets are held as Ref and read again after calls.
 */
#include "host/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "host/core/RectTransform.h"
#include "host/input/Input.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/InputField.h"

namespace host {
namespace {

constexpr size_t kMaxPendingText = 256;     // a stuck frame never grows the queue without end
constexpr size_t kMaxTextEventBytes = 256;  // one typed piece (an input method's commit)
constexpr double kDoubleClickSeconds = 0.3;

// Depth-first in sibling order: the order the canvas draws in.
void CollectHits(Transform* t, Vector2 point, int sortingOrder, int& depth, std::vector<RaycastResult>& out) {
    GameObject* object = t->gameObject();
    // An inactive or dying object hides its whole subtree from the pointer, since the children are
    // not visited either.
    if (!object->activeInHierarchy() || object->IsDestroying()) return;
    for (Graphic* g : object->GetComponents<Graphic>()) {
        // Counts every graphic, hit or not, and is shared by reference through the recursion, so a
        // graphic visited later has a higher depth and ends up in front.
        ++depth;
        if (g->Raycast(point))
            out.push_back({Ref<GameObject>(object), Ref<Graphic>(g), sortingOrder, depth, point});
    }
    for (int i = 0; i < t->childCount(); ++i) CollectHits(t->GetChild(i), point, sortingOrder, depth, out);
}

// Leaf first, root last; a null leaf gives an empty chain.
std::vector<GameObject*> Chain(GameObject* leaf) {
    std::vector<GameObject*> chain;
    for (Transform* t = leaf ? leaf->transform() : nullptr; t; t = t->parent())
        chain.push_back(t->gameObject());
    return chain;
}

}  // namespace

EventSystem* EventSystem::Ensure(Engine* engine) {
    if (!engine) return nullptr;
    if (auto* system = engine->Get<EventSystem>()) return system;
    // The pointer state must be this frame's when the event system reads it.
    if (!engine->Get<InputSystem>()) engine->AddSubsystem<InputSystem>();
    return &engine->AddSubsystem<EventSystem>();
}

EventSystem* EventSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->Get<EventSystem>() : nullptr;
}

void EventSystem::SetPixelDragThreshold(int pixels) {
    dragThreshold_ = std::clamp(pixels, 0, 1000);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> hits;
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return hits;
    auto* list = CanvasList::Of(Engine::Current());
    if (!list) return hits;
    std::vector<Canvas*> canvases = list->canvases();
    for (size_t order = 0; order < canvases.size(); ++order) {
        Canvas* canvas = canvases[order];
        if (!canvas->isActiveAndEnabled() || canvas->renderMode == RenderMode::WorldSpace) continue;
        if (!canvas->isRootCanvas()) continue;  // its root canvas walks it
        auto* caster = canvas->GetComponent<GraphicRaycaster>();
        if (!caster || !caster->enabled()) continue;
        // The screen may have changed since the canvas last placed itself, and hits must be tested
        // against the current layout.
        canvas->UpdateRootRect();
        // Each canvas gets its own range of 2^20 depths: the first counts up from 0, the second
        // from 1048576. At equal sorting order, graphics of a later canvas therefore sort in front
        // as long as a canvas stays below that many.
        int depth = static_cast<int>(order) << 20;  // later canvases in front at equal sorting order
        CollectHits(canvas->transform(), screenPoint, canvas->sortingOrder, depth, hits);
    }
    // Front-most first, so callers take hits.front() as the object under the pointer.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting_) return;  // a handler of the change selected again: the first change stands
    if (object == selected_.Get()) return;
    selecting_ = true;
    BaseEventData data;
    Ref<GameObject> old = selected_;
    // Set before the handlers run, so both of them already see the new selection. The old object
    // is kept in a Ref, and each is tested just before its call because the deselect handler may
    // destroy either one.
    selected_ = Ref<GameObject>(object);
    if (old) ui::Execute<IDeselectHandler>(old.Get(), data, &IDeselectHandler::OnDeselect);
    if (selected_) ui::Execute<ISelectHandler>(selected_.Get(), data, &ISelectHandler::OnSelect);
    selecting_ = false;
}

void EventSystem::QueueText(std::string utf8) {
    // A full queue drops the new piece and keeps the older ones.
    if (utf8.empty() || pending_.size() >= kMaxPendingText) return;
    if (utf8.size() > kMaxTextEventBytes) utf8.resize(kMaxTextEventBytes);
    TextInputEvent e;
    e.text = std::move(utf8);
    pending_.push_back(std::move(e));
}

void EventSystem::QueueKey(EditKey key, bool shift) {
    if (pending_.size() >= kMaxPendingText) return;
    TextInputEvent e;
    e.kind = TextInputEvent::Kind::Key;
    e.key = key;
    e.shift = shift;
    pending_.push_back(std::move(e));
}

const std::string& EventSystem::composition() const {
    if (Engine* engine = Engine::Current()) {
        // Text being composed in the input system wins over what SetComposition stored; the stored
        // text is the fallback when that is empty or there is no input system.
        if (auto* input = engine->Get<InputSystem>(); input && !input->composition().text.empty()) {
            return input->composition().text;
        }
    }
    return composition_;
}

void EventSystem::SetComposition(std::string utf8) {
    if (utf8.size() > kMaxTextEventBytes) utf8.resize(kMaxTextEventBytes);
    composition_ = std::move(utf8);
}

std::vector<TextInputEvent> EventSystem::TakeTextInput() {
    std::vector<TextInputEvent> out;
    // Swapping empties the store, so the first caller in a frame gets the text and a second one
    // gets nothing.
    out.swap(textInput_);
    return out;
}

bool EventSystem::WantsTextInput() const {
    GameObject* selected = selected_.Get();
    auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
    return field && field->isActiveAndEnabled() && field->isFocused();
}

void EventSystem::Input() {
    Engine* engine = Engine::Current();
    auto* input = engine ? engine->Get<InputSystem>() : nullptr;
    const PointerState p = input ? input->primary() : PointerState{};
    const bool touch = input && !input->touches().empty();
    const Vector2 position = p.position;
    // A mouse hovers only when it moves: after a finger lifts, the pointer falls back to a
    // mouse that may rest anywhere.
    const Vector2 mouse = input ? input->mousePosition() : Vector2(0, 0);
    const bool moved = touch ? position != lastPosition_ : mouse != lastMouse_;
    const double now = engine ? engine->unscaledTime() : 0;

    pointer_.Reset();
    pointer_.pointerId = touch ? 0 : -1;
    pointer_.delta = position - lastPosition_;
    pointer_.position = position;

    // An idle mouse costs no raycast. Hover is then skipped as well, so the hovered chain stays as
    // it was.
    const bool needHits = p.down || p.held || p.up || moved || touch || pressed_;
    if (needHits) {
        auto hits = RaycastAll(position);
        pointer_.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    }
    // Handlers may destroy what was hit: look it up again after each step.
    auto current = [this] { return pointer_.pointerCurrentRaycast.gameObject.Get(); };

    if (p.down) Press(current(), now);
    // The press frame never drags. Press and release can both fall in one frame, which is why
    // these are separate tests and not one choice.
    if (pressed_ && !p.down) DragStep(moved);
    // On a lifting finger this waits until after Release, so exits come after the up, click and
    // drop calls.
    if (needHits && !(p.up && touch)) Hover(current());
    if (p.up && pressed_) Release(current());
    // A finger that left the screen is over nothing any more.
    if (p.up && (touch || wasTouch_)) Hover(nullptr);
    // Remembers the finger for the next frame, because the release may be reported when the list
    // of touches is already empty.
    wasTouch_ = touch && !p.up;
    // The wheel scrolls what lies under the mouse.
    if (const Vector2 wheel = input ? input->mouseScrollDelta() : Vector2(0, 0); wheel != Vector2(0, 0)) {
        auto hits = RaycastAll(mouse);
        if (!hits.empty()) {
            PointerEventData scroll;
            scroll.position = mouse;
            scroll.scrollDelta = wheel;
            scroll.pointerCurrentRaycast = hits.front();
            ui::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.Get(), scroll,
                                                 &IScrollHandler::OnScroll);
        }
    }

    // Typed text goes to the selected object this frame, then is gone: what the window typed
    // into the input system first, then what was queued here.
    textInput_.clear();
    if (input) {
        if (!input->inputString().empty()) {
            TextInputEvent typed;
            typed.text = input->inputString();
            textInput_.push_back(std::move(typed));
        }
        static constexpr std::pair<KeyCode, EditKey> kKeys[] = {{KeyCode::Backspace, EditKey::Backspace},
                                                                {KeyCode::LeftArrow, EditKey::Left},
                                                                {KeyCode::RightArrow, EditKey::Right},
                                                                {KeyCode::Return, EditKey::Return},
                                                                {KeyCode::Escape, EditKey::Escape}};
        for (auto [code, key] : kKeys) {
            if (!input->KeyPressed(code)) continue;
            TextInputEvent e;
            e.kind = TextInputEvent::Kind::Key;
            e.key = key;
            textInput_.push_back(std::move(e));
        }
    }
    textInput_.insert(textInput_.end(), std::make_move_iterator(pending_.begin()),
                      std::make_move_iterator(pending_.end()));
    // Emptied before the handler runs, so anything it queues waits for the next frame instead of
    // being lost in the clear below.
    pending_.clear();
    if (GameObject* selected = selected_.Get()) {
        BaseEventData data;
        ui::Execute<IUpdateSelectedHandler>(selected, data, &IUpdateSelectedHandler::OnUpdateSelected);
    }
    // Text the selected object did not take is dropped here and cannot reach an object selected
    // later.
    textInput_.clear();
    lastPosition_ = position;
    lastMouse_ = mouse;
}

void EventSystem::Press(GameObject* current, double now) {
    PointerEventData& e = pointer_;
    e.eligibleForClick = true;
    e.delta = {0, 0};
    e.dragging = false;
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    pressed_ = true;

    Ref<GameObject> hit(current);
    // A press outside the selected object's chain deselects it.
    if (ui::GetEventHandler<ISelectHandler>(current) != selected_.Get()) SetSelectedGameObject(nullptr);
    // A finger has not hovered before it lands, so the enter calls are made here, ahead of the
    // pointer-down call.
    Hover(hit.Get());
    current = hit.Get();
    Ref<GameObject> downTaker(
        ui::ExecuteHierarchy<IPointerDownHandler>(current, e, &IPointerDownHandler::OnPointerDown));
    current = hit.Get();
    GameObject* press = downTaker.Get();
    // With no taker for pointer-down, or one that was destroyed by it, the nearest click handler
    // counts as pressed.
    if (!press) press = ui::GetEventHandler<IPointerClickHandler>(current);
    // Times are measured from press to press on the same object. Presses at 1.0 and 1.2 seconds
    // count 1 and 2; another at 1.6 comes 0.4 later and starts again at 1.
    if (press && press == e.lastPress.Get() && now - e.clickTime < kDoubleClickSeconds) {
        ++e.clickCount;
    } else {
        e.clickCount = 1;
    }
    e.clickTime = now;
    current = hit.Get();
    e.pointerPress = Ref<GameObject>(press);
    e.rawPointerPress = Ref<GameObject>(current);
    // Only a candidate: dragging stays false until DragStep sees enough movement. The object may
    // be a parent of the one pressed, such as a scroll view around a button.
    e.pointerDrag = Ref<GameObject>(ui::GetEventHandler<IDragHandler>(current));
    if (GameObject* drag = e.pointerDrag.Get()) {
        ui::Execute<IInitializePotentialDragHandler>(
            drag, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
}

void EventSystem::DragStep(bool moved) {
    PointerEventData& e = pointer_;
    GameObject* drag = e.pointerDrag.Get();
    // Drags begin and go on only while the pointer moves.
    if (!drag || !moved) return;
    if (!e.dragging) {
        const float distance = glm::length(e.position - e.pressPosition);
        // With a threshold of 10, a move of (6, 8) from the press point has length 10 and starts
        // the drag, while (6, 7), about 9.2, does not. Clearing useDragThreshold in the
        // potential-drag handler starts it on the first movement.
        if (e.useDragThreshold && distance < static_cast<float>(dragThreshold_)) return;
        ui::Execute<IBeginDragHandler>(drag, e, &IBeginDragHandler::OnBeginDrag);
        e.dragging = true;
    }
    // A drag taken by another object (a scroll view behind a button) cancels the press.
    if (GameObject* press = e.pointerPress.Get(); press && press != e.pointerDrag.Get()) {
        ui::Execute<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp);
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    // Read again because the begin-drag or pointer-up handler may have destroyed the object.
    if (GameObject* d = e.pointerDrag.Get()) ui::Execute<IDragHandler>(d, e, &IDragHandler::OnDrag);
}

void EventSystem::Release(GameObject* current) {
    PointerEventData& e = pointer_;
    // Pointer-up goes to the object that was pressed, wherever the pointer is now.
    if (GameObject* press = e.pointerPress.Get())
        ui::Execute<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp);
    Ref<GameObject> hit(current);
    GameObject* clickHandler = ui::GetEventHandler<IPointerClickHandler>(hit.Get());
    current = hit.Get();
    GameObject* press = e.pointerPress.Get();
    // A click needs the release to resolve to the same handler as the press. Released on a
    // button's label it still resolves to the button; released beside the button it does not, and
    // a running drag may then end as a drop.
    if (press && press == clickHandler && e.eligibleForClick) {
        ui::Execute<IPointerClickHandler>(press, e, &IPointerClickHandler::OnPointerClick);
    } else if (current && e.dragging) {
        ui::ExecuteHierarchy<IDropHandler>(current, e, &IDropHandler::OnDrop);
    }
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging) {
        ui::Execute<IEndDragHandler>(drag, e, &IEndDragHandler::OnEndDrag);
    }
    e.eligibleForClick = false;
    // Must come before pointerPress is cleared: the next Press compares against it to count double
    // clicks. A press cancelled by a drag leaves null here, so the count starts over.
    e.lastPress = e.pointerPress;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    e.dragging = false;
    pressed_ = false;
}

void EventSystem::Hover(GameObject* current) {
    PointerEventData& e = pointer_;
    // A null target with objects still in hovered must go on: the entered object may have been
    // destroyed while its parents still wait for their exit calls.
    if (current == e.pointerEnter.Get() && (current || e.hovered.empty())) return;
    std::vector<GameObject*> chain = Chain(current);
    std::vector<Ref<GameObject>> refs(chain.begin(), chain.end());
    auto inChain = [&](GameObject* o) {
        return std::any_of(refs.begin(), refs.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
    };
    std::vector<Ref<GameObject>> old;
    old.swap(e.hovered);
    e.pointerEnter = Ref<GameObject>(current);
    // Moving between two children of one panel exits the first and enters the second; the panel is
    // in both chains and gets neither call.
    for (auto& ref : old) {
        GameObject* o = ref.Get();
        if (o && !inChain(o)) ui::Execute<IPointerExitHandler>(o, e, &IPointerExitHandler::OnPointerExit);
    }
    for (auto& ref : refs) {
        GameObject* o = ref.Get();
        if (!o) continue;
        const bool wasIn =
            std::any_of(old.begin(), old.end(), [o](const Ref<GameObject>& r) { return r.Get() == o; });
        if (!wasIn) ui::Execute<IPointerEnterHandler>(o, e, &IPointerEnterHandler::OnPointerEnter);
    }
    // Stored only after all calls, so handlers find hovered empty while the change is under way.
    e.hovered = std::move(refs);
}

void InputEventSystem::Awake() {
    // Creates the system if the engine has none, and hands over the threshold once, at Awake.
    if (auto* system = EventSystem::Ensure(Engine::Current()))
        system->SetPixelDragThreshold(pixelDragThreshold);
}

}  // namespace host
