// Desktop stand-in for the native platform SDK: ad configuration, show-ads queries, analytics,
// vibration, notch, metadata, sharing, user id, channel name, mini-program and cross-promotion
// calls, and the callbacks the native side sends into the game by name with one string.
// Static; main thread only. Relies on the host's log, the data folder and the services' clock.
//
// Answers are those of a phone with ads switched off (configuration 0, no placement ready,
// channel "aaa") until a test or the autoplay bot scripts others. Analytics events go to
// analytics.jsonl in the data folder, one JSON line each ({"time":ms,"event":..,"args":[..]}),
// bounded like the host's log: a full file is moved to analytics.jsonl.1 and a fresh one
// started. Vibration, sharing and the link calls are logged; the player id never is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

class NativeSdk {
  public:
    // --- ads ---
    static int GetAdsConfig();
    static bool IsShowAds(const std::string& name);
    // Shows the SDK's own ad for a placement; a scripted placement answers through the ad
    // callback ("AdsCallback" with {"senceName":..,"adsType":"videos"}).
    static void ShowAdsScene(const std::string& name);
    static void hideWithScene(const std::string& name);
    // The ad callback's JSON text for a placement.
    static std::string AdsBackInfoJson(const std::string& placement, const std::string& adsType);

    // --- device ---
    static bool hasNotchInScreen();
    // Durations outside 0 to 10 s are clamped.
    static void Vibrate(int64_t ms);
    static std::string GetMetaValue(const std::string& name);

    // --- analytics ---
    static void Event(const std::string& name);
    static void EventID(int64_t id);
    static void EventResult(const std::string& level, const std::string& rank);
    static void RankResult(const std::string& rank);
    static constexpr std::uintmax_t kAnalyticsFileLimit = 1u << 20;
    // Event names and arguments longer than this are cut.
    static constexpr size_t kMaxEventText = 256;
    static std::filesystem::path AnalyticsPath();
    // Size at which the file is moved aside (tests shrink it).
    static void SetAnalyticsFileLimit(std::uintmax_t bytes);

    // --- sharing, user, channel ---
    static void ShareImage(const std::string& image);
    static void ShareContext(const std::string& title, const std::string& context, const std::string& url,
                             const std::string& icon);
    static void ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                             const std::string& url, const std::string& icon);
    // Asks for the player id; a scripted id answers through "LoginSucCallBack".
    static void GetUserId();
    static std::string GetChannelName();
    // base + path + "act=" + act + "&uid=" + uid + "&channel=" + channel, each value
    // percent-escaped (RFC 3986 unreserved characters kept).
    static std::string BuildShareLink(const std::string& base, const std::string& path,
                                      const std::string& act, const std::string& uid,
                                      const std::string& channel);
    static std::string PercentEscape(const std::string& text);
    // The link with the uid's value hidden, for the log.
    static std::string RedactLink(const std::string& url);

    // --- mini-program and cross-promotion ---
    static bool CanShowWechatAds();
    static void GoWechatApp(const std::string& appId, const std::string& userName);
    static bool IsShowNembraAds();
    static std::string GetNembraAdsInfo();
    static void GoAdsGame(const std::string& id);
    static void NembraAdsShowReport(const std::string& id);
    static void JumpGameRecommend();

    // --- callbacks into the game ---
    using Receiver = std::function<void(const std::string& method, const std::string& argument)>;
    // The game's receiver object; one at a time (a new one replaces the old).
    static void SetReceiver(Receiver receiver);
    static void ClearReceiver();
    static bool HasReceiver();
    // Queues a callback, delivered after the delay (unscaled seconds) on a later Pump, as
    // native messages reach the main thread between frames.
    static void Inject(const std::string& method, const std::string& argument, float delaySeconds = 0.0f);
    static size_t PendingCallbacks();
    // Delivers the callbacks that are due. Those queued meanwhile wait for the next pump.
    static void Pump(float unscaledDelta);

    // --- what tests and the autoplay bot script ---
    struct Script {
        int adsConfig = 0;
        std::set<std::string> readyPlacements;
        bool notch = false;
        std::string channelName = "aaa";
        std::map<std::string, std::string> metaValues;
        std::string userId;  // answered to GetUserId when not empty
        bool wechatAds = false;
        bool nembraAds = false;
        std::string nembraAdsInfo;
        // Placements whose ShowAdsScene reports a finished video.
        std::set<std::string> answeringPlacements;
    };
    static Script& Scripted();

    // What the stand-in was asked for (tests).
    struct Record {
        std::vector<int64_t> vibrations;
        std::vector<std::string> sharedLinks;
        std::vector<std::string> hiddenScenes;
        std::vector<std::string> shownScenes;
        std::vector<std::pair<std::string, std::string>> wechatJumps;
        int userIdRequests = 0;
    };
    static const Record& Recorded();

    // Fresh script and record, no receiver, no queued callbacks, the default file limit.
    static void Reset();
};

}  // namespace host
