/*
 * Runs a content update in up to three steps, check, download and unpack, whose ends are reported
 * through callbacks. The headless command owns an engine and steps it while it waits for each
 * callback; the windowed one hands the URL to the loading screen and returns without waiting for
 * the result. Both read the outcome from SUpdate's static fields, which one update therefore has
 * to itself. UpdateUrlOption checks and trims the URL beforehand.
 */
#include "app/UpdateCommand.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "framework/resources/SPathTools.h"
#include "framework/resources/SUpdate.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "host/core/Engine.h"

namespace gulpan::app {
namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Steps the engine until done() or the wall-clock limit; the update's own waits are in game time,
// so the frames run as fast as the downloads allow.
template <class Done>
bool StepUntil(host::Engine& engine, Done done, double limitSeconds) {
    // done() is tested before the clock, so a step that ended in the last frame still counts and
    // one already finished costs no frame.
    const auto start = Clock::now();
    while (!done()) {
        if (Since(start) > limitSeconds) return false;
        // A frame is 1/60 s of game time however little real time it took: one game second is 60
        // steps, with at least 12 ms of sleep between them.
        engine.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace

std::string UpdateUrlOption(const std::string& text) {
    if (text.size() > 2048 || !(text.starts_with("http://") || text.starts_with("https://"))) return {};
    // The cast keeps bytes from 0x80 up from turning negative and being refused as control
    // characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return {};
    const size_t host = text.find("://") + 3;
    std::string url = text;
    while (url.size() > host && url.ends_with('/')) url.pop_back();
    // A server name must follow the scheme.
    return url.size() > host && url[host] != '/' ? url : std::string();
}

int RunUpdateCommand(const std::string& url) {
    using NembraEngine::SUpdate;
    // Real seconds for each wait, not for the whole run: three waits can add up to 90 minutes.
    constexpr double kLimit = 30 * 60;
    host::Engine engine;
    SUpdate::Url = url;
    SUpdate::Open = true;
    const auto start = Clock::now();

    // Empty means no answer yet, which differs from the answer false, nothing to fetch.
    std::optional<bool> has;
    SUpdate::Check([&](bool answer) { has = answer; });
    if (!StepUntil(
            engine, [&] { return has.has_value(); }, kLimit)) {
        std::fprintf(stderr, "gulpan: the update check did not finish\n");
        return 1;
    }
    const double checked = Since(start);
    // Tested before the answer, so that a failed check is not printed as "up to date".
    if (!SUpdate::Error.empty()) {
        std::fprintf(stderr, "gulpan: update check failed: %s\n", SUpdate::Error.c_str());
        return 1;
    }
    std::printf("device %s, server %s, into %s\n", SUpdate::_localVer.Version.c_str(),
                SUpdate::Version.c_str(), NembraEngine::SPathTools::GetPlatformPersistentDataPath().c_str());
    if (!*has) {
        std::printf("up to date (%.2f s)\n", checked);
        return 0;
    }
    // A copy, so the report at the end does not depend on what the later steps do to the static
    // list.
    const std::vector<NembraEngine::SFlieConfig> list = SUpdate::updateList;
    std::printf("%zu files to fetch, %d KiB\n", list.size(), SUpdate::MaxDownSize);

    bool ended = false;
    SUpdate::DownLoad([&] { ended = SUpdate::IsDownLoadFinished || SUpdate::IsDownLoadFailed; });
    // ended is also set by a failed download, so the finished flag is asked as well.
    if (!StepUntil(
            engine, [&] { return ended; }, kLimit) ||
        !SUpdate::IsDownLoadFinished) {
        std::fprintf(stderr, "gulpan: update download failed: %s\n", SUpdate::Error.c_str());
        return 1;
    }
    const double downloaded = Since(start);

    bool unpacked = false;
    SUpdate::UnPack([&] { unpacked = true; });
    // The result is not needed: after a timeout unpacked is still false, and the test below
    // reports it.
    StepUntil(
        engine, [&] { return unpacked; }, kLimit);
    const double done = Since(start);
    // The ".zip" files go a few seconds of game time later.
    engine.RunFor(3.1f);
    if (!unpacked || SUpdate::IsUnPackFailed) {
        std::fprintf(stderr, "gulpan: update unpack failed: %s\n", SUpdate::Error.c_str());
        return 1;
    }
    for (const NembraEngine::SFlieConfig& r : list)
        std::printf("updated %s%s%s (revision %d, %d KiB)\n", r.Path.c_str(), r.Path.empty() ? "" : "/",
                    r.FileName.substr(0, r.FileName.size() - 4).c_str(), r.Count, r.FileSize);
    // The marks are all counted from start, hence the subtractions: 2, 7 and 9 s print as check 2,
    // download 5, unpack 2.
    std::printf("updated %zu files to version %s in %.2f s (check %.2f s, download %.2f s, unpack %.2f s)\n",
                list.size(), SUpdate::Version.c_str(), done, checked, downloaded - checked,
                done - downloaded);
    return 0;
}

bool StartUpdateOnLoadingScreen(const std::string& url) {
    using Gulpan::UiLoadingPanel;
    UiLoadingPanel* loading = UiLoadingPanel::Open();
    if (!loading) {
        std::fprintf(stderr, "gulpan: there is no loading screen to run the update on\n");
        return false;
    }
    const auto start = Clock::now();
    // start is captured by value because this function may have returned by the time the callback
    // runs.
    loading->RunUpdate(url, [start](bool ok) {
        using NembraEngine::SUpdate;
        if (!ok) {
            std::fprintf(stderr,
                         "gulpan: the content update failed (%s); the game goes on with the content it has\n",
                         SUpdate::Error.c_str());
            return;
        }
        if (SUpdate::updateList.empty())
            std::printf("content update: up to date with version %s\n", SUpdate::Version.c_str());
        else
            std::printf("content update: version %s, %zu files fetched in %.2f s\n", SUpdate::Version.c_str(),
                        SUpdate::updateList.size(), Since(start));
        // The game keeps running, and a redirected stdout could otherwise hold the line back until
        // its buffer fills.
        std::fflush(stdout);
    });
    return true;
}

}  // namespace gulpan::app
