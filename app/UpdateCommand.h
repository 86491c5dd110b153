// gulpan --update URL: the content update against a server. Headless it runs by itself,
// printing what changed and how long it took; in the window the loading screen shows it over
// the menu. Relies on SUpdate, a headless engine and the loading screen.
#pragma once

#include <string>

namespace gulpan::app {

// 0 when the device is up to date afterwards (also when there was nothing to do), 1 when a
// step failed (one line on standard error says which).
int RunUpdateCommand(const std::string& url);

// Opens the loading screen on the pop-up layer and runs the update on it (the start-up has
// run); how it ended is printed when it does, on standard error when it failed. False, with
// one line on standard error, when there is no loading screen to show it on.
bool StartUpdateOnLoadingScreen(const std::string& url);

// A URL the command takes: http(s), no white space or control characters, trailing '/' dropped;
// empty when it is not one.
std::string UpdateUrlOption(const std::string& text);

}  // namespace gulpan::app
