/*
 * Looks up buttons and panels in the live UI tree and turns a request to tap into a scripted press
 * on the input system. Each search works on a fresh back-to-front list of the shown panels, read
 * from its end so that the front-most panel wins. A tap by name passes the busy check, the button
 * search, the centre of the rectangle and the ray cast, and the first step that fails decides the
 * result. No state is kept here: whether a tap is still running is asked of the input system.
 */
#include "game/screens/AutoTapper.h"

#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiPanel.h"
#include "host/core/GameObject.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Selectable.h"

namespace Gulpan {

namespace {

// The walks start below a layer, so a layer can only turn up in their result when it lies inside
// another one; this test picks it out by pointer.
bool IsLayer(const NembraEngine::UiPanel* panel) {
    return panel == NembraEngine::PanelRoot::WinPanel() || panel == NembraEngine::PanelRoot::PopPanel() ||
           panel == NembraEngine::PanelRoot::TipsPanel();
}

// Pre-order walk: a panel is added before what lies below it, and siblings follow in child order.
// With children A (holding A1) and B the order is A, A1, B.
void CollectShown(const host::Transform& parent, std::vector<NembraEngine::UiPanel*>& out) {
    for (int i = 0; i < parent.childCount(); ++i) {
        const host::Transform* child = parent.GetChild(i);
        // An inactive object ends its whole branch, since nothing below it can be active in the
        // hierarchy.
        if (!child || !child->gameObject()->activeInHierarchy()) continue;
        if (auto* panel = child->gameObject()->GetComponent<NembraEngine::UiPanel>()) out.push_back(panel);
        CollectShown(*child, out);
    }
}

// Depth first through the panel's own tree; a nested panel is a screen of its own.
template <class Visit>
host::GameObject* FindInOwnTree(const host::Transform& parent, const Visit& matches) {
    // The parent itself is not tested, only what lies below it.
    for (int i = 0; i < parent.childCount(); ++i) {
        const host::Transform* child = parent.GetChild(i);
        if (!child) continue;
        host::GameObject* object = child->gameObject();
        // Tested before the match, so not even the nested panel's own object can be the answer.
        if (object->GetComponent<NembraEngine::UiPanel>()) continue;
        if (matches(*object)) return object;
        if (host::GameObject* below = FindInOwnTree(*child, matches)) return below;
    }
    return nullptr;
}

}  // namespace

std::vector<NembraEngine::UiPanel*> AutoTapper::ShownPanels() {
    std::vector<NembraEngine::UiPanel*> out;
    for (NembraEngine::UiPanel* layer :
         {NembraEngine::PanelRoot::WinPanel(), NembraEngine::PanelRoot::PopPanel(),
          NembraEngine::PanelRoot::TipsPanel()}) {
        if (!layer || !layer->gameObject()->activeInHierarchy()) continue;
        CollectShown(*layer->transform(), out);
    }
    // Layers are dropped here, and so are panels that still hang in the tree while they are being
    // destroyed.
    std::erase_if(out, [](NembraEngine::UiPanel* p) { return IsLayer(p) || p->IsDestroying(); });
    return out;
}

NembraEngine::UiPanel* AutoTapper::ShownPanel(const std::string& name) {
    const std::vector<NembraEngine::UiPanel*> shown = ShownPanels();
    // Read from the back, so of two shown panels with the same name the front one is returned.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->gameObject()->name() == name) return *it;
    return nullptr;
}

host::Button* AutoTapper::FindButton(const NembraEngine::UiPanel& panel, const std::string& name) {
    host::Button* found = nullptr;
    FindInOwnTree(*panel.transform(), [&](const host::GameObject& object) {
        // Answering false lets the search go on, so a hidden or disabled object of that name does
        // not block a usable button further along the tree.
        if (object.name() != name || !object.activeInHierarchy()) return false;
        auto* button = object.GetComponent<host::Button>();
        if (!button || !button->enabled() || !button->IsInteractable()) return false;
        found = button;
        return true;
    });
    return found;
}

host::Button* AutoTapper::FindButton(const std::string& name) {
    const std::vector<NembraEngine::UiPanel*> shown = ShownPanels();
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (host::Button* button = FindButton(**it, name)) return button;
    return nullptr;
}

// An inactive child of that name is passed over and the search continues; the panel's own name
// does not count, as only objects below it are tested.
bool AutoTapper::Shown(const NembraEngine::UiPanel& panel, const std::string& childName) {
    return FindInOwnTree(*panel.transform(), [&](const host::GameObject& object) {
               return object.name() == childName && object.activeInHierarchy();
           }) != nullptr;
}

std::optional<host::Vector2> AutoTapper::ScreenCentre(const host::GameObject& object) {
    const host::RectTransform* rect = host::RectTransform::Of(&object);
    if (!rect) return std::nullopt;
    // Under the root canvas world x and y are screen pixels: the canvas scales itself by its
    // scale factor, so the rectangle's own units come out scaled.
    const host::Vector2 centre = rect->rect().center();
    // The centre is in the rectangle's own space; TransformPoint brings it into world space, and z
    // is dropped.
    const host::Vector3 world = rect->TransformPoint(host::Vector3(centre.x, centre.y, 0));
    return host::Vector2(world.x, world.y);
}

bool AutoTapper::Reaches(const host::GameObject& object, host::Vector2 point) {
    host::EventSystem* events = host::EventSystem::Current();
    // Without an event system nothing can receive the press, so Tap answers Covered.
    if (!events) return false;
    const std::vector<host::RaycastResult> hits = events->RaycastAll(point);
    if (hits.empty()) return false;
    const host::GameObject* front = hits.front().gameObject.Get();
    // A press on a label or icon inside the button still counts as reaching it; one on anything
    // else in front does not.
    return front && (front == &object || front->transform()->IsChildOf(object.transform()));
}

// Casts the same ray as Reaches, so after a Covered result it can name what lies in front.
std::string AutoTapper::FrontName(host::Vector2 point) {
    host::EventSystem* events = host::EventSystem::Current();
    if (!events) return {};
    const std::vector<host::RaycastResult> hits = events->RaycastAll(point);
    const host::GameObject* front = hits.empty() ? nullptr : hits.front().gameObject.Get();
    return front ? front->name() : std::string();
}

bool AutoTapper::Busy(const host::InputSystem& input) {
    return input.IsPlaying();
}

AutoTapper::Result AutoTapper::Tap(host::InputSystem& input, host::Button& button) {
    // Covers whatever script the input system is playing, not just taps started here.
    if (Busy(input)) return Result::Busy;
    host::GameObject& object = *button.gameObject();
    const std::optional<host::Vector2> centre = ScreenCentre(object);
    if (!centre) return Result::NotFound;
    if (!Reaches(object, *centre)) return Result::Covered;
    // The event system follows the first finger down: one already held (the joystick's) is
    // lifted first, as a player lifts the thumb to tap.
    int at = 0;
    if (input.primary().held) {
        input.ReleaseAll();
        at = 1;
    }
    using Action = host::ScriptStep::Action;
    // Steps are timed in frames from now: 0 and 3 normally, 1 and 4 when a finger was lifted
    // first. Both use the point worked out above, so a button that moves meanwhile is not
    // followed.
    input.Play({{at, Action::Down, kFinger, *centre}, {at + kPressFrames, Action::Up, kFinger, *centre}});
    return Result::Started;
}

AutoTapper::Result AutoTapper::Tap(host::InputSystem& input, const std::string& name) {
    // Asked before the search, so a button that is missing while a tap still plays is reported as
    // busy, not as not found.
    if (Busy(input)) return Result::Busy;
    host::Button* button = FindButton(name);
    if (!button) return Result::NotFound;
    return Tap(input, *button);
}

const char* AutoTapper::ResultName(Result result) {
    switch (result) {
        case Result::Started:
            return "started";
        case Result::Busy:
            return "busy";
        case Result::NotFound:
            return "not found";
        case Result::Covered:
            return "covered";
    }
    // Each enumerator returns inside the switch; this is reached only by a value outside the enum.
    return "?";
}

}  // namespace Gulpan
