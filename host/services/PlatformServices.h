// Desktop stand-in for the publisher's platform services package: rewarded videos with their
// ended notification, the banner and native ads, the package's pages, the data-deletion request
// and the anti-addiction loading panel with its on-screen log. Static; main thread only.
// Relies on the host's engine (time scale, a frame subsystem for the countdown) and its log.
//
// A rewarded video plays as a countdown on unscaled time, drawn by VideoOverlay in front of
// everything with a close button. Game time stops meanwhile, as on a phone where the app is suspended: the
// time scale goes to 0 and comes back when the video ends. Closing it early is a failure; running out is a
// success. Tests and the autoplay bot script the answer per key instead: success or failure after a delay, or
// no answer at all (nothing plays and nothing is ever raised). Every subscriber hears the ended notification,
// in subscription order; a subscriber removed during the notification is not called.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace host {

class PlatformServices {
  public:
    // --- rewarded videos ---
    static constexpr float kVideoSeconds = 5.0f;
    // Keys longer than this are refused: they come from screens, never from the player.
    static constexpr size_t kMaxKeyLength = 64;

    using VideoEndedListener = std::function<void(bool success, const std::string& key)>;

    enum class Outcome { Success, Failure, NoAnswer };
    struct ScriptedAnswer {
        Outcome outcome = Outcome::Success;
        // Unscaled seconds the video plays before the answer; game time stands still meanwhile.
        float delaySeconds = 0.0f;
        // When set, a successful video is also reported by the native SDK's ad callback for
        // this placement, as a phone does when both channels report one video.
        std::string nativePlacement;
    };

    // Starts a video for the key. Refused (logged, nothing raised) while another plays or for
    // an empty or overlong key.
    static bool ShowRewardedVideo(const std::string& key);
    static bool IsVideoPlaying();
    static float VideoSecondsLeft();
    static const std::string& VideoKey();
    // Ends the playing video without reward.
    static void CloseVideo();
    // Advances the playing video and the native SDK's queued callbacks by unscaled seconds.
    // The engine calls it every frame once a video has been shown; tests without an engine
    // call it by hand.
    static void Tick(float unscaledDelta);
    // Makes sure the current engine (if any) calls Tick every frame.
    static void AttachClock();

    // Returns an id for RemoveVideoEndedListener; ids are never reused.
    static int AddVideoEndedListener(VideoEndedListener listener);
    static void RemoveVideoEndedListener(int id);
    static size_t VideoEndedListenerCount();
    static bool HasVideoEndedListener(int id);

    // Scripted answers; a key without one plays the real countdown.
    static void ScriptAnswer(const std::string& key, ScriptedAnswer answer);
    static void ClearScriptedAnswers();
    // Videos shown so far (tests count requests by key).
    static const std::map<std::string, int>& ShownVideos();

    // --- banner, native ad, pages ---
    static void HideBanner();
    static int BannerHiddenCount();
    static void ShowNativeAd(bool show);
    static int NativeAdShownCount();
    static bool LastNativeAdFlag();
    static void ShowPrivacyPolicy();
    static void ShowCustomerService();
    static void ShowMoreGames();
    // "privacy", "service" or "more" for the last page opened; empty when none.
    static const std::string& LastPage();

    // --- data deletion, loading panel ---
    // True when the player asked (outside the game) for the game data to be deleted.
    static bool IsDeleteGameData();
    static void SetDeleteGameData(bool value);

    // The package's anti-addiction loading panel.
    static void HideLoadingPanel();
    static bool IsLoadingPanelShown();
    // The package's own on-screen log.
    static void SetLogEnabled(bool enabled);
    static bool IsLogEnabled();

    // Back to the state of a fresh start (tests). A playing video is dropped and game time
    // given back; listeners are removed.
    static void Reset();
};

}  // namespace host
