// gulpan --update URL: the content update run by itself against a server, printing what
// changed and how long it took. Relies on SUpdate and a headless engine.
#pragma once

#include <string>

namespace gulpan::app {

// 0 when the device is up to date afterwards (also when there was nothing to do), 1 when a
// step failed (one line on standard error says which).
int RunUpdateCommand(const std::string& url);

// A URL the command takes: http(s), no white space or control characters, trailing '/' dropped;
// empty when it is not one.
std::string UpdateUrlOption(const std::string& text);

}  // namespace gulpan::app
