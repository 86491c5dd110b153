/*
 * Turns the command line into an Options value, or into a one-line message saying what was wrong.
 * ParseOptions works in two stages: a left-to-right loop checks each option's own value and stores
 * it, then a run of rules refuses combinations that contradict each other. The rules wait for the
 * loop to end, so the order in which options are typed does not matter to them. The first failure
 * ends the parse, and a repeated option overwrites its earlier value.
 */
#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "app/App.h"
#include "app/UpdateCommand.h"
#include "host/platform/Window.h"

namespace gulpan::app {
namespace {

// Succeeds only when the whole text is one number: "12" passes, "12x" does not. Whole numbers go
// through from_chars, which takes no leading space or plus sign and reports a value too large for
// T as an error.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // Without this an empty text would pass as 0 in the floating-point branch, since strtod would
    // stop where it started, which is also the end of the text.
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        if (end != text.c_str() + text.size()) return false;
        out = static_cast<T>(v);
        return true;
    } else {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

}  // namespace

const char* UsageLine() {
    return "usage: gulpan [--headless] [--data-dir DIR] [--content DIR] [--seed N] [--frames N | --seconds "
           "S] "
           "[--autoplay] [--mode 1|2|3] [--map ID] [--matches K] [--screenshot FILE] [--window WxH] "
           "[--lang zh|en|zh-TW] [--panel NAME] [--update URL]";
}

// Expects args without the program name, which would be refused as an unknown option. On failure
// the message goes to error unless that is null; on success error is left as it was.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](std::string message) -> std::optional<Options> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the next word, so the loop does not read that word as an option. It is
        // taken whatever it looks like: "--data-dir --headless" names a folder "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a folder");
        } else if (a == "--seed") {
            // Unsigned, so from_chars refuses "-1" instead of wrapping it to a huge seed.
            unsigned long long n = 0;
            if (!value(v) || !ParseNumber(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) return fail("--frames needs a whole number >= 0");
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            // Written as !(s >= 0) because strtod also reads "nan", which a test for s < 0 would
            // let through.
            if (!value(v) || !ParseNumber(v, s) || !(s >= 0)) return fail("--seconds needs a number >= 0");
            o.seconds = s;
        } else if (a == "--mode") {
            int m = 0;
            if (!value(v) || !ParseNumber(v, m) || m < 1 || m > 3) return fail("--mode is 1, 2 or 3");
            o.mode = m;
        } else if (a == "--map") {
            int m = 0;
            if (!value(v) || !ParseNumber(v, m) || m < 0) return fail("--map needs a map id");
            o.map = m;
        } else if (a == "--matches") {
            int k = 0;
            if (!value(v) || !ParseNumber(v, k) || k < 1) return fail("--matches needs a count >= 1");
            o.matches = k;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (a == "--window") {
            size_t x = std::string::npos;
            // The split has to be found before the halves are read. "405x720" gives x = 3, then
            // "405" and "720"; "405x" leaves an empty height and "405x720x2" leaves "720x2", both
            // refused by ParseNumber. A half-written size does not matter, as o is dropped on
            // failure.
            if (!value(v) || (x = v.find('x')) == std::string::npos ||
                !ParseNumber(v.substr(0, x), o.windowWidth) ||
                !ParseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < host::Window::kMinSize ||
                o.windowHeight < host::Window::kMinSize || o.windowWidth > host::Window::kMaxSize ||
                o.windowHeight > host::Window::kMaxSize)
                return fail(fmt::format("--window needs WxH, each {} to {}, e.g. 405x720",
                                        host::Window::kMinSize, host::Window::kMaxSize));
            o.window = true;
        } else if (a == "--lang") {
            if (!value(o.lang) || (o.lang != "zh" && o.lang != "en" && o.lang != "zh-TW"))
                return fail("--lang is zh, en or zh-TW");
        } else if (a == "--panel") {
            // The name becomes part of a resource path: letters, digits and '_', with '/' only
            // between names (a path under UI/), so it cannot climb out of the resources.
            if (!value(o.panel) || o.panel.empty() || o.panel.size() > 64 ||
                o.panel.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_/") !=
                    std::string::npos ||
                o.panel.front() == '/' || o.panel.back() == '/' || o.panel.find("//") != std::string::npos)
                return fail("--panel needs a panel name (letters, digits, '_') or a path of them under UI/");
        } else if (a == "--update") {
            // A refused URL comes back empty and fails here, so a non-empty o.update later on
            // means an accepted one.
            if (!value(v) || (o.update = UpdateUrlOption(v)).empty())
                return fail("--update needs the server's http:// or https:// URL");
        } else {
            // Names are compared whole, so "--seed=5" and stray words end here too.
            return fail(fmt::format("unknown option '{}'", a));
        }
    }
    if (o.frames && o.seconds) return fail("--frames and --seconds exclude each other");
    if (o.window && o.headless) return fail("--window and --headless exclude each other");
    if (!o.update.empty()) {
        // Headless, the update runs alone and reports; in the window the game starts with it on
        // the loading screen, for a player (no bot, no single panel or picture).
        if (o.headless && (o.autoplay || o.mode || o.map || o.matches || !o.panel.empty() ||
                           !o.screenshot.empty() || o.frames || o.seconds))
            return fail(
                "--headless --update runs the content update alone: only --data-dir, --content and --lang");
        // With --headless the test above has already refused these. --frames and --seconds are not
        // listed, so the window accepts them with --update.
        if (o.autoplay || o.mode || o.map || o.matches || !o.panel.empty() || !o.screenshot.empty())
            return fail(
                "--update in the window starts the game with the update: no --autoplay, --mode, --map, "
                "--matches, --panel or --screenshot");
        return o;
    }
    if (!o.panel.empty()) {
        // A panel on its own plays no match.
        if (o.autoplay || o.mode || o.map || o.matches)
            return fail("--panel shows one panel: no --autoplay, --mode, --map or --matches");
        if (o.headless) return fail("--panel is shown in the window or with --screenshot FILE");
        return o;
    }
    // Which matches to play is the bot's business: a player picks the mode on the menu, so
    // without the bot these would do nothing.
    if (!o.screenshot.empty()) {
        // The picture is of one match the bot plays, at the --window size or 720 x 1280.
        if (o.matches) return fail("--screenshot takes one picture of one match: no --matches");
    } else if (!o.autoplay) {
        // "--mode 2" alone is refused here, while "--screenshot a.png --mode 2" takes the branch
        // above and passes.
        if (o.mode) return fail("--mode needs --autoplay");
        if (o.matches) return fail("--matches needs --autoplay");
        if (o.map) return fail("--map needs --autoplay");
    }
    return o;
}

}  // namespace gulpan::app
