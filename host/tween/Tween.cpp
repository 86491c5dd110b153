/*
 * Animates values over time. A factory stores a state with a begin closure, which reads the start
 * value, and an apply closure, which writes eased progress; each tick of the TweenSystem moves the
 * listed states on through Advance. A sequence is a state too: it drives its nested tweens and
 * calls through the same Advance, and the system leaves those children alone. Handles hold weak
 * pointers, so they do nothing once their tween is gone. Callbacks may kill, restart or add
 * tweens, so the code checks the over flag, the target and the epoch again after calling out.
 */
#include "host/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "host/core/HostLog.h"
#include "host/core/Object.h"
#include "host/core/Random.h"
#include "host/core/RectTransform.h"
#include "host/core/Transform.h"

namespace host {

namespace detail {

// One entry on a sequence's timeline. The time is in seconds from the start of a loop, and a child
// sees the sequence's time less its own: with a start at 0.5 and the sequence at 0.7, the child
// stands at 0.2.
struct SequenceItem {
    double at = 0;
    std::shared_ptr<TweenState> tween;  // or else a call
    std::function<void()> callback;
    bool done = false;  // in the loop the sequence is in
};

// Owned by the system's list or, once nested, by the sequence's item. The delay has its own clock,
// so elapsed counts from the end of the delay and runs on through all loops.
struct TweenState {
    Ref<const Object> target;
    // Tells a tween made without a target, which runs freely, from one whose target has gone; the
    // reference alone is empty in both cases.
    bool hasTarget = false;

    double duration = 0;  // one loop
    double delay = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool autoKill = true;

    bool playing = true;
    bool begun = false;  // start values read
    bool startFired = false;
    // The end was reached. With autoKill off the state stays listed like this, so that Restart can
    // run it again.
    bool complete = false;
    bool over = false;    // killed or finished; dropped from the list after the tick
    bool nested = false;  // run by a sequence, not by the system
    double delayElapsed = 0;
    double elapsed = 0;
    int loop = 0;        // the loop elapsed is in (sequences)
    uint32_t epoch = 0;  // bumped by restarts, so that a tick interrupted by one stops

    std::function<void()> begin;
    std::function<void(float)> apply;

    bool isSequence = false;
    std::vector<SequenceItem> items;  // by start time, then in the order added
    // Where Join puts its tween: the start of the item placed last, or of an interval added since.
    double lastAt = 0;

    std::function<void()> onStart, onUpdate, onComplete, onKill;
};

}  // namespace detail

using detail::SequenceItem;
using detail::TweenState;
using StatePtr = std::shared_ptr<TweenState>;

namespace {

// Frames of 1/60 s add up to a duration only within rounding: a tween ends on the frame
// that reaches its duration, not one frame late.
constexpr double kEndSlack = 1e-6;
// A tick crossing more loop ends than this (a tiny loop in a long frame) skips the rest.
constexpr int kMaxLoopsPerTick = 1000;

bool Usable(const TweenState& s) {
    return !s.hasTarget || s.target.IsUsable();
}

// The state of a live tween whose target is still there; marks a tween of a gone target over.
bool Alive(TweenState& s) {
    if (s.over) return false;
    if (!Usable(s)) {
        // Marking it here also keeps a later Finish from running OnKill, as Finish returns at once
        // for a state that is over.
        s.over = true;
        return false;
    }
    return true;
}

bool HasLength(const TweenState& s) {
    return s.duration > 0 && std::isfinite(s.duration);
}

// The whole length, loops counted; no loops without length.
double Total(const TweenState& s) {
    if (!HasLength(s)) return 0;
    // An infinite total is never reached, so an endless tween does not complete by itself.
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return s.duration * s.loops;
}

// The length a nested tween takes on its sequence's timeline.
double NestedLength(const TweenState& s) {
    // The loop count is held at 1 or more, so an endless child cannot yield a negative length. A
    // 0.5 s tween with 3 loops takes 1.5 s.
    return HasLength(s) ? s.duration * std::max(1, s.loops) : 0;
}

// Runs a callback through a copy: it may replace or clear itself while it runs.
void Call(const std::function<void()>& callback, const char* what) {
    if (!callback) return;
    std::function<void()> copy = callback;
    Engine::Guard(what, nullptr, copy);
}

// True when the tween must not go on with this tick: killed, target gone, or restarted.
bool Interrupted(TweenState& s, uint32_t epoch) {
    // Callers note the epoch before calling out. If a callback restarts the tween, the older pass
    // has to stop, or it would overwrite the clock that the restart has just set to 0.
    return !Alive(s) || s.epoch != epoch;
}

// Progress within the loop pos falls in, turned for a yoyo's backward loops; 1 at the end.
double LoopProgress(const TweenState& s, double pos, int* loopOut) {
    // Without a length the progress is 1, so a tween of zero duration lands on its end value at
    // once. With a length of 2, three yoyo loops and pos 3.5, the loop is 1, the local time 1.5,
    // and the progress 0.75 is turned to 0.25.
    if (!HasLength(s)) return 1;
    if (s.loops == 1) {
        // The common case: one pass, no loop to find.
        if (loopOut) *loopOut = 0;
        return pos >= s.duration ? 1.0 : std::max(0.0, pos) / s.duration;
    }
    const double total = Total(s);
    int loop = 0;
    double local = 0;
    // The end belongs to the last loop. Plain division would put pos 6 of three 2 s loops at the
    // start of a fourth one. Two yoyo loops therefore end back at progress 0.
    if (pos >= total) {
        loop = s.loops - 1;
        local = s.duration;
    } else {
        // The cap keeps the cast within the range of int when an endless tween has run through a
        // huge number of loops.
        loop = static_cast<int>(std::min(std::floor(std::max(0.0, pos) / s.duration), 2.0e9));
        local = std::clamp(pos - loop * s.duration, 0.0, s.duration);
    }
    if (loopOut) *loopOut = loop;
    double p = local / s.duration;
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    return p;
}

void SeekChildren(TweenState& seq, double local);

// Writes the tween as it stands at pos of its timeline, without any callback.
void Render(TweenState& s, double pos) {
    // Before begin has run there is no start value, so writing would put out the placeholder
    // instead of the object's own value.
    if (!s.begun || !Alive(s)) return;
    if (!s.isSequence) {
        const float eased = Evaluate(s.ease, static_cast<float>(LoopProgress(s, pos, nullptr)));
        if (s.apply) Engine::Guard("Tween", nullptr, [&] { s.apply(eased); });
        return;
    }
    // A nested sequence turns its progress back into seconds of its own loop and places its
    // children there.
    SeekChildren(s, LoopProgress(s, pos, nullptr) * std::max(0.0, s.duration));
}

// Places every started child at local time of the sequence, the latest first, so that
// children sharing a value leave it as the earliest one has it.
void SeekChildren(TweenState& seq, double local) {
    for (size_t i = seq.items.size(); i-- > 0;) {
        StatePtr child = seq.items[i].tween;
        if (!child) continue;
        // Outside its slot a child is held at its nearer end. One that starts at 1 and lasts 0.5
        // gets 0.2 at local time 1.2, 0 at time 0.4, and 0.5 at time 3.
        Render(*child, std::clamp(local - seq.items[i].at, 0.0, NestedLength(*child)));
        if (!Alive(seq)) return;
    }
}

// A sequence's children forget this loop: done flags cleared, their own clocks at 0.
void ResetChildren(TweenState& seq) {
    for (SequenceItem& item : seq.items) {
        item.done = false;
        if (!item.tween) continue;
        TweenState& child = *item.tween;
        // The flags begun and startFired stay set, so in later loops a child reuses its first
        // start value and does not call OnStart again.
        child.elapsed = 0;
        child.loop = 0;
        child.complete = false;
        if (child.isSequence) ResetChildren(child);
    }
}

void Advance(const StatePtr& s, double to);

// Moves a sequence's children forward to local time b of the current loop.
void AdvanceChildren(const StatePtr& seq, double b) {
    // Goes through the items in order of their start and leaves out those that are done or still
    // to come. With items at 0, 0.5 and 1 and b at 0.7, the first tween is moved to 0.7, the
    // second to 0.2, and the third waits.
    const uint32_t epoch = seq->epoch;
    for (size_t i = 0; i < seq->items.size(); ++i) {
        // The reference holds across the calls below, because a sequence that has begun takes no
        // further items.
        SequenceItem& item = seq->items[i];
        if (item.done || item.at > b + kEndSlack) continue;
        if (!item.tween) {
            // Set before the call, so that a callback which completes the sequence does not run
            // itself a second time.
            item.done = true;
            Call(item.callback, "Tween sequence callback");
        } else {
            StatePtr child = item.tween;  // kept while it calls out
            if (Alive(*child)) {
                Advance(child, b - item.at);
                if (child->complete) item.done = true;
            } else {
                // A killed child or one with a gone target is passed over; the sequence keeps its
                // full length, so later items are not moved up.
                item.done = true;
            }
        }
        if (Interrupted(*seq, epoch)) return;
    }
}

// Starts a new loop of a sequence: a restarting one puts its children back at their start.
void NextLoop(const StatePtr& seq) {
    ++seq->loop;
    ResetChildren(*seq);
    // A yoyo needs no such jump, since its next loop begins where this one ended.
    if (seq->loopType == LoopType::Restart) SeekChildren(*seq, 0);
}

// Runs a tween's timeline forward to `to` (its own time, delay not counted), with its calls.
void Advance(const StatePtr& s, double to) {
    const uint32_t epoch = s->epoch;
    if (!Alive(*s)) return;
    // Start values are read at the first advance, after any delay, not when the tween is made.
    // This lets a later tween of a sequence start from where the earlier ones have left the
    // object.
    if (!s->begun) {
        s->begun = true;
        if (s->begin) Engine::Guard("Tween", nullptr, [&] { s->begin(); });
        if (Interrupted(*s, epoch)) return;
    }
    // Fires once in the life of the tween: Rewind does not clear the flag, so a restart brings no
    // second OnStart.
    if (!s->startFired) {
        s->startFired = true;
        Call(s->onStart, "Tween OnStart");
        if (Interrupted(*s, epoch)) return;
    }
    const double total = Total(*s);
    // Time does not run backwards here; going back is left to Rewind and SeekChildren.
    to = std::max(to, s->elapsed);
    // If the steps of a 1 s tween add up to 0.9999999, this moves the clock to exactly 1, so that
    // the end value is written and the tween completes in this frame.
    if (to + kEndSlack >= total) to = total;

    // A plain tween is written once per call, however many loops the step crosses: with 0.1 s
    // loops, a jump to 0.35 writes just the middle of the fourth loop.
    if (!s->isSequence) {
        s->elapsed = to;
        Render(*s, to);
    } else if (!HasLength(*s)) {
        // Nothing but calls (or empty tweens) at 0: all of them, once.
        s->elapsed = to;
        AdvanceChildren(s, 0);
    } else {
        // Walks loop by loop, so that the calls in every crossed loop are made. With 1 s loops,
        // three in all, and the clock at 0.8, a move to 2.3 runs in stretches to 1, 2 and 2.3.
        for (int crossed = 0;; ++crossed) {
            const double loopStart = s->loop * s->duration;
            const double loopEnd = loopStart + s->duration;
            const double segmentEnd = std::min(to, loopEnd);
            // Backward loops only place the children: 0.3 s into one of 1 s means local time 0.7.
            // Neither callback items nor the children's own callbacks run on the way back.
            if (s->loopType == LoopType::Yoyo && s->loop % 2 == 1) {
                SeekChildren(*s, s->duration - (segmentEnd - loopStart));
            } else {
                AdvanceChildren(s, segmentEnd - loopStart);
            }
            if (Interrupted(*s, epoch)) return;
            s->elapsed = segmentEnd;
            // Stops when the frame ends inside this loop or the whole run is finished; otherwise a
            // loop end was crossed and the next loop is set up.
            if (segmentEnd < loopEnd - kEndSlack || segmentEnd >= total) break;
            NextLoop(s);
            if (Interrupted(*s, epoch)) return;
            if (crossed >= kMaxLoopsPerTick) {
                // The loops in between leave nothing behind: go on from where the frame ends.
                s->loop = static_cast<int>(std::min(std::floor(to / s->duration), 2.0e9));
                // At the very end the division gives one loop too many: 5000 s of 1 s loops would
                // be loop 5000, while the last of 5000 loops is 4999.
                if (s->loops > 0) s->loop = std::min(s->loop, s->loops - 1);
                ResetChildren(*s);
            }
            // The frame ended right on a loop end. The new loop is set up but has had no time, so
            // its items at 0 wait for the next tick.
            if (to <= s->loop * s->duration) break;
        }
    }
    if (Interrupted(*s, epoch)) return;
    if (s->onUpdate) {
        Call(s->onUpdate, "Tween OnUpdate");
        if (Interrupted(*s, epoch)) return;
    }
    // The flag is set before the call, so that Complete called from within OnComplete finds
    // nothing left to do. OnUpdate has already run for the final value.
    if (s->elapsed >= total && !s->complete) {
        s->complete = true;
        Call(s->onComplete, "Tween OnComplete");
    }
}

void Finish(const StatePtr& s);

// Jumps to the end; an endless tween ends with the loop it is in.
void CompleteNow(const StatePtr& s) {
    if (!Alive(*s) || s->complete) return;
    // An endless tween gets a finite count first, since Advance cannot go to an infinite end. At
    // 2.6 s of 1 s loops the count becomes 3 and the tween ends at 3 s.
    if (s->loops < 0) {
        const double pos = HasLength(*s) ? s->elapsed / s->duration : 0;
        s->loops = static_cast<int>(std::min(std::floor(pos), 2.0e9)) + 1;
    }
    // Whatever is left of the delay counts as served.
    s->delayElapsed = s->delay;
    Advance(s, Total(*s));
}

void Finish(const StatePtr& s) {
    if (s->over) return;
    const bool usable = Usable(*s);
    // Set before OnKill runs, so that a Kill from inside that callback finds the tween already
    // ended.
    s->over = true;
    // A gone target's callbacks never run.
    if (usable) Call(s->onKill, "Tween OnKill");
    // Children end with their sequence, and their OnKill calls come after its own, including those
    // of children that completed long before.
    for (const SequenceItem& item : s->items) {
        if (item.tween) Finish(item.tween);
    }
}

// Back to the start values (written), the clock at 0.
void Rewind(const StatePtr& s) {
    // Makes any Advance of this tween that is still on the stack stop at its next check.
    ++s->epoch;
    // A tween that has not begun has written nothing, so there is nothing to put back. The begun
    // flag stays set: a replay starts from the value first read, even if the object has been moved
    // since.
    if (s->begun) {
        if (s->isSequence) {
            ResetChildren(*s);
            SeekChildren(*s, 0);
        } else {
            Render(*s, 0);
        }
    }
    s->elapsed = 0;
    s->loop = 0;
    s->complete = false;
    s->delayElapsed = 0;
}

void CollectByTarget(const StatePtr& s, const Object* target, std::vector<StatePtr>& out) {
    if (s->over) return;
    // A sequence is collected before its children. Finishing it ends them as well, and the caller
    // then skips them as already over.
    if (s->hasTarget && s->target.Get() == target) out.push_back(s);
    for (const SequenceItem& item : s->items) {
        if (item.tween) CollectByTarget(item.tween, target, out);
    }
}

}  // namespace

// --- handle ---

std::shared_ptr<TweenState> TweenHandle::Live() const {
    // The pointer is empty once the state has been dropped; the flag covers the time between the
    // end of the tween and the clean-up after the tick.
    auto s = state_.lock();
    return s && !s->over ? s : nullptr;
}

namespace {
// A nested tween's place and length are already counted into its sequence's duration, and its
// clock is driven from there, so these changes would put the two out of step. Ease, callbacks and
// Kill remain open to it.
bool RefuseNested(const StatePtr& s, const char* what) {
    if (!s->nested) return false;
    HostLog::Warning(std::string("Tween: ") + what +
                     " on a tween inside a sequence is refused; use the sequence's");
    return true;
}
}  // namespace

TweenHandle TweenHandle::SetEase(Ease ease) {
    if (auto s = Live()) {
        if (s->isSequence)
            HostLog::Warning("Tween: a sequence runs on linear time; ease its tweens instead");
        else
            s->ease = ease;
    }
    return *this;
}

TweenHandle TweenHandle::SetUpdate(bool unscaled) {
    // Has no effect on a tween inside a sequence, which moves by the time its sequence is given.
    if (auto s = Live()) s->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) {
    // Negative and NaN delays become 0.
    if (auto s = Live(); s && !RefuseNested(s, "SetDelay")) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto s = Live(); s && !RefuseNested(s, "SetLoops")) {
        // Only -1 means endless; 0 and the other negative numbers give a single pass.
        s->loops = loops == -1 ? -1 : std::max(1, loops);
        s->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) {
    // When off, the completed tween stays in the system's list until it is killed or its target
    // goes.
    if (auto s = Live()) s->autoKill = autoKill;
    return *this;
}

// Each callback setter holds one function: a second call replaces the first, and an empty function
// removes it.
TweenHandle TweenHandle::OnStart(std::function<void()> callback) {
    if (auto s = Live()) s->onStart = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) {
    if (auto s = Live()) s->onUpdate = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = Live()) s->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnKill(std::function<void()> callback) {
    if (auto s = Live()) s->onKill = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    auto s = Live();
    if (!s) return;
    if (complete) CompleteNow(s);
    // OnComplete may already have killed the tween, in which case this does nothing.
    Finish(s);
}

void TweenHandle::Complete() {
    auto s = Live();
    if (!s || RefuseNested(s, "Complete")) return;
    CompleteNow(s);
    if (s->complete && s->autoKill) Finish(s);
}

void TweenHandle::Pause() {
    // A paused tween is skipped by the tick altogether, so its delay stands still too.
    if (auto s = Live(); s && !RefuseNested(s, "Pause")) s->playing = false;
}

void TweenHandle::Play() {
    if (auto s = Live(); s && !RefuseNested(s, "Play")) s->playing = true;
}

void TweenHandle::Restart(bool includeDelay) {
    auto s = Live();
    if (!s || RefuseNested(s, "Restart") || !Alive(*s)) return;
    // The qualifier is needed, since inside the class the plain name means the member function,
    // which would also pause the tween.
    host::Rewind(s);
    if (!includeDelay) s->delayElapsed = s->delay;
    s->playing = true;
}

void TweenHandle::Rewind() {
    auto s = Live();
    if (!s || RefuseNested(s, "Rewind") || !Alive(*s)) return;
    host::Rewind(s);
    // Stays at its start until Play or Restart is called.
    s->playing = false;
}

bool TweenHandle::IsActive() const {
    auto s = Live();
    return s && Usable(*s);
}

bool TweenHandle::IsPlaying() const {
    auto s = Live();
    // True during the delay as well, when nothing has moved yet.
    return s && Usable(*s) && s->playing && !s->complete;
}

bool TweenHandle::IsComplete() const {
    // Reads the state directly and not through Live, so a tween that has just finished still
    // reports completion until its state is freed.
    auto s = state_.lock();
    return s && s->complete;
}

// Counts across loops but without the delay, while Duration gives one loop: halfway through the
// second loop of a 1 s tween this is 1.5.
float TweenHandle::Elapsed() const {
    auto s = state_.lock();
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
    auto s = state_.lock();
    return s ? static_cast<float>(std::max(0.0, s->duration)) : 0.0f;
}

// --- sequence ---

namespace {

// Negative, NaN and infinite times all become 0.
double Seconds(float t) {
    return t > 0 && std::isfinite(t) ? t : 0.0;
}

// The sequence when it can still take items; one line when not.
StatePtr Building(const std::shared_ptr<TweenState>& s, const char* what) {
    if (!s) return nullptr;
    // Items may not change once the sequence runs, because AdvanceChildren holds references into
    // the list while it calls out. A nested sequence is closed too, as the outer one has already
    // taken its length.
    if (s->begun || s->nested) {
        HostLog::Warning(
            std::string("Tween: ") + what +
            " on a sequence that has started or sits in another is refused; build it in the frame "
            "it is made");
        return nullptr;
    }
    return s;
}

// The tween, taken over by the sequence; nullptr (and one line) when it cannot be.
StatePtr Adopt(const StatePtr& seq, const std::shared_ptr<TweenState>& child, const char* what) {
    if (!child) {
        HostLog::Warning(std::string("Tween: ") + what + " of a missing or finished tween, nothing added");
        return nullptr;
    }
    // A sequence added to itself would recurse without end. A tween that has begun has already
    // read its start value and moved its clock, so it no longer fits a place on a timeline.
    if (child == seq || child->nested || child->begun) {
        HostLog::Warning(std::string("Tween: ") + what +
                         " of a tween that is running or in a sequence already is refused; add it in the "
                         "frame it is made");
        return nullptr;
    }
    // From here on the system's tick passes the child by and drops it from its list; the
    // sequence's item keeps it alive.
    child->nested = true;
    // An endless child has no length to reserve on the timeline and would never be done.
    if (child->loops < 0) {
        HostLog::Warning("Tween: an endless tween in a sequence plays once");
        child->loops = 1;
    }
    return child;
}

void Place(TweenState& seq, SequenceItem item) {
    // The search gives the place after all items with the same start, so items at one time run in
    // the order they were added.
    auto at = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                               [](double t, const SequenceItem& i) { return t < i.at; });
    // Taken before the item is moved into the list.
    seq.lastAt = item.at;
    seq.items.insert(at, std::move(item));
}

void InsertTween(TweenState& seq, double at, const StatePtr& child) {
    // The child's delay becomes its place on the timeline.
    at += child->delay;
    child->delay = 0;
    // With a sequence of 1 s, appending a 2 s tween with a 0.5 s delay puts it at 1.5 and makes
    // the sequence 3.5 s long. A shorter tween that runs beside a longer one leaves the length as
    // it is.
    seq.duration = std::max(seq.duration, at + NestedLength(*child));
    Place(seq, SequenceItem{at, child, nullptr, false});
}

// Everything moves by the same amount, so the list stays sorted. The place for Join is not moved
// here; both callers set it afterwards.
void ShiftAll(TweenState& seq, double by) {
    for (SequenceItem& item : seq.items) item.at += by;
    seq.duration += by;
}

}  // namespace

// Starts where the timeline ends so far, counting intervals and tweens that were inserted to run
// past the others.
Sequence Sequence::Append(TweenHandle tween) {
    if (auto s = Building(Live(), "Append"))
        if (auto child = Adopt(s, tween.Live(), "Append")) InsertTween(*s, std::max(0.0, s->duration), child);
    return *this;
}

// Starts together with the item added last. After appending a 1 s and a 2 s tween, a joined one
// starts at 1 like the second.
Sequence Sequence::Join(TweenHandle tween) {
    if (auto s = Building(Live(), "Join"))
        if (auto child = Adopt(s, tween.Live(), "Join")) InsertTween(*s, s->lastAt, child);
    return *this;
}

Sequence Sequence::Insert(float at, TweenHandle tween) {
    if (auto s = Building(Live(), "Insert"))
        if (auto child = Adopt(s, tween.Live(), "Insert")) InsertTween(*s, Seconds(at), child);
    return *this;
}

Sequence Sequence::Prepend(TweenHandle tween) {
    if (auto s = Building(Live(), "Prepend")) {
        if (auto child = Adopt(s, tween.Live(), "Prepend")) {
            // Read before InsertTween clears the delay. A 1 s tween with a 0.5 s delay pushes the
            // existing items back by 1.5.
            const double length = child->delay + NestedLength(*child);
            // Has to come before the insertion, or the new tween would be shifted as well.
            ShiftAll(*s, length);
            InsertTween(*s, 0, child);
        }
    }
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) {
    if (auto s = Building(Live(), "AppendInterval")) {
        // A Join after the interval starts with it, an Append after its end. On a 2 s sequence an
        // interval of 0.5 gives 2 and 2.5.
        s->lastAt = std::max(0.0, s->duration);
        s->duration = s->lastAt + Seconds(seconds);
    }
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) {
    if (auto s = Building(Live(), "PrependInterval")) {
        ShiftAll(*s, Seconds(seconds));
        // A Join that follows starts together with the new interval.
        s->lastAt = 0;
    }
    return *this;
}

// A call takes no time, so a tween appended next gets the same start; the call is ahead of it in
// the list and runs first.
Sequence Sequence::AppendCallback(std::function<void()> callback) {
    if (auto s = Building(Live(), "AppendCallback"))
        Place(*s, SequenceItem{std::max(0.0, s->duration), nullptr, std::move(callback), false});
    return *this;
}

Sequence Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto s = Building(Live(), "InsertCallback")) {
        const double when = Seconds(at);
        // A call set beyond the end lengthens the sequence, since otherwise the loop would finish
        // before reaching it.
        s->duration = std::max(s->duration, when);
        Place(*s, SequenceItem{when, nullptr, std::move(callback), false});
    }
    return *this;
}

// --- system ---

TweenSystem::~TweenSystem() = default;

// The system is added to the engine on first use, so each engine has its own and the result is
// nullptr only without an engine.
TweenSystem* TweenSystem::Current() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    if (auto* system = engine->Get<TweenSystem>()) return system;
    return &engine->AddSubsystem<TweenSystem>();
}

// Nothing is read or written until the first tick after the delay, so settings chained onto the
// handle in the meantime take effect from the start.
TweenHandle TweenSystem::Add(const Object* target, float duration, std::function<void()> begin,
                             std::function<void(float)> apply) {
    auto s = std::make_shared<TweenState>();
    s->target = Ref<const Object>(target);
    s->hasTarget = target != nullptr;
    // An unusable duration becomes 0: the tween then goes to its end value and completes on its
    // first advance.
    s->duration = std::isfinite(duration) && duration > 0 ? duration : 0.0;
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    tweens_.push_back(s);
    return TweenHandle(s);
}

Sequence TweenSystem::AddSequence(const Object* target) {
    auto s = std::make_shared<TweenState>();
    s->target = Ref<const Object>(target);
    s->hasTarget = target != nullptr;
    s->isSequence = true;
    s->ease = Ease::Linear;
    tweens_.push_back(s);
    return Sequence(s);
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // Collected first and ended afterwards, since the callbacks may add tweens and so move the
    // list being walked.
    std::vector<StatePtr> doomed;
    for (const StatePtr& s : tweens_) {
        // Newly nested tweens stay in this list until the next tick, but they are reached through
        // their sequence and must not be collected twice.
        if (!s->nested) CollectByTarget(s, target, doomed);
    }
    int killed = 0;
    for (const StatePtr& s : doomed) {
        // An earlier one's callback may have ended it already.
        if (s->over) continue;
        if (complete) CompleteNow(s);
        Finish(s);
        ++killed;
    }
    return killed;
}

// Paused tweens and completed ones kept with autoKill off are counted too; a sequence counts as
// one whatever it contains.
size_t TweenSystem::activeCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const StatePtr& s) {
        return !s->over && !s->nested && Usable(*s);
    }));
}

void TweenSystem::Tweens(float delta, float unscaledDelta) {
    // A callback that calls this again is turned away, because the inner run would erase entries
    // from the list the outer one is indexing.
    if (ticking_) return;
    ticking_ = true;
    // Only the tweens present now: ones made by callbacks start with the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: callbacks may add tweens and move the list.
        StatePtr s = tweens_[i];
        if (s->nested || !Alive(*s) || !s->playing || s->complete) continue;
        const float raw = s->unscaled ? unscaledDelta : delta;
        // A negative, NaN or infinite step counts as 0. A step of 0 still goes through Advance, so
        // start values are read and OnStart and OnUpdate run even while game time stands still.
        double dt = raw > 0 && std::isfinite(raw) ? raw : 0.0;
        if (s->delayElapsed < s->delay) {
            s->delayElapsed += dt;
            if (s->delayElapsed + kEndSlack < s->delay) continue;
            // Time beyond the delay goes to the tween. With a delay of 0.5, 0.45 served and a
            // frame of 0.1, the tween starts with 0.05 in the same frame.
            dt = std::max(0.0, s->delayElapsed - s->delay);
            s->delayElapsed = s->delay;
        }
        Advance(s, s->elapsed + dt);
        if (!s->over && s->complete && s->autoKill) Finish(s);
    }
    ticking_ = false;
    // Ended tweens are erased only after the loop, so positions in the list hold during it. Nested
    // ones leave the list here but live on in their sequence.
    std::erase_if(tweens_, [](const StatePtr& s) { return s->over || s->nested; });
}

// --- factories ---

namespace {

// Without an engine the factories return an empty handle, on which further settings do nothing, so
// callers can chain without a check.
TweenSystem* SystemFor(const char* what) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) HostLog::Warning(std::string("Tween: no engine for ") + what + ", nothing animated");
    return system;
}

bool Refuse(const void* target, const char* what) {
    if (target) return false;
    HostLog::Warning(std::string("Tween: ") + what + " without a target, nothing animated");
    return true;
}

// Exact at both ends: 0 gives a, 1 gives b.
float Lerp(float a, float b, float e) {
    // Eases that overshoot pass values outside 0..1, and the result then goes beyond the ends:
    // from 0 to 10, 1.1 gives 11.
    return e == 1.0f ? b : a + (b - a) * e;
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float e) {
    return e == 1.0f ? b : a + (b - a) * e;
}

using VectorGetter = Vector3 (Transform::*)() const;
using VectorSetter = void (Transform::*)(const Vector3&);

// A vector of the transform towards `to` on the axes of mask (bits x, y, z); the other axes are
// left as they are at each write.
TweenHandle VectorTween(const char* what, Transform* target, Vector3 to, float duration, VectorGetter get,
                        VectorSetter set, unsigned mask = 7) {
    if (Refuse(target, what)) return {};
    TweenSystem* system = SystemFor(what);
    if (!system) return {};
    // Shared by both closures: the first fills it when the tween begins, the second reads it at
    // each write.
    auto from = std::make_shared<Vector3>(0.0f);
    // The raw pointer is only used while the system sees the target alive.
    return system->Add(
        target, duration, [target, from, get] { *from = (target->*get)(); },
        [target, from, to, get, set, mask](float e) {
            if (mask == 7) {
                (target->*set)(Lerp(*from, to, e));
                return;
            }
            // Read afresh at each write, so that a tween of x and another of y can run on one
            // transform without undoing each other.
            Vector3 v = (target->*get)();
            for (int axis = 0; axis < 3; ++axis) {
                // Bit 0 is x, so mask 2 writes y alone and leaves x and z as just read.
                if (mask & (1u << axis)) v[axis] = Lerp((*from)[axis], to[axis], e);
            }
            (target->*set)(v);
        });
}

// The signed turn from a to b in (-180, 180].
float ShortTurn(float a, float b) {
    // The remainder keeps the sign of the difference and lies within 360 either way, so one
    // correction is enough. From 350 to 10 it is -340, which becomes 20; from 0 to -180 the result
    // is 180.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

using Vector2Getter = Vector2 (RectTransform::*)() const;
using Vector2Setter = void (RectTransform::*)(const Vector2&);

TweenHandle RectTween(const char* what, RectTransform* target, Vector2 to, float duration, Vector2Getter get,
                      Vector2Setter set, unsigned mask = 3) {
    if (Refuse(target, what)) return {};
    TweenSystem* system = SystemFor(what);
    if (!system) return {};
    auto from = std::make_shared<Vector2>(0.0f);
    return system->Add(
        target, duration, [target, from, get] { *from = (target->*get)(); },
        [target, from, to, get, set, mask](float e) {
            // With both axes selected everything is overwritten below, so the current value need
            // not be read.
            Vector2 v = mask == 3 ? Vector2(0.0f) : (target->*get)();
            for (int axis = 0; axis < 2; ++axis) {
                if (mask & (1u << axis)) v[axis] = Lerp((*from)[axis], to[axis], e);
            }
            (target->*set)(v);
        });
}

// Offsets from the start value over the progress 0..1 that end at 0: punches and shakes.
TweenHandle OffsetTween(const char* what, Transform* target, float duration, VectorGetter get,
                        VectorSetter set, std::function<Vector3(float)> offset) {
    if (Refuse(target, what)) return {};
    TweenSystem* system = SystemFor(what);
    if (!system) return {};
    auto from = std::make_shared<Vector3>(0.0f);
    // Each write is the start value plus an offset, not a step from the last write, so rounding
    // does not build up. Other changes made to the same value meanwhile are overwritten.
    return system->Add(
        target, duration, [target, from, get] { *from = (target->*get)(); },
        [target, from, set, offset = std::move(offset)](float e) {
            // The end is the start value itself.
            (target->*set)(e == 1.0f ? *from : *from + offset(e));
        });
}

// A punch: out by punch at once, then swings that die away to 0 at the end.
std::function<Vector3(float)> PunchCurve(Vector3 punch, int vibrato, float elasticity) {
    // The number of half waves over the whole progress. The progress arrives eased, by OutQuad
    // unless SetEase says otherwise, so the swings come faster at the start.
    const int swings = std::clamp(vibrato, 1, 100);
    const float bounce = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    // The progress at which the first half wave is at its top: 0.05 for 10 swings.
    const float peak = 0.5f / static_cast<float>(swings);
    return [punch, swings, bounce, peak](float e) {
        e = std::clamp(e, 0.0f, 1.0f);
        float wave = std::sin(std::numbers::pi_v<float> * static_cast<float>(swings) * e);
        // Elasticity scales only the swings to the far side: at 0 the value never goes past its
        // start, at 1 both sides swing alike.
        if (wave < 0) wave *= bounce;
        // Held at 1 up to the first top, so that the full punch is reached, then falling evenly to
        // 0. With 10 swings, the second top at 0.15 has about 0.89 of the strength.
        const float decay = e <= peak ? 1.0f : (1.0f - e) / (1.0f - peak);
        return punch * (wave * decay);
    };
}

// A shake: jolts at random, each roughly opposite the last, then back to 0.
std::function<Vector3(float)> ShakeCurve(float duration, Vector3 strength, int vibrato, float randomness,
                                         bool fadeOut) {
    const float seconds = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    // Vibrato is jolts per second: 10 over half a second gives 5. At least 2 are made even for a
    // very short shake, and at most 200.
    const int count =
        std::clamp(static_cast<int>(std::lround(std::clamp(vibrato, 1, 100) * seconds)), 2, 200);
    const float stray = (std::isfinite(randomness) ? std::clamp(randomness, 0.0f, 180.0f) : 90.0f) / 180.0f;
    // The jolts are drawn once, when the tween is made, and shared by copies of the curve, so
    // every loop of the tween repeats the same shake.
    auto points = std::make_shared<std::vector<Vector3>>();
    points->reserve(count + 2);
    points->push_back(Vector3(0.0f));
    Vector3 direction(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
    for (int i = 0; i < count; ++i) {
        // Normalising a vector of almost no length would divide by about zero, so a fixed
        // direction steps in.
        if (glm::length(direction) < 1e-4f) direction = Vector3(1, 0, 0);
        direction = glm::normalize(direction);
        // For 5 jolts the strengths are 1, 0.8, 0.6, 0.4 and 0.2, before the closing point at 0.
        const float fade = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
        points->push_back(direction * strength * fade);
        const Vector3 jitter(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                             Random::Range(-1.0f, 1.0f));
        // With randomness 0 the next jolt goes straight back. At 90 stray is 0.5, and the reversed
        // direction is bent by up to 1 on each axis before it is normalised again.
        direction = -direction + jitter * (2 * stray);
    }
    points->push_back(Vector3(0.0f));
    return [points](float e) {
        const float segments = static_cast<float>(points->size() - 1);
        const float x = std::clamp(e, 0.0f, 1.0f) * segments;
        // Five jolts make 7 points and 6 segments. At progress 1 the position is 6, and the limit
        // keeps it in segment 5 with fraction 1 instead of reading past the last point.
        const size_t i = std::min(static_cast<size_t>(x), points->size() - 2);
        return Lerp((*points)[i], (*points)[i + 1], x - static_cast<float>(i));
    };
}

// An axis that is not finite contributes nothing, while the others keep their values.
Vector3 Sanitized(Vector3 v) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(v[axis])) v[axis] = 0;
    }
    return v;
}

// --- paths ---

// A curve through points, walked at an even speed: lengths are measured on samples of each
// segment, and a waypoint is a sample, so the walk passes it exactly.
class PathCurve {
  public:
    PathCurve(std::vector<Vector3> points, PathType type) : points_(std::move(points)), type_(type) {
        // A straight segment is measured exactly by its ends; a curved one is approximated by 16
        // chords.
        const int perSegment = type_ == PathType::Linear ? 1 : 16;
        lengths_.push_back(0);
        // The two lists run in parallel: each entry in lengths_ is the distance walked up to the
        // sample at the same index.
        samples_.push_back({0, 0});
        for (size_t seg = 0; seg + 1 < points_.size(); ++seg) {
            Vector3 last = points_[seg];
            for (int k = 1; k <= perSegment; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(perSegment);
                const Vector3 p = k == perSegment ? points_[seg + 1] : Point(seg, t);
                lengths_.push_back(lengths_.back() + glm::length(p - last));
                samples_.push_back({seg, t});
                last = p;
            }
        }
    }

    // The point at fraction u (0..1) of the length.
    Vector3 At(float u) const {
        // A single point, or points that all coincide, give no length to walk. The negated test
        // also catches a NaN length.
        if (points_.size() == 1 || !(lengths_.back() > 0)) return points_.back();
        const float want = std::clamp(u, 0.0f, 1.0f) * lengths_.back();
        // Lengths never fall along the list, so a binary search works. With straight stretches of
        // 3 and 4 the list is 0, 3, 7; halfway is 3.5, which lies 0.125 into the second stretch.
        auto it = std::lower_bound(lengths_.begin(), lengths_.end(), want);
        if (it == lengths_.begin()) return points_.front();
        if (it == lengths_.end()) return points_.back();
        const size_t i = static_cast<size_t>(it - lengths_.begin());
        const float span = lengths_[i] - lengths_[i - 1];
        const float f = span > 0 ? (want - lengths_[i - 1]) / span : 1.0f;
        const Sample& a = samples_[i - 1];
        const Sample& b = samples_[i];
        // Gives the waypoint itself, without the rounding of the curve formula.
        if (f >= 1.0f && b.t == 1.0f) return points_[b.segment + 1];
        // Within one segment: between the two samples' curve parameters.
        const float ta = a.segment == b.segment ? a.t : 0.0f;
        // When the earlier sample closes the previous segment, its parameter 1 there is 0 in this
        // one.
        return Point(b.segment, ta + (b.t - ta) * f);
    }

  private:
    struct Sample {
        size_t segment;
        float t;
    };

    Vector3 Point(size_t seg, float t) const {
        const Vector3& p1 = points_[seg];
        const Vector3& p2 = points_[seg + 1];
        if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
        // The ends borrow a mirrored neighbour so that the curve starts and ends straight.
        const Vector3 p0 = seg > 0 ? points_[seg - 1] : p1 * 2.0f - p2;
        const Vector3 p3 = seg + 2 < points_.size() ? points_[seg + 2] : p2 * 2.0f - p1;
        const float t2 = t * t, t3 = t2 * t;
        // A uniform Catmull-Rom spline: t = 0 gives p1, t = 1 gives p2, and the outer two points
        // only shape the tangents.
        return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                       (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
    }

    std::vector<Vector3> points_;
    PathType type_;
    std::vector<float> lengths_;
    std::vector<Sample> samples_;
};

}  // namespace

TweenHandle Tween::Scale(Transform* target, Vector3 to, float duration) {
    return VectorTween("Scale", target, to, duration, &Transform::localScale, &Transform::SetLocalScale);
}

TweenHandle Tween::LocalMove(Transform* target, Vector3 to, float duration) {
    return VectorTween("LocalMove", target, to, duration, &Transform::localPosition,
                       &Transform::SetLocalPosition);
}

TweenHandle Tween::LocalMoveX(Transform* target, float to, float duration) {
    // Mask 1 picks x; the zeros for the other axes are not read.
    return VectorTween("LocalMoveX", target, Vector3(to, 0, 0), duration, &Transform::localPosition,
                       &Transform::SetLocalPosition, 1);
}

TweenHandle Tween::LocalMoveY(Transform* target, float to, float duration) {
    return VectorTween("LocalMoveY", target, Vector3(0, to, 0), duration, &Transform::localPosition,
                       &Transform::SetLocalPosition, 2);
}

TweenHandle Tween::LocalMoveZ(Transform* target, float to, float duration) {
    return VectorTween("LocalMoveZ", target, Vector3(0, 0, to), duration, &Transform::localPosition,
                       &Transform::SetLocalPosition, 4);
}

TweenHandle Tween::Move(Transform* target, Vector3 to, float duration) {
    return VectorTween("Move", target, to, duration, &Transform::position, &Transform::SetPosition);
}

TweenHandle Tween::MoveX(Transform* target, float to, float duration) {
    return VectorTween("MoveX", target, Vector3(to, 0, 0), duration, &Transform::position,
                       &Transform::SetPosition, 1);
}

TweenHandle Tween::MoveY(Transform* target, float to, float duration) {
    return VectorTween("MoveY", target, Vector3(0, to, 0), duration, &Transform::position,
                       &Transform::SetPosition, 2);
}

TweenHandle Tween::LocalRotate(Transform* target, Vector3 eulerTo, float duration) {
    if (Refuse(target, "LocalRotate")) return {};
    TweenSystem* system = SystemFor("LocalRotate");
    if (!system) return {};
    struct Turn {
        Vector3 from{0.0f}, by{0.0f};
    };
    auto turn = std::make_shared<Turn>();
    return system->Add(
        target, duration,
        [target, turn, eulerTo] {
            turn->from = target->localEulerAngles();
            // Each axis takes its own shorter way, so 350 to 10 turns by 20 and not back by 340.
            for (int axis = 0; axis < 3; ++axis) turn->by[axis] = ShortTurn(turn->from[axis], eulerTo[axis]);
        },
        [target, turn, eulerTo](float e) {
            // The last write uses the requested angles themselves; start plus turn could leave 370
            // where 10 was asked for.
            target->SetLocalEulerAngles(e == 1.0f ? eulerTo : turn->from + turn->by * e);
        });
}

// Works in world space on quaternions, turning along one arc, whereas LocalRotate moves the three
// angles separately.
TweenHandle Tween::Rotate(Transform* target, Vector3 eulerTo, float duration) {
    if (Refuse(target, "Rotate")) return {};
    TweenSystem* system = SystemFor("Rotate");
    if (!system) return {};
    auto from = std::make_shared<Quaternion>(1, 0, 0, 0);
    const Quaternion to = math::Euler(eulerTo);
    return system->Add(
        target, duration, [target, from] { *from = target->rotation(); },
        [target, from, to](float e) { target->SetRotation(e == 1.0f ? to : glm::slerp(*from, to, e)); });
}

TweenHandle Tween::AnchorPos(RectTransform* target, Vector2 to, float duration) {
    return RectTween("AnchorPos", target, to, duration, &RectTransform::anchoredPosition,
                     &RectTransform::SetAnchoredPosition);
}

TweenHandle Tween::AnchorPosX(RectTransform* target, float to, float duration) {
    return RectTween("AnchorPosX", target, Vector2(to, 0), duration, &RectTransform::anchoredPosition,
                     &RectTransform::SetAnchoredPosition, 1);
}

TweenHandle Tween::AnchorPosY(RectTransform* target, float to, float duration) {
    return RectTween("AnchorPosY", target, Vector2(0, to), duration, &RectTransform::anchoredPosition,
                     &RectTransform::SetAnchoredPosition, 2);
}

TweenHandle Tween::SizeDelta(RectTransform* target, Vector2 to, float duration) {
    return RectTween("SizeDelta", target, to, duration, &RectTransform::sizeDelta,
                     &RectTransform::SetSizeDelta);
}

// The target only decides how long the tween lives; the colour goes through the two functions.
// Channels are not clamped, so an overshooting ease can hand the setter values outside the two
// colours.
TweenHandle Tween::ColorTo(const Object* target, std::function<host::Color()> get,
                           std::function<void(host::Color)> set, host::Color to, float duration) {
    if (Refuse(target, "Color")) return {};
    if (!get || !set) {
        HostLog::Warning("Tween: Color without a getter and a setter, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Color");
    if (!system) return {};
    auto from = std::make_shared<host::Color>();
    return system->Add(
        target, duration, [get, from] { *from = get(); },
        [from, to, set = std::move(set)](float e) {
            set(host::Color{Lerp(from->r, to.r, e), Lerp(from->g, to.g, e), Lerp(from->b, to.b, e),
                            Lerp(from->a, to.a, e)});
        });
}

TweenHandle Tween::FadeTo(const Object* target, std::function<host::Color()> get,
                          std::function<void(host::Color)> set, float alpha, float duration) {
    if (Refuse(target, "Fade")) return {};
    if (!get || !set) {
        HostLog::Warning("Tween: Fade without a getter and a setter, nothing animated");
        return {};
    }
    return AlphaTo(
        target, [get] { return get().a; },
        [get, set](float a) {
            // The colour is read again at each write, so changes made to red, green or blue during
            // the fade are kept.
            host::Color c = get();
            c.a = a;
            set(c);
        },
        alpha, duration);
}

TweenHandle Tween::AlphaTo(const Object* target, std::function<float()> get, std::function<void(float)> set,
                           float alpha, float duration) {
    if (Refuse(target, "Fade")) return {};
    if (!get || !set) {
        HostLog::Warning("Tween: Fade without a getter and a setter, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Fade");
    if (!system) return {};
    // Only the end value is limited to 0..1, with a non-finite alpha taken as 0; an overshooting
    // ease can still pass it on the way.
    const float to = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
    auto from = std::make_shared<float>(0.0f);
    return system->Add(
        target, duration, [get = std::move(get), from] { *from = get(); },
        [from, to, set = std::move(set)](float e) { set(Lerp(*from, to, e)); });
}

// A null target is accepted here, unlike in the factories that move an object. The tween then has
// no lifetime to follow, so whatever the setter uses must last until the tween ends. The start is
// given, so there is no begin step.
TweenHandle Tween::Value(const Object* target, float from, float to, float duration,
                         std::function<void(float)> setter) {
    if (!setter) {
        HostLog::Warning("Tween: Value without a setter, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Value");
    if (!system) return {};
    return system->Add(target, duration, nullptr,
                       [from, to, setter = std::move(setter)](float e) { setter(Lerp(from, to, e)); });
}

TweenHandle Tween::Value(const Object* target, Vector3 from, Vector3 to, float duration,
                         std::function<void(Vector3)> setter) {
    if (!setter) {
        HostLog::Warning("Tween: Value without a setter, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Value");
    if (!system) return {};
    return system->Add(target, duration, nullptr,
                       [from, to, setter = std::move(setter)](float e) { setter(Lerp(from, to, e)); });
}

TweenHandle Tween::PunchScale(Transform* target, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
    return OffsetTween("PunchScale", target, duration, &Transform::localScale, &Transform::SetLocalScale,
                       PunchCurve(Sanitized(punch), vibrato, elasticity));
}

TweenHandle Tween::PunchPosition(Transform* target, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    return OffsetTween("PunchPosition", target, duration, &Transform::localPosition,
                       &Transform::SetLocalPosition, PunchCurve(Sanitized(punch), vibrato, elasticity));
}

TweenHandle Tween::PunchRotation(Transform* target, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    return OffsetTween("PunchRotation", target, duration, &Transform::localEulerAngles,
                       &Transform::SetLocalEulerAngles, PunchCurve(Sanitized(punch), vibrato, elasticity));
}

TweenHandle Tween::ShakeScale(Transform* target, float duration, Vector3 strength, int vibrato,
                              float randomness, bool fadeOut) {
    // Checked here as well as in OffsetTween, because the curve is built first as an argument and
    // would draw random numbers for nothing.
    if (Refuse(target, "ShakeScale")) return {};
    return OffsetTween("ShakeScale", target, duration, &Transform::localScale, &Transform::SetLocalScale,
                       ShakeCurve(duration, Sanitized(strength), vibrato, randomness, fadeOut));
}

TweenHandle Tween::ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    if (Refuse(target, "ShakePosition")) return {};
    return OffsetTween("ShakePosition", target, duration, &Transform::localPosition,
                       &Transform::SetLocalPosition,
                       ShakeCurve(duration, Sanitized(strength), vibrato, randomness, fadeOut));
}

TweenHandle Tween::ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    if (Refuse(target, "ShakeRotation")) return {};
    return OffsetTween("ShakeRotation", target, duration, &Transform::localEulerAngles,
                       &Transform::SetLocalEulerAngles,
                       ShakeCurve(duration, Sanitized(strength), vibrato, randomness, fadeOut));
}

TweenHandle Tween::Path(Transform* target, std::vector<Vector3> waypoints, float duration,
                        PathOptions options) {
    if (Refuse(target, "Path")) return {};
    // One waypoint with a NaN would spoil every length measured after it, so bad ones are dropped
    // and the path runs through the rest.
    std::erase_if(waypoints, [](const Vector3& p) {
        return !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z);
    });
    if (waypoints.empty()) {
        HostLog::Warning("Tween: Path without waypoints, nothing animated");
        return {};
    }
    TweenSystem* system = SystemFor("Path");
    if (!system) return {};
    const float ahead =
        std::isfinite(options.lookAhead) ? std::clamp(options.lookAhead, 0.0001f, 0.5f) : 0.01f;
    // Created empty and filled when the tween begins, because the path starts from where the
    // target stands at that moment. Writes happen only after that step, so the inner pointer is
    // set by then.
    auto curve = std::make_shared<std::unique_ptr<PathCurve>>();
    return system->Add(
        target, duration,
        [target, curve, waypoints = std::move(waypoints), options] {
            std::vector<Vector3> points;
            points.reserve(waypoints.size() + 2);
            points.push_back(options.local ? target->localPosition() : target->position());
            points.insert(points.end(), waypoints.begin(), waypoints.end());
            // Adds the start position once more, so the walk ends where it began.
            if (options.closed) points.push_back(points.front());
            *curve = std::make_unique<PathCurve>(std::move(points), options.type);
        },
        [target, curve, options, ahead](float e) {
            const PathCurve& path = **curve;
            const Vector3 at = path.At(e);
            if (options.local)
                target->SetLocalPosition(at);
            else
                target->SetPosition(at);
            if (!options.orientToPath) return;
            // Towards a point a little further on; at the very end, along the last stretch.
            Vector3 from = at, toward = path.At(e + ahead);
            // Past the end there is nothing to look at: with a look-ahead of 0.01 and progress
            // 0.995, the direction is taken from 0.99 to 1.
            if (e + ahead > 1.0f) {
                from = path.At(1.0f - ahead);
                toward = path.At(1.0f);
            }
            Vector3 direction = toward - from;
            // Local waypoints lie in the parent's space, while the rotation set below is a world
            // one.
            if (options.local && target->parent())
                direction = target->parent()->TransformDirection(direction);
            // With no direction to speak of, as at coinciding points, the last rotation is kept.
            if (glm::length(direction) > 1e-6f)
                target->SetRotation(math::LookRotation(glm::normalize(direction)));
        });
}

// The target is optional. If one is given and goes away, the whole sequence stops, whatever its
// children animate.
Sequence Tween::NewSequence(const Object* target) {
    TweenSystem* system = SystemFor("Sequence");
    if (!system) return {};
    return system->AddSequence(target);
}

int Tween::Kill(const Object* target, bool complete) {
    // Looks the system up without creating it: an engine that has none has no tweens to end.
    Engine* engine = Engine::Current();
    TweenSystem* system = engine ? engine->Get<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

}  // namespace host
