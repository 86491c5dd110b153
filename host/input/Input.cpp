/*
 * Gathers raw touch, mouse, key and text input and turns it into the state that game code reads
 * during a frame. The feeding methods only append to the queue or set pending values. Input() then
 * adds the due script steps, applies the queue in order and publishes text, composition and stick;
 * UpdatePrimary and UpdateSteer run last because they derive their values from that result. Down
 * and up flags last until the next Input(), held flags until a release. The static readers ask the
 * current engine's InputSystem and give neutral values without one.
 */
#include "host/input/Input.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "host/core/HostLog.h"
#include "host/platform/Utf8.h"

namespace host {
namespace {
bool Finite(Vector2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

// --- feeding ---

void InputSystem::Push(Event e) {
    // Positions come from outside: a broken one is dropped here, never stored.
    if (!Finite(e.position)) return;
    // At the limit one entry leaves for each one that comes, so the queue stops growing.
    if (queue_.size() >= kMaxQueued) {
        // Keep presses and releases, drop the oldest move: a flood of moves must not eat an up.
        auto move = std::find_if(queue_.begin(), queue_.end(), [](const Event& q) {
            return q.kind == Kind::TouchMove || q.kind == Kind::MouseMove;
        });
        if (move == queue_.end()) {
            // Once a frame: a flood must not turn into a flood of log lines.
            if (!overflowReported_)
                HostLog::Warning("[input] more than 4096 input events in one frame; the oldest are dropped");
            overflowReported_ = true;
            queue_.pop_front();
        } else {
            // Positions are absolute, so a lost move shortens no drag: the finger's next event
            // brings the whole distance.
            queue_.erase(move);
        }
    }
    queue_.push_back(e);
}

void InputSystem::TouchDown(int fingerId, Vector2 position) {
    Push({Kind::TouchDown, fingerId, position});
}
void InputSystem::TouchMove(int fingerId, Vector2 position) {
    Push({Kind::TouchMove, fingerId, position});
}
void InputSystem::TouchUp(int fingerId, Vector2 position, bool canceled) {
    Push({canceled ? Kind::TouchCancel : Kind::TouchUp, fingerId, position});
}
void InputSystem::MouseDown(MouseButton button, Vector2 position) {
    Push({Kind::MouseDown, static_cast<int>(button), position});
}
void InputSystem::MouseMove(Vector2 position) {
    Push({Kind::MouseMove, 0, position});
}
void InputSystem::MouseUp(MouseButton button, Vector2 position) {
    Push({Kind::MouseUp, static_cast<int>(button), position});
}
void InputSystem::MouseWheel(Vector2 notches) {
    auto clamp = [](float v) {
        // Done per axis before Push, which would drop the whole event for one broken value.
        return std::isfinite(v) ? std::clamp(v, -kMaxWheelNotches, kMaxWheelNotches) : 0.0f;
    };
    const Vector2 n{clamp(notches.x), clamp(notches.y)};
    // The notches travel in the event's position field, and Input() adds them to scroll_.
    if (n.x != 0 || n.y != 0) Push({Kind::MouseWheel, 0, n});
}
void InputSystem::KeyDown(KeyCode key) {
    // Input() uses the id as an index into the key arrays without another check, so invalid keys
    // must stop here.
    if (ValidKey(key)) Push({Kind::KeyDown, static_cast<int>(key), {0, 0}});
}
void InputSystem::KeyUp(KeyCode key) {
    if (ValidKey(key)) Push({Kind::KeyUp, static_cast<int>(key), {0, 0}});
}
void InputSystem::ReleaseAll() {
    // Queued like the rest, so presses fed earlier are still seen and presses fed later are not
    // released by it.
    Push({Kind::ReleaseAll, 0, {0, 0}});
}

void InputSystem::SetStick(Vector2 stick) {
    // From a device: anything non-finite is no deflection, the rest is held to the axis range.
    if (!Finite(stick)) stick = {0, 0};
    // Not queued: the last value before the frame counts, and it holds until the next call or a
    // ReleaseAll.
    pendingStick_ = {std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)};
}

void InputSystem::TypeText(const std::string& utf8) {
    if (pendingText_.size() >= kMaxTextPerFrame) return;
    std::string clean = SanitizeUtf8(utf8);
    // Cut at a character boundary, so that a flood never leaves half a character behind.
    size_t room = kMaxTextPerFrame - pendingText_.size();
    if (clean.size() > room) {
        // clean[cut] is the first byte left out; while it continues a character, the cut moves
        // back. With room for 4 bytes, "abc" plus a two-byte character is cut to "abc".
        size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(clean[cut]) & 0xC0) == 0x80) --cut;
        clean.resize(cut);
    }
    pendingText_ += clean;
}

void InputSystem::Compose(const std::string& utf8, int start, int length) {
    // Replaces the previous composition, whereas typed text is appended.
    pendingComposition_.text = SanitizeUtf8(utf8.substr(0, kMaxTextPerFrame));
    pendingComposition_.start = std::max(start, 0);
    pendingComposition_.length = std::max(length, 0);
    // Empty text ends the composition, so start and length go back to their defaults too.
    if (pendingComposition_.text.empty()) pendingComposition_ = {};
}

// From x = 0 to 100 in 4 frames: down in frame 0, moves to 25, 50, 75 and 100 in frames 1 to 4, up
// in frame 5. A count below 1 is taken as 1.
std::vector<ScriptStep> DragScript(Vector2 from, Vector2 to, int frames, int fingerId) {
    frames = std::max(frames, 1);
    std::vector<ScriptStep> steps;
    steps.push_back({0, ScriptStep::Action::Down, fingerId, from});
    for (int i = 1; i <= frames; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(frames);
        steps.push_back({i, ScriptStep::Action::Move, fingerId, from + (to - from) * f});
    }
    steps.push_back({frames + 1, ScriptStep::Action::Up, fingerId, to});
    return steps;
}

void InputSystem::Play(const std::vector<ScriptStep>& steps) {
    for (ScriptStep step : steps) {
        if (step.frame < 0 || !Finite(step.position)) continue;
        // Relative frames become absolute ones, with 0 meaning the next Input() call. The sum is
        // formed in 64 bits and limited so that it fits the int.
        step.frame = static_cast<int>(std::min<int64_t>(inputFrame_ + step.frame, INT32_MAX));
        script_.push_back(step);
    }
    // Input() takes steps from the front only, so the script must be sorted. A stable sort keeps
    // steps of one frame in the order given, such as a down before its up.
    std::stable_sort(script_.begin(), script_.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
}

// --- the frame ---

Touch* InputSystem::FindTouch(int fingerId) {
    // Ended touches stay listed until the next frame. Skipping them lets a finger that lifts and
    // lands again within one frame start a new touch.
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    }
    return nullptr;
}

void InputSystem::Input() {
    // What ended last frame is gone; what stays is stationary until it moves.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    beganThisFrame_.clear();
    overflowReported_ = false;
    // Scripted steps of this frame join what arrived live, after it.
    size_t due = 0;
    while (due < script_.size() && script_[due].frame <= inputFrame_) {
        // The step methods only push events, so this loop has to run before the queue is emptied.
        const ScriptStep& step = script_[due++];
        switch (step.action) {
            case ScriptStep::Action::Down:
                TouchDown(step.fingerId, step.position);
                break;
            case ScriptStep::Action::Move:
                TouchMove(step.fingerId, step.position);
                break;
            case ScriptStep::Action::Up:
                TouchUp(step.fingerId, step.position);
                break;
        }
    }
    // Erased after the loop, because step refers into script_.
    script_.erase(script_.begin(), script_.begin() + static_cast<std::ptrdiff_t>(due));
    // Raised after the due steps are taken, so a script started from game code gets the number of
    // the coming call.
    ++inputFrame_;
    // Only the down and up flags are reset; the held ones carry over between frames.
    std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
    std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    scroll_ = {0, 0};

    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        switch (e.kind) {
            case Kind::TouchDown:
                if (Touch* t = FindTouch(e.id)) {  // a second down of a finger that is down: a move
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                } else {
                    touches_.push_back(Touch{e.id, e.position, {0, 0}, TouchPhase::Began});
                    // Noted apart from the phase, which a lift in the same frame would overwrite;
                    // UpdatePrimary still needs to know about the start.
                    beganThisFrame_.push_back(e.id);
                }
                break;
            case Kind::TouchMove:
                if (Touch* t = FindTouch(e.id)) {
                    // Several moves in one frame add up: from 10 to 15 and then 22, the delta is 5
                    // + 7 = 12.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    // Began outranks Moved, so readers do not miss the start; the movement shows
                    // in deltaPosition alone.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
                break;
            case Kind::TouchUp:
            case Kind::TouchCancel:
                if (Touch* t = FindTouch(e.id)) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = e.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case Kind::MouseDown:
                mousePosition_ = e.position;
                // A second down of a held button sets no new down flag.
                if (e.id >= 0 && static_cast<size_t>(e.id) < kButtons && !mouseHeld_[e.id]) {
                    mouseHeld_[e.id] = true;
                    mouseDown_[e.id] = true;
                }
                break;
            case Kind::MouseMove:
                mousePosition_ = e.position;
                break;
            case Kind::MouseUp:
                mousePosition_ = e.position;
                if (e.id >= 0 && static_cast<size_t>(e.id) < kButtons && mouseHeld_[e.id]) {
                    mouseHeld_[e.id] = false;
                    // A click within one frame leaves both the down and the up flag set, with held
                    // already false.
                    mouseUp_[e.id] = true;
                }
                break;
            case Kind::KeyDown:
                // Repeated downs of a held key, as keyboards send them, count as one press.
                if (!keyHeld_[e.id]) {
                    keyHeld_[e.id] = true;
                    keyDown_[e.id] = true;
                }
                break;
            case Kind::KeyUp:
                if (keyHeld_[e.id]) {
                    keyHeld_[e.id] = false;
                    keyUp_[e.id] = true;
                }
                break;
            case Kind::MouseWheel:
                scroll_ += e.position;
                break;
            case Kind::ReleaseAll:
                for (Touch& t : touches_) {
                    // A touch that ended normally earlier in this frame keeps that result.
                    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
                }
                for (size_t b = 0; b < kButtons; ++b) {
                    // Held buttons get an up flag, so game code waiting for a release is not left
                    // hanging; keys are treated the same way below.
                    if (mouseHeld_[b]) mouseUp_[b] = true;
                    mouseHeld_[b] = false;
                }
                for (size_t k = 0; k < kKeys; ++k) {
                    if (keyHeld_[k]) keyUp_[k] = true;
                    keyHeld_[k] = false;
                }
                // A stick held when focus went sends nothing more: let it rest.
                pendingStick_ = {0, 0};
                break;
        }
    }
    text_ = std::move(pendingText_);
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    pendingText_.clear();
    // Copied, not moved: composition and stick persist until they are fed again, unlike text.
    composition_ = pendingComposition_;
    stick_ = pendingStick_;
    UpdatePrimary();
    UpdateSteer();
}

void InputSystem::UpdateSteer() {
    auto held = [&](KeyCode a, KeyCode b) { return KeyHeld(a) || KeyHeld(b); };
    // Opposite keys cancel to 0, and with both axes at 0 the stick decides.
    const Vector2 keys(static_cast<float>(held(KeyCode::RightArrow, KeyCode::D)) -
                           static_cast<float>(held(KeyCode::LeftArrow, KeyCode::A)),
                       static_cast<float>(held(KeyCode::UpArrow, KeyCode::W)) -
                           static_cast<float>(held(KeyCode::DownArrow, KeyCode::S)));
    if (keys.x != 0 || keys.y != 0) {
        // Scaled to length 1, so a diagonal gives about (0.71, 0.71) and is no faster than a
        // straight direction.
        steer_ = keys / glm::length(keys);
        return;
    }
    const float length = glm::length(stick_);
    // A resting stick ends here, which also keeps a zero length out of the division below.
    if (length <= kStickDeadZone) {
        steer_ = {0, 0};
        return;
    }
    // A square stick reaches ~1.41 in its corners: no faster than straight.
    const float deflection = std::min((length - kStickDeadZone) / (1 - kStickDeadZone), 1.0f);
    // Deflection starts at 0 at the edge of the dead zone, so there is no jump. If the zone were
    // 0.2, a length of 0.6 would give 0.5.
    steer_ = stick_ / length * deflection;
}

void InputSystem::UpdatePrimary() {
    const Touch* followed = nullptr;
    for (const Touch& t : touches_) {
        // The search does not stop at the first match: a finger that lifted and landed again in
        // one frame has two entries, and the later one counts.
        if (t.fingerId == primaryFinger_) followed = &t;
    }
    if (!followed && !touches_.empty()) {
        // With the followed finger gone, the oldest remaining touch takes over. Unless it began in
        // this frame, the pointer reports held without a new down.
        followed = &touches_.front();
        primaryFinger_ = followed->fingerId;
    }
    if (followed) {
        const bool ended = followed->phase == TouchPhase::Ended || followed->phase == TouchPhase::Canceled;
        primary_.down = std::find(beganThisFrame_.begin(), beganThisFrame_.end(), followed->fingerId) !=
                        beganThisFrame_.end();
        // A tap within one frame gives down and up together, with held false.
        primary_.up = ended;
        primary_.held = !ended;
        primary_.position = followed->position;
        return;
    }
    // Without touches the mouse drives the pointer, and the finger is forgotten so that the next
    // touch is chosen afresh.
    primaryFinger_ = -1;
    const size_t left = Index(MouseButton::Left);
    primary_.down = mouseDown_[left];
    primary_.up = mouseUp_[left];
    primary_.held = mouseHeld_[left];
    primary_.position = mousePosition_;
}

// --- static readers ---

InputSystem* Input::System() {
    Engine* engine = Engine::Current();
    // Looked up on each call and not cached, so the readers follow whichever engine is current.
    return engine ? engine->Get<InputSystem>() : nullptr;
}

int Input::touchCount() {
    InputSystem* s = System();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* s = System();
    if (!s || index < 0 || static_cast<size_t>(index) >= s->touches().size()) {
        Touch none;
        // A bad index gives a touch that has already ended, so callers do not take it for an
        // active finger.
        none.phase = TouchPhase::Ended;
        return none;
    }
    return s->touches()[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) {
    InputSystem* s = System();
    return s && s->MouseButtonHeld(static_cast<MouseButton>(button));
}
bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = System();
    return s && s->MouseButtonDown(static_cast<MouseButton>(button));
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = System();
    return s && s->MouseButtonUp(static_cast<MouseButton>(button));
}
Vector2 Input::mousePosition() {
    InputSystem* s = System();
    return s ? s->mousePosition() : Vector2{0, 0};
}
Vector2 Input::mouseScrollDelta() {
    InputSystem* s = System();
    return s ? s->mouseScrollDelta() : Vector2{0, 0};
}
bool Input::GetKey(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyPressed(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyReleased(key);
}
PointerState Input::primary() {
    InputSystem* s = System();
    return s ? s->primary() : PointerState{};
}
Vector2 Input::steer() {
    InputSystem* s = System();
    return s ? s->steer() : Vector2{0, 0};
}
std::string Input::inputString() {
    InputSystem* s = System();
    // Holds the text of one frame only, so game code must read it every frame to miss nothing.
    return s ? s->inputString() : std::string();
}
TextComposition Input::compositionString() {
    InputSystem* s = System();
    return s ? s->composition() : TextComposition{};
}

}  // namespace host
