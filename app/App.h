// Command line of the desktop build and the run loop around the engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gulpan::app {

struct Options {
    bool headless = false;
    std::string dataDir;
    std::string contentDir;
    std::optional<unsigned long long> seed;
    std::optional<long long> frames;
    std::optional<double> seconds;
    bool autoplay = false;
    std::optional<int> mode;
    std::optional<int> map;
    std::optional<int> matches;
    std::string screenshot;
    bool window = false;  // --window given
    int windowWidth = 405;
    int windowHeight = 720;
    std::string lang;
    std::string panel;   // --panel NAME: that panel alone instead of the game
    std::string update;  // --update URL: the content update (alone with --headless)
};

// Parses argv; nullopt and *error set when the options are wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
const char* UsageLine();

int Main(int argc, char** argv);

}  // namespace gulpan::app
