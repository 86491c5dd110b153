#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "game/match/GameComponents.h"
#include "game/match/GameStart.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/input/Input.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Application.h"
#include "host/platform/SystemLanguage.h"

#ifndef GULPAN_DEFAULT_CONTENT_DIR
#define GULPAN_DEFAULT_CONTENT_DIR "content"
#endif

namespace gulpan::app {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kStartScene = "game";

// Options that belong to parts of the game this build does not have yet: refused, so that
// nobody takes a run that ignored them for one that honoured them.
std::string UnavailableOption(const Options& o) {
    if (o.autoplay) return "--autoplay";
    if (o.mode) return "--mode";
    if (o.map) return "--map";
    if (o.matches) return "--matches";
    if (!o.screenshot.empty()) return "--screenshot";
    return {};
}

// Non-zero, with the reason on standard error, when the bootstrap did not run to its end.
int StartUpStatus() {
    const Gulpan::GameStart::StartUpReport& report = Gulpan::GameStart::LastStartUp();
    if (!report.ran) {
        std::fprintf(stderr, "gulpan: the start scene '%s' ran no start-up sequence (no GameStart)\n",
                     kStartScene);
        return 1;
    }
    if (!report.completed) {
        std::fprintf(stderr, "gulpan: start-up stopped at step %d (%s): %s\n", report.step,
                     report.stepName.c_str(), report.error.c_str());
        return 1;
    }
    return 0;
}

int RunHeadless(const Options& options) {
    host::EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    host::Engine engine(engineOptions);
    // The world and the input latch exist before the first scene, so its colliders register.
    engine.AddSubsystem<host::PhysicsWorld>();
    engine.AddSubsystem<host::InputSystem>();
    engine.SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
    if (!engine.LoadSceneNow(kStartScene)) {
        host::HostLog::Error(fmt::format("[app] the start scene '{}' could not be loaded from {}",
                                         kStartScene, host::Resources::ContentRoot().string()));
        return 1;
    }
    if (int status = StartUpStatus(); status != 0) return status;
    long long frames = 0;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        frames = static_cast<long long>(std::ceil(*options.seconds / kFrameTime - 1e-6));
    } else {
        frames = 60LL * 60 * 60 * 24 * 365;  // until stopped
    }
    for (long long i = 0; i < frames; ++i) engine.Step(kFrameTime);
    return 0;
}

}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "gulpan: %s\n%s\n", error.c_str(), UsageLine());
        return 2;
    }
    if (std::string missing = UnavailableOption(*options); !missing.empty()) {
        std::fprintf(stderr, "gulpan: %s is not available in this build yet\n%s\n", missing.c_str(),
                     UsageLine());
        return 2;
    }

    host::Resources::SetContentRoot(options->contentDir.empty() ? GULPAN_DEFAULT_CONTENT_DIR
                                                                : options->contentDir);
    if (!options->dataDir.empty()) host::Application::SetPersistentDataPath(options->dataDir);
    host::HostLog::OpenFile(host::Application::PersistentDataPath() / "gulpan.log");
    if (!options->lang.empty())
        host::Application::SetSystemLanguageOverride(host::LanguageFromOption(options->lang));
    host::ProjectSettings::Load(host::Resources::ContentRoot() / "ProjectSettings");
    Gulpan::RegisterGameComponents();

    if (!options->headless) {
        std::fprintf(stderr, "gulpan: the windowed game is not built yet; run with --headless\n");
        return 1;
    }
    int status = RunHeadless(*options);
    host::HostLog::CloseFile();
    return status;
}

}  // namespace gulpan::app
