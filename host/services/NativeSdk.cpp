/*
 * Answers the game's SDK calls from one shared state: queries read its script, while most other
 * calls leave a trace in its record or the log. Answers to the game go through Inject, which
 * queues them, and Pump, which hands the due ones to the receiver. Pump is driven by the clock of
 * PlatformServices, so Inject makes sure that clock is attached. Analytics calls bypass the queue
 * and append straight to a file. The state has no lock, so calls must not overlap across threads.
 */
#include "host/services/NativeSdk.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "host/core/HostLog.h"
#include "host/platform/Application.h"
#include "host/platform/Json.h"
#include "host/services/PlatformServices.h"

namespace host {
namespace {

// A callback waiting for its time. dueIn counts down by the delta of each Pump; the entry is
// delivered once it reaches zero or less.
struct Pending {
    std::string method;
    std::string argument;
    float dueIn = 0;
};

struct SdkState {
    NativeSdk::Script script;
    NativeSdk::Record record;
    NativeSdk::Receiver receiver;
    std::deque<Pending> pending;
    std::uintmax_t analyticsLimit = NativeSdk::kAnalyticsFileLimit;
};

// Built on first use, so it does not depend on the order in which static objects of other source
// files are initialised.
SdkState& State() {
    static SdkState state;
    return state;
}

std::string Cut(const std::string& text) {
    return text.size() <= NativeSdk::kMaxEventText ? text : text.substr(0, NativeSdk::kMaxEventText);
}

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Writes one event as a single JSON line. The name is cut here, but args are written as given, so
// callers with text arguments cut them first.
void AppendAnalytics(const std::string& name, const OrderedJson& args) {
    OrderedJson line = OrderedJson::object();
    line["time"] = NowMs();
    line["event"] = Cut(name);
    line["args"] = args;
    std::string text = ToCompactJson(line);
    // Added before the size check, so the newline counts towards the limit too.
    text += '\n';

    const std::filesystem::path path = NativeSdk::AnalyticsPath();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    const std::uintmax_t limit = State().analyticsLimit;
    // A missing file sets ec and skips the move, a limit of 0 turns moving off, and an empty file
    // is never moved, so a line longer than the limit still gets written. Reaching the limit
    // exactly is allowed: with a limit of 1000, a file of 950 bytes takes a 50-byte line, while a
    // 51-byte line moves the file first.
    if (!ec && limit && size > 0 && size + text.size() > limit) {
        std::filesystem::path kept = path;
        kept += ".1";
        // The rename replaces an earlier ".1" file, so at most one older generation stays on disk.
        std::filesystem::rename(path, kept, ec);
        if (ec) {
            // Rather stop writing than grow without bound.
            HostLog::Warning(fmt::format("[sdk] analytics file {} full and cannot be moved: {}",
                                         path.string(), ec.message()));
            return;
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        HostLog::Warning(fmt::format("[sdk] cannot open the analytics file {}", path.string()));
        return;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result matters as well, since buffered bytes may reach the disk only at the close.
    if (std::fclose(file) != 0 || !written)
        HostLog::Warning(fmt::format("[sdk] cannot write the analytics file {}", path.string()));
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

int NativeSdk::GetAdsConfig() {
    return State().script.adsConfig;
}

bool NativeSdk::IsShowAds(const std::string& name) {
    return State().script.readyPlacements.count(name) != 0;
}

// Whether the placement is ready is not checked here: readyPlacements and answeringPlacements are
// scripted separately. The answer is only queued, so the caller returns before the receiver hears
// of it.
void NativeSdk::ShowAdsScene(const std::string& name) {
    SdkState& s = State();
    s.record.shownScenes.push_back(name);
    HostLog::Plain(fmt::format("[sdk] show ads scene '{}'", name));
    if (s.script.answeringPlacements.count(name)) Inject("AdsCallback", AdsBackInfoJson(name, "videos"));
}

void NativeSdk::hideWithScene(const std::string& name) {
    State().record.hiddenScenes.push_back(name);
}

std::string NativeSdk::AdsBackInfoJson(const std::string& placement, const std::string& adsType) {
    OrderedJson info = OrderedJson::object();
    info["senceName"] = placement;
    info["adsType"] = adsType;
    return ToCompactJson(info);
}

bool NativeSdk::hasNotchInScreen() {
    return State().script.notch;
}

void NativeSdk::Vibrate(int64_t ms) {
    // The clamped value is what gets recorded and logged: -5 becomes 0 and 60000 becomes 10000.
    ms = std::clamp<int64_t>(ms, 0, 10000);
    State().record.vibrations.push_back(ms);
    HostLog::Plain(fmt::format("[sdk] vibrate {} ms", ms));
}

std::string NativeSdk::GetMetaValue(const std::string& name) {
    const auto& values = State().script.metaValues;
    // find rather than operator[], so that asking for an unknown name does not add it to the
    // script. A missing name and an empty value look the same to the caller.
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

void NativeSdk::Event(const std::string& name) {
    AppendAnalytics(name, OrderedJson::array());
}

void NativeSdk::EventID(int64_t id) {
    OrderedJson args = OrderedJson::array();
    args.push_back(id);
    AppendAnalytics("EventID", args);
}

void NativeSdk::EventResult(const std::string& level, const std::string& rank) {
    OrderedJson args = OrderedJson::array();
    args.push_back(Cut(level));
    args.push_back(Cut(rank));
    AppendAnalytics("EventResult", args);
}

void NativeSdk::RankResult(const std::string& rank) {
    OrderedJson args = OrderedJson::array();
    args.push_back(Cut(rank));
    AppendAnalytics("RankResult", args);
}

std::filesystem::path NativeSdk::AnalyticsPath() {
    return Application::PersistentDataPath() / "analytics.jsonl";
}

// A limit of 0 lets the file grow without being moved; Reset brings the default back.
void NativeSdk::SetAnalyticsFileLimit(std::uintmax_t bytes) {
    State().analyticsLimit = bytes;
}

void NativeSdk::ShareImage(const std::string& image) {
    HostLog::Plain(fmt::format("[sdk] share image {}", image));
}

void NativeSdk::ShareContext(const std::string& title, const std::string& context, const std::string& url,
                             const std::string& icon) {
    // The record keeps the full link so that its uid can be checked, while the log line gets the
    // redacted one.
    State().record.sharedLinks.push_back(url);
    HostLog::Plain(fmt::format("[sdk] share '{}' '{}' {} icon '{}'", title, context, RedactLink(url), icon));
}

void NativeSdk::ShareChannel(const std::string& image, const std::string& title, const std::string& context,
                             const std::string& url, const std::string& icon) {
    State().record.sharedLinks.push_back(url);
    HostLog::Plain(fmt::format("[sdk] share '{}' '{}' {} icon '{}' image {}", title, context, RedactLink(url),
                               icon, image));
}

// Each request is counted and logged, but the log line leaves the id out. With an empty scripted
// id no callback is queued and the game gets no answer.
void NativeSdk::GetUserId() {
    SdkState& s = State();
    ++s.record.userIdRequests;
    HostLog::Plain("[sdk] user id requested");
    if (!s.script.userId.empty()) Inject("LoginSucCallBack", s.script.userId);
}

std::string NativeSdk::GetChannelName() {
    return State().script.channelName;
}

std::string NativeSdk::PercentEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // char may be signed; without the cast a byte such as 0xC3 could be formatted as a
        // negative number instead of "%C3". A space comes out as "%20".
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += fmt::format("%{:02X}", c);
        }
    }
    return out;
}

// base and path go in unescaped and "act=" follows them directly, so the '?' has to come from
// them: "b", "/s?", "1", "2", "aaa" give "b/s?act=1&uid=2&channel=aaa". Escaping turns an '&'
// inside a value into "%26", so it cannot start another parameter, and RedactLink hides the whole
// uid.
std::string NativeSdk::BuildShareLink(const std::string& base, const std::string& path,
                                      const std::string& act, const std::string& uid,
                                      const std::string& channel) {
    return base + path + "act=" + PercentEscape(act) + "&uid=" + PercentEscape(uid) +
           "&channel=" + PercentEscape(channel);
}

// Walks the parameters after the first '?', with at on the start of one and end on its closing '&'
// or the end of the text. A link without '?' comes back unchanged.
std::string NativeSdk::RedactLink(const std::string& url) {
    std::string out = url;
    const size_t query = out.find('?');
    if (query == std::string::npos) return out;
    size_t at = query + 1;
    while (at < out.size()) {
        size_t end = out.find('&', at);
        if (end == std::string::npos) end = out.size();
        // Compared only at a parameter's start, so a name that merely ends in "uid" does not
        // match. An empty value is left as it is.
        if (out.compare(at, 4, "uid=") == 0 && end > at + 4) {
            out.replace(at + 4, end - at - 4, "***");
            // The replacement may change the length, so end is set again: four characters of
            // "uid=" plus three stars. In "h?uid=12345&channel=aaa" at is 2 and the '&' moves from
            // 11 to 9, which is at + 7.
            end = at + 7;
        }
        at = end + 1;
    }
    return out;
}

bool NativeSdk::CanShowWechatAds() {
    return State().script.wechatAds;
}

void NativeSdk::GoWechatApp(const std::string& appId, const std::string& userName) {
    // The user name goes into the record only; the log line names just the app id.
    State().record.wechatJumps.emplace_back(appId, userName);
    HostLog::Plain(fmt::format("[sdk] go to mini-program {}", appId));
}

bool NativeSdk::IsShowNembraAds() {
    return State().script.nembraAds;
}

std::string NativeSdk::GetNembraAdsInfo() {
    return State().script.nembraAdsInfo;
}

void NativeSdk::GoAdsGame(const std::string& id) {
    HostLog::Plain(fmt::format("[sdk] go to promoted game {}", id));
}

void NativeSdk::NembraAdsShowReport(const std::string& id) {
    HostLog::Plain(fmt::format("[sdk] promotion shown {}", id));
}

void NativeSdk::JumpGameRecommend() {
    HostLog::Plain("[sdk] game recommendation opened");
}

void NativeSdk::SetReceiver(Receiver receiver) {
    State().receiver = std::move(receiver);
}

// Queued callbacks stay queued. Those that fall due before another receiver is set are dropped by
// Pump with a warning.
void NativeSdk::ClearReceiver() {
    State().receiver = nullptr;
}

bool NativeSdk::HasReceiver() {
    return static_cast<bool>(State().receiver);
}

void NativeSdk::Inject(const std::string& method, const std::string& argument, float delaySeconds) {
    // Infinity and NaN become 0, not the 600-second maximum. A NaN left in dueIn would never
    // compare as due, and the message would stay queued for good.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) delaySeconds = 0;
    State().pending.push_back({method, argument, std::min(delaySeconds, 600.0f)});
    // Without the clock nothing would call Pump each frame.
    PlatformServices::AttachClock();
}

size_t NativeSdk::PendingCallbacks() {
    return State().pending.size();
}

void NativeSdk::Pump(float unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    SdkState& s = State();
    // Taken out before any delivery: a callback may queue more, which wait for the next pump.
    std::vector<Pending> due;
    // Due messages keep their queue order, whatever their delays: with 0.03 queued before 0.01, a
    // pump of 0.05 delivers the 0.03 one first. A delay of 0 is due even when the delta is 0.
    for (auto it = s.pending.begin(); it != s.pending.end();) {
        it->dueIn -= unscaledDelta;
        if (it->dueIn <= 0) {
            due.push_back(std::move(*it));
            it = s.pending.erase(it);
        } else {
            ++it;
        }
    }
    // due is local, so a callback may call Inject or Reset without disturbing this loop. The
    // receiver is read again for each message, so one that clears it midway causes the rest of the
    // batch to be dropped.
    for (Pending& message : due) {
        // A copy: the receiver may be replaced or cleared by the call.
        Receiver receiver = State().receiver;
        if (!receiver) {
            HostLog::Warning(fmt::format("[sdk] callback {} dropped: no receiver", message.method));
            continue;
        }
        // A throwing receiver costs only its own message; the others are still delivered. The log
        // names the method but not the argument, which may be the player id.
        try {
            receiver(message.method, message.argument);
        } catch (const std::exception& e) {
            HostLog::Error(fmt::format("[sdk] callback {} failed: {}", message.method, e.what()));
        } catch (...) {
            HostLog::Error(fmt::format("[sdk] callback {} failed", message.method));
        }
    }
}

// Returns the live script: changes count from the next query or call, but do not withdraw answers
// already queued.
NativeSdk::Script& NativeSdk::Scripted() {
    return State().script;
}

const NativeSdk::Record& NativeSdk::Recorded() {
    return State().record;
}

// Assigns in place, so references from Scripted and Recorded stay valid and show the fresh values.
// The analytics files on disk and the attached clock are left alone.
void NativeSdk::Reset() {
    State() = SdkState{};
}

}  // namespace host
