/*
 * Plays one rewarded video at a time as a countdown, with game time stopped until it ends and the
 * listeners are told of the outcome. ServicesClock, a frame subsystem of the engine, passes
 * unscaled time to Tick, which advances the video and then pumps NativeSdk's callbacks. Scripted
 * answers can change a video's length and outcome or leave it unanswered. The remaining calls note
 * what was asked for, so that it can be read back. Apart from three atomic flags, everything lives
 * in one unlocked state object.
 */
#include "host/services/PlatformServices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/services/NativeSdk.h"
#include "host/services/VideoOverlay.h"

namespace host {
namespace {

// These flags are atomic and stand outside ServicesState, so replacing that state does not touch
// them and Reset has to set each one.
std::atomic<bool> deleteGameData{false};
std::atomic<bool> loadingPanelShown{true};
std::atomic<bool> logEnabled{true};

// Shared between the listener list and the snapshot RaiseEnded walks, so removed, once set through
// the list, is also seen by a round already under way.
struct ListenerSlot {
    int id = 0;
    PlatformServices::VideoEndedListener call;
    bool removed = false;
};

// outcome counts only when scripted is set, and savedTimeScale only while stoppedTime is set.
struct Video {
    bool playing = false;
    std::string key;
    float secondsLeft = 0;
    PlatformServices::Outcome outcome = PlatformServices::Outcome::Success;
    bool scripted = false;
    std::string nativePlacement;
    // Game time's scale before the video stopped it, given back when it ends.
    float savedTimeScale = 1;
    bool stoppedTime = false;
};

struct ServicesState {
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    int nextId = 1;
    Video video;
    std::map<std::string, PlatformServices::ScriptedAnswer> answers;
    std::map<std::string, int> shown;
    int bannerHidden = 0;
    int nativeAds = 0;
    bool lastNativeFlag = false;
    std::string lastPage;
};

ServicesState& State() {
    static ServicesState state;
    return state;
}

// Drives the countdown every frame on unscaled time, which goes on while game time stands still.
class ServicesClock final : public FrameSubsystem {
  public:
    void Tweens(float, float unscaledDelta) override { PlatformServices::Tick(unscaledDelta); }
};

void EnsureClock() {
    if (Engine* engine = Engine::Current()) {
        // One clock per engine: a second would call Tick twice a frame and halve each video's
        // length. Without a current engine nothing is attached, and the countdown moves only when
        // Tick is called directly.
        if (!engine->Get<ServicesClock>()) engine->AddSubsystem<ServicesClock>();
    }
}

void StopGameTime(Video& video) {
    Engine* engine = Engine::Current();
    if (!engine) return;
    video.savedTimeScale = engine->timeScale();
    video.stoppedTime = true;
    engine->SetTimeScale(0.0f);
}

// Does nothing unless StopGameTime ran before, and clears the flag first, so a second call is
// harmless. A game at 1.5 goes to 0 for the video and back to 1.5; if someone set 2 meanwhile, the
// scale is no longer 0 and 2 stays.
void RestoreGameTime(Video& video) {
    if (!video.stoppedTime) return;
    video.stoppedTime = false;
    // Someone who set another scale meanwhile keeps it.
    if (Engine* engine = Engine::Current(); engine && engine->timeScale() == 0.0f)
        engine->SetTimeScale(video.savedTimeScale);
}

void RaiseEnded(bool success, const std::string& key) {
    HostLog::Plain(
        fmt::format("[services] rewarded video '{}' ended: {}", key, success ? "success" : "failure"));
    // A snapshot: listeners may add or remove listeners, also themselves.
    auto snapshot = State().listeners;
    for (auto& slot : snapshot) {
        // Skips a listener that an earlier one in this round removed.
        if (slot->removed) continue;
        // Caught per listener, so that one that throws does not keep the others from hearing the
        // outcome.
        try {
            slot->call(success, key);
        } catch (const std::exception& e) {
            HostLog::Error(fmt::format("[services] video listener failed: {}", e.what()));
        } catch (...) {
            HostLog::Error("[services] video listener failed");
        }
    }
}

// Ends the playing video with the outcome; the state is cleared before anyone hears of it, so
// that a listener may show the next video at once.
void EndVideo(bool success) {
    Video& video = State().video;
    if (!video.playing) return;
    // Moved into a local because a listener may start the next video, which overwrites the shared
    // key while this one is still being reported.
    std::string key = std::move(video.key);
    video.key.clear();
    std::string placement = std::move(video.nativePlacement);
    video.playing = false;
    video.secondsLeft = 0;
    video.scripted = false;
    // Has to come before the listeners: a next video started by one of them saves the current
    // scale, and would save 0 if time still stood still.
    RestoreGameTime(video);
    RaiseEnded(success, key);
    // After the listeners: one of them may have shown the next video.
    VideoOverlay::Sync();
    if (success && !placement.empty())
        NativeSdk::Inject("AdsCallback", NativeSdk::AdsBackInfoJson(placement, "videos"));
}

// The length is in bytes, and a key of exactly kMaxKeyLength still passes.
bool ValidKey(const std::string& key) {
    return !key.empty() && key.size() <= PlatformServices::kMaxKeyLength;
}

}  // namespace

// True means the request was accepted, not that an ending will follow: a key scripted as NoAnswer
// gets true but no video and no listener call. False comes back for a bad key or while another
// video plays, and then nothing is counted.
bool PlatformServices::ShowRewardedVideo(const std::string& key) {
    ServicesState& s = State();
    if (!ValidKey(key)) {
        HostLog::Warning(fmt::format("[services] rewarded video refused: bad key of {} bytes", key.size()));
        return false;
    }
    if (s.video.playing) {
        HostLog::Warning(
            fmt::format("[services] rewarded video '{}' refused: '{}' still plays", key, s.video.key));
        return false;
    }
    // Counted before the script is looked up, so requests that stay unanswered are included.
    ++s.shown[key];
    Video video;
    video.key = key;
    video.secondsLeft = kVideoSeconds;
    // The answer is copied and stays in the map, so it serves each later showing of the key, and
    // changing it does not affect a video already playing. A scripted delay of 2 plays for 2
    // seconds instead of kVideoSeconds.
    if (auto it = s.answers.find(key); it != s.answers.end()) {
        const ScriptedAnswer& answer = it->second;
        if (answer.outcome == Outcome::NoAnswer) {
            HostLog::Plain(fmt::format("[services] rewarded video '{}': no answer", key));
            return true;
        }
        video.scripted = true;
        video.outcome = answer.outcome;
        video.secondsLeft = answer.delaySeconds;
        video.nativePlacement = answer.nativePlacement;
    }
    HostLog::Plain(fmt::format("[services] rewarded video '{}' plays for {:.1f} s", key, video.secondsLeft));
    video.playing = true;
    // Stored before game time is stopped, because StopGameTime writes the saved scale into the
    // video it is given, and EndVideo later reads it from the shared one.
    s.video = std::move(video);
    StopGameTime(s.video);
    EnsureClock();
    VideoOverlay::Sync();
    // A scripted answer without delay still arrives on the next frame, as a phone's does.
    return true;
}

bool PlatformServices::IsVideoPlaying() {
    return State().video.playing;
}

float PlatformServices::VideoSecondsLeft() {
    const Video& video = State().video;
    return video.playing ? std::max(0.0f, video.secondsLeft) : 0.0f;
}

const std::string& PlatformServices::VideoKey() {
    return State().video.key;
}

// Listeners are told of a failure whatever the script says, and no native callback is queued.
void PlatformServices::CloseVideo() {
    if (!State().video.playing) return;
    HostLog::Plain(fmt::format("[services] rewarded video '{}' closed early", State().video.key));
    EndVideo(false);
}

void PlatformServices::Tick(float unscaledDelta) {
    // A NaN delta would turn secondsLeft into NaN, which never compares as finished, so the video
    // would not end. A negative delta would lengthen it.
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    Video& video = State().video;
    if (video.playing) {
        video.secondsLeft -= unscaledDelta;
        // With 0.5 seconds left, two ticks of 0.3 leave 0.2 and then -0.1, which ends the video.
        // An unscripted one that runs out counts as a success. If a listener starts another video
        // here, that one begins counting on the next tick.
        if (video.secondsLeft <= 0)
            EndVideo(!video.scripted || video.outcome == Outcome::Success);
        else
            VideoOverlay::Sync();
    }
    // Pumped after the video, so an ad callback queued by EndVideo goes out in this same tick,
    // once the listeners have been told. It runs whether or not a video plays.
    NativeSdk::Pump(unscaledDelta);
}

void PlatformServices::AttachClock() {
    EnsureClock();
}

// Returns the id that RemoveVideoEndedListener needs. Ids start at 1 and rise until Reset starts
// them over, so an id must not be kept across a Reset.
int PlatformServices::AddVideoEndedListener(VideoEndedListener listener) {
    ServicesState& s = State();
    auto slot = std::make_shared<ListenerSlot>();
    slot->id = s.nextId++;
    slot->call = std::move(listener);
    s.listeners.push_back(slot);
    EnsureClock();
    return slot->id;
}

void PlatformServices::RemoveVideoEndedListener(int id) {
    auto& list = State().listeners;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            // Erasing invalidates the iterator, so the search ends here; ids are unique, and one
            // match is enough. An unknown id changes nothing.
            list.erase(it);
            return;
        }
    }
}

bool PlatformServices::HasVideoEndedListener(int id) {
    for (auto& slot : State().listeners) {
        if (slot->id == id) return true;
    }
    return false;
}

size_t PlatformServices::VideoEndedListenerCount() {
    return State().listeners.size();
}

void PlatformServices::ScriptAnswer(const std::string& key, ScriptedAnswer answer) {
    // Infinity and NaN become 0, while a long finite delay is cut: 900 becomes 600. An earlier
    // answer for the same key is replaced.
    if (!std::isfinite(answer.delaySeconds) || answer.delaySeconds < 0) answer.delaySeconds = 0;
    answer.delaySeconds = std::min(answer.delaySeconds, 600.0f);
    State().answers[key] = std::move(answer);
}

void PlatformServices::ClearScriptedAnswers() {
    State().answers.clear();
}

const std::map<std::string, int>& PlatformServices::ShownVideos() {
    return State().shown;
}

void PlatformServices::HideBanner() {
    ++State().bannerHidden;
    HostLog::Plain("[services] banner hidden");
}

int PlatformServices::BannerHiddenCount() {
    return State().bannerHidden;
}

// The count rises for false as well, so it tells how often this was called, not how often an ad
// was asked to show.
void PlatformServices::ShowNativeAd(bool show) {
    ++State().nativeAds;
    State().lastNativeFlag = show;
    HostLog::Plain(fmt::format("[services] native ad ({})", show ? "true" : "false"));
}

int PlatformServices::NativeAdShownCount() {
    return State().nativeAds;
}

bool PlatformServices::LastNativeAdFlag() {
    return State().lastNativeFlag;
}

// Like the two calls below it, this only notes and logs the page. LastPage gives the latest of
// them, or an empty string before the first.
void PlatformServices::ShowPrivacyPolicy() {
    State().lastPage = "privacy";
    HostLog::Plain("[services] privacy policy page opened");
}

void PlatformServices::ShowCustomerService() {
    State().lastPage = "service";
    HostLog::Plain("[services] customer service page opened");
}

void PlatformServices::ShowMoreGames() {
    State().lastPage = "more";
    HostLog::Plain("[services] more games page opened");
}

const std::string& PlatformServices::LastPage() {
    return State().lastPage;
}

bool PlatformServices::IsDeleteGameData() {
    return deleteGameData.load();
}

void PlatformServices::SetDeleteGameData(bool value) {
    deleteGameData.store(value);
}

void PlatformServices::HideLoadingPanel() {
    // exchange returns the old value, so repeated calls log the line once.
    if (loadingPanelShown.exchange(false)) HostLog::Plain("[services] loading panel hidden");
}

bool PlatformServices::IsLoadingPanelShown() {
    return loadingPanelShown.load();
}

void PlatformServices::SetLogEnabled(bool enabled) {
    if (logEnabled.exchange(enabled) != enabled)
        HostLog::Plain(enabled ? "[services] on-screen log on" : "[services] on-screen log off");
}

bool PlatformServices::IsLogEnabled() {
    return logEnabled.load();
}

void PlatformServices::Reset() {
    deleteGameData.store(false);
    loadingPanelShown.store(true);
    logEnabled.store(true);
    ServicesState& s = State();
    // Must run before the state is replaced, since the saved time scale is lost with the old
    // video. A video still playing is dropped without telling its listeners.
    RestoreGameTime(s.video);
    // Marks the slots for a round that may be under way: if a listener calls Reset, the rest of
    // the snapshot is skipped.
    for (auto& slot : s.listeners) slot->removed = true;
    s = ServicesState{};
    VideoOverlay::Sync();
}

}  // namespace host
