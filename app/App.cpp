#include "app/App.h"
#include "app/UpdateCommand.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/match/AutoPilot.h"
#include "game/match/BasePlayer.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/GameStart.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MatchRunner.h"
#include "game/match/PlayerPool.h"
#include "game/match/SoundManager.h"
#include "host/audio/AudioSystem.h"
#include "host/content/Bundle.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/HostLog.h"
#include "host/input/Input.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Application.h"
#include "host/platform/GameLoop.h"
#include "host/platform/Screen.h"
#include "host/platform/SystemLanguage.h"
#include "host/platform/Window.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Png.h"
#include "host/render/Renderer.h"

#ifndef GULPAN_DEFAULT_CONTENT_DIR
#define GULPAN_DEFAULT_CONTENT_DIR "content"
#endif

namespace gulpan::app {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kStartScene = "game";

// A map the bot cannot play (not in the scenes table, or its scene not made yet): the reason,
// empty when it can. Read before the start-up, so a refused run leaves the profile alone.
std::string UnplayableMap(int mapId) {
    try {
        Gulpan::ConfigMgr::Init();
    } catch (const std::exception&) {
        return {};  // the start-up reports the broken tables itself
    }
    const std::string scene = Gulpan::MatchRunner::SceneOfMap(mapId);
    if (scene.empty()) return fmt::format("--map {}: there is no such map in Excel/scenes", mapId);
    if (!host::ContentSceneLoader().Exists(scene))
        return fmt::format("--map {}: the scene '{}' of that map does not exist yet", mapId, scene);
    return {};
}

// The game's own log is chatty during a match (robots log every new goal); the bot's runs
// keep errors only, which also keeps the frames fast.
class QuietMatchLog {
  public:
    QuietMatchLog()
        : debug_(NembraEngine::Log::IsDebug),
          info_(NembraEngine::Log::IsInfo),
          warning_(NembraEngine::Log::IsWarning) {
        NembraEngine::Log::IsDebug = false;
        NembraEngine::Log::IsInfo = false;
        NembraEngine::Log::IsWarning = false;
    }
    ~QuietMatchLog() {
        NembraEngine::Log::IsDebug = debug_;
        NembraEngine::Log::IsInfo = info_;
        NembraEngine::Log::IsWarning = warning_;
    }
    QuietMatchLog(const QuietMatchLog&) = delete;
    QuietMatchLog& operator=(const QuietMatchLog&) = delete;

  private:
    bool debug_, info_, warning_;
};

std::string MatchLine(const Gulpan::MatchResult& r, int index, double wallSeconds) {
    nlohmann::ordered_json line;
    line["match"] = index;
    line["mode"] = r.mode;
    line["map"] = r.map;
    line["seed"] = r.seed;
    line["frames"] = r.frames;
    line["sim_seconds"] = std::round(r.simSeconds * 100) / 100;
    line["wall_seconds"] = std::round(wallSeconds * 100) / 100;
    line["rank"] = r.rank;
    nlohmann::ordered_json holes = nlohmann::ordered_json::array();
    for (const Gulpan::HoleResult& h : r.holes) {
        nlohmann::ordered_json hole;
        hole["name"] = h.name;
        hole["player"] = h.player;
        hole["score"] = h.score;
        hole["level"] = h.level;
        hole["kills"] = h.kills;
        hole["dead"] = h.dead;
        holes.push_back(std::move(hole));
    }
    line["holes"] = std::move(holes);
    nlohmann::ordered_json swallowed;
    swallowed["buildings"] = r.buildings;
    swallowed["cars"] = r.cars;
    swallowed["people"] = r.people;
    line["swallowed"] = std::move(swallowed);
    // A name that is not valid UTF-8 is printed with replacement characters, never dropped.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The bot plays matches one after another and prints a line for each finished one. A game-time
// budget (--frames, --seconds) ends the run; the match it cuts short is ended like any other
// but not reported, since its figures are not a match's.
int RunMatches(host::Engine& engine, const Options& options, std::optional<long long> budget) {
    const int mode = options.mode.value_or(1);
    const int mapId = options.map.value_or(Gulpan::HoleDataMgr::UserData.CurMapId);
    const uint64_t seed = options.seed.value_or(1);
    const long long matches =
        options.matches ? *options.matches : (budget ? std::numeric_limits<long long>::max() : 1);
    long long left = budget.value_or(std::numeric_limits<long long>::max());
    QuietMatchLog quiet;
    Gulpan::MatchRunner runner(engine);
    for (long long m = 1; m <= matches && left > 0; ++m) {
        const auto wallStart = std::chrono::steady_clock::now();
        std::string error;
        if (!runner.Begin(mode, mapId, seed, static_cast<int>(m), true, &error)) {
            std::fprintf(stderr, "gulpan: match %lld could not start: %s\n", m, error.c_str());
            return 1;
        }
        while (left > 0 && runner.Step()) --left;
        if (!runner.Running()) --left;  // the frame that ended the match
        Gulpan::MatchResult result = runner.End();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (!result.finished) {
            std::fprintf(stderr,
                         "gulpan: match %lld stopped after %lld frames by the time limit; not reported\n", m,
                         result.frames);
            break;
        }
        std::string line = MatchLine(result, static_cast<int>(m), wall);
        std::fprintf(stdout, "%s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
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

// The subsystems, the start scene and its start-up; non-zero when the start-up stopped.
int StartEngine(host::Engine& engine, host::AudioMode audio, bool render = false) {
    // The world, the input latch and the renderer exist before the first scene, so its
    // colliders and renderers register.
    engine.AddSubsystem<host::PhysicsWorld>();
    engine.AddSubsystem<host::InputSystem>();
    if (render && !engine.AddSubsystem<host::Renderer>().ok()) {
        std::fprintf(stderr, "gulpan: the renderer could not start on this GL context\n");
        return 1;
    }
    // Headless runs open no sound device but keep the sources' bookkeeping.
    engine.AddSubsystem<host::AudioSystem>(audio);
    // Scenes of loaded scene bundles first, then the content folder's.
    engine.SetSceneLoader(
        std::make_unique<host::BundleSceneLoader>(std::make_unique<host::ContentSceneLoader>()));
    if (!engine.LoadSceneNow(kStartScene)) {
        host::HostLog::Error(fmt::format("[app] the start scene '{}' could not be loaded from {}",
                                         kStartScene, host::Resources::ContentRoot().string()));
        return 1;
    }
    return StartUpStatus();
}

// --frames, else --seconds as whole frames of 1/60 s, else nothing.
std::optional<long long> FrameBudget(const Options& options) {
    if (options.frames) return *options.frames;
    if (options.seconds) return static_cast<long long>(std::ceil(*options.seconds / kFrameTime - 1e-6));
    return std::nullopt;
}

// The offscreen picture of a screenshot run: 720 x 1280 or the --window size.
struct Shot {
    int width = 720, height = 1280;
    std::unique_ptr<host::OffscreenContext> context;

    // False, with the reason on standard error, when no offscreen context can be had.
    bool Open(const Options& options) {
        if (options.window) {
            width = options.windowWidth;
            height = options.windowHeight;
        }
        std::string error;
        context = host::OffscreenContext::Create(width, height, &error);
        if (!context)
            std::fprintf(stderr, "gulpan: no offscreen GL context for the screenshot: %s\n", error.c_str());
        return context != nullptr;
    }
    void Target(host::Renderer& renderer) const {
        renderer.SetTargetFramebuffer(context->framebuffer());
        renderer.SetTargetSize(width, height);
    }
    // The last frame as the PNG the options name; false with the reason on standard error.
    bool Write(const Options& options) const {
        std::string error;
        if (host::Png::Write(options.screenshot, width, height, context->ReadPixels(), &error)) return true;
        std::fprintf(stderr, "gulpan: %s\n", error.c_str());
        return false;
    }
};

int RunHeadless(const Options& options) {
    host::EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    host::Engine engine(engineOptions);
    if (int status = StartEngine(engine, host::AudioMode::Null); status != 0) return status;
    const std::optional<long long> budget = FrameBudget(options);
    if (options.autoplay) {
        // The frame that finishes the start-up's own scene load, so that it cannot replace
        // the first match's scene.
        engine.Step(kFrameTime);
        return RunMatches(engine, options, budget);
    }
    const long long frames = budget.value_or(60LL * 60 * 60 * 24 * 365);  // else until stopped
    for (long long i = 0; i < frames; ++i) engine.Step(kFrameTime);
    return 0;
}

// Matches in the window, one after another, on the real frame time: the player steers (or the
// bot, with --autoplay), and the next match starts when one ends by its rules.
class WindowedMatches {
  public:
    WindowedMatches(host::Engine& engine, const Options& options)
        : engine_(engine), options_(options), runner_(engine) {}
    WindowedMatches(const WindowedMatches&) = delete;
    WindowedMatches& operator=(const WindowedMatches&) = delete;
    ~WindowedMatches() {
        if (running_) runner_.End();
    }

    // One frame of dt seconds; false when a match could not start or the matches asked for
    // are played.
    bool Frame(float dt) {
        if (!running_ && !Begin()) return false;
        if (Gulpan::AutoPilot* pilot = runner_.autopilot()) pilot->Tick(engine_.Get<host::InputSystem>());
        engine_.Step(dt);
        ++frames_;
        matchTime_ += engine_.deltaTime();
        if (!RulesEnd()) return true;
        Gulpan::MatchResult result = runner_.End();
        running_ = false;
        result.frames = frames_;
        result.simSeconds = matchTime_;
        result.finished = true;
        if (options_.autoplay) {
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
            std::fprintf(stdout, "%s\n", MatchLine(result, index_, wall).c_str());
            std::fflush(stdout);
        }
        return !(options_.matches && index_ >= *options_.matches);
    }
    bool failed() const { return failed_; }

  private:
    bool Begin() {
        const int mode = options_.mode.value_or(1);
        const int mapId = options_.map.value_or(Gulpan::HoleDataMgr::UserData.CurMapId);
        std::string error;
        ++index_;
        if (!runner_.Begin(mode, mapId, options_.seed.value_or(1), index_, options_.autoplay, &error)) {
            std::fprintf(stderr, "gulpan: match %d could not start: %s\n", index_, error.c_str());
            failed_ = true;
            return false;
        }
        running_ = true;
        // The music runs through the matches; the sound manager obeys the profile's switch.
        if (index_ == 1) Gulpan::SoundManager::PlayBgSound();
        frames_ = 0;
        matchTime_ = 0;
        wallStart_ = std::chrono::steady_clock::now();
        return true;
    }

    // As the match harness ends a match, on game time instead of counted frames.
    bool RulesEnd() const {
        if (matchTime_ >= Gulpan::CommonData::GameEndDownTime) return true;
        if (options_.mode.value_or(1) != 2) return false;
        Gulpan::BasePlayer* player = Gulpan::PlayerPool::PlayerHole();
        return !player || player->IsDead() || Gulpan::PlayerPool::GetOtherPlayerCount() <= 1;
    }

    host::Engine& engine_;
    const Options& options_;
    Gulpan::MatchRunner runner_;
    int index_ = 0;
    bool running_ = false;
    bool failed_ = false;
    long long frames_ = 0;
    double matchTime_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
};

// One match the bot plays, stepped at 1/60 s without a display; the last frame is drawn
// offscreen and written as a PNG. --frames or --seconds say how far into the match (240
// frames by default), --window WxH the picture's size (720 x 1280 by default).
int RunScreenshot(const Options& options) {
    Shot shot;
    if (!shot.Open(options)) return 1;
    int status = 0;
    {
        host::EngineOptions engineOptions;
        if (options.seed) engineOptions.seed = *options.seed;
        host::Engine engine(engineOptions);
        if (status = StartEngine(engine, host::AudioMode::Null, true); status != 0) return status;
        shot.Target(*engine.Get<host::Renderer>());
        engine.Step(kFrameTime);
        const long long frames = FrameBudget(options).value_or(240);
        QuietMatchLog quiet;
        Gulpan::MatchRunner runner(engine);
        const int mapId = options.map.value_or(Gulpan::HoleDataMgr::UserData.CurMapId);
        std::string error;
        if (!runner.Begin(options.mode.value_or(1), mapId, options.seed.value_or(1), 1, true, &error)) {
            std::fprintf(stderr, "gulpan: the match could not start: %s\n", error.c_str());
            return 1;
        }
        for (long long i = 0; i < frames && runner.Step(); ++i) {
        }
        if (!shot.Write(options)) status = 1;
        runner.End();
    }
    return status;
}

int RunWindowed(const Options& options) {
    host::WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    std::string error;
    // Opened first: the start scene's canvases scale to the window's size.
    std::unique_ptr<host::Window> window = host::Window::Open(settings, &error);
    if (!window) {
        std::fprintf(stderr, "gulpan: %s; run with --headless, or --screenshot FILE for a picture\n",
                     error.c_str());
        return 1;
    }
    host::EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    host::Engine engine(engineOptions);
    if (int status = StartEngine(engine, host::AudioMode::Device, true); status != 0) return status;
    host::Renderer& renderer = *engine.Get<host::Renderer>();
    // The frame that finishes the start-up's own scene load, so that it cannot replace the
    // first match's scene.
    engine.Step(kFrameTime);

    int status = 0;
    {
        host::GameLoop loop(*window, engine);
        WindowedMatches matches(engine, options);
        double played = 0;
        // The renderer draws in the frame's render phase, into the window at its size now.
        loop.step = [&](float dt) {
            renderer.SetTargetFramebuffer(0);
            renderer.SetTargetSize(window->drawableWidth(), window->drawableHeight());
            if (!matches.Frame(dt)) {
                if (matches.failed()) status = 1;
                loop.RequestQuit();
            }
            played += dt;
            if (host::Input::GetKeyDown(host::KeyCode::Escape)) loop.RequestQuit();
            if (options.seconds && played >= *options.seconds) loop.RequestQuit();
        };
        loop.render = [](int, int) {};  // the picture is drawn already; the loop only swaps
        if (!options.seconds || *options.seconds > 0) loop.Run(options.frames.value_or(-1));
    }
    // Closing the window is how a desktop player leaves: what the game holds is kept.
    if (status == 0) Gulpan::HoleDataMgr::Save();
    return status;
}

// --panel NAME: the UI manager's layers and that one panel on the window layer, without the
// game's start scene, so a screen can be looked at alone.
constexpr long long kPanelFrames = 3;

// NAME is UI/NAME/NAMEPanel; a path such as UiTips/UiTipsNetPanel is taken under UI/ as it is.
std::string PanelPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return "UI/" + name;
    return fmt::format("UI/{}/{}Panel", name, name);
}

// The subsystems a panel needs and the panel, shown; non-zero (one line said why) when it is
// not there.
int OpenPanel(host::Engine& engine, const Options& options, host::AudioMode audio, int width, int height) {
    const std::string path = PanelPath(options.panel);
    // Opening a missing path would show an empty object: look for the prefab first.
    if (!host::Resources::Resolve(path, {".json"})) {
        std::fprintf(stderr, "gulpan: there is no panel '%s' (no %s in %s)\n", options.panel.c_str(),
                     path.c_str(), host::Resources::ResourcesRoot().string().c_str());
        return 1;
    }
    engine.AddSubsystem<host::InputSystem>();
    if (!engine.AddSubsystem<host::Renderer>().ok()) {
        std::fprintf(stderr, "gulpan: the renderer could not start on this GL context\n");
        return 1;
    }
    engine.AddSubsystem<host::AudioSystem>(audio);
    host::Screen::SetResolution(width, height);
    NembraEngine::UiManager::Instance()->Init();
    NembraEngine::UiManager::SetSize({720, 1280});
    NembraEngine::UiPanel* layer = NembraEngine::PanelRoot::WinPanel();
    NembraEngine::UiPanel* panel =
        layer ? layer->NewChildPanel<NembraEngine::UiPanel>(path, NembraEngine::LoadType::Resources, {})
              : nullptr;
    if (!panel) {
        std::fprintf(stderr, "gulpan: the panel '%s' could not be opened\n", options.panel.c_str());
        return 1;
    }
    panel->Show();
    return 0;
}

// The panel drawn offscreen after --frames frames (a few by default) and written as a PNG.
int RunPanelScreenshot(const Options& options) {
    Shot shot;
    if (!shot.Open(options)) return 1;
    host::EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    host::Engine engine(engineOptions);
    if (int status = OpenPanel(engine, options, host::AudioMode::Null, shot.width, shot.height); status != 0)
        return status;
    host::Renderer& renderer = *engine.Get<host::Renderer>();
    shot.Target(renderer);
    const long long frames = FrameBudget(options).value_or(kPanelFrames);
    for (long long i = 0; i < std::max(frames, 1LL); ++i) engine.Step(kFrameTime);
    if (!shot.Write(options)) return 1;
    // What the last frame cost, for whoever keeps the screens cheap.
    const host::RenderStats& stats = renderer.Stats();
    std::fprintf(stdout, "panel %s: %dx%d, %d draw calls (%d UI), %d UI triangles\n", options.panel.c_str(),
                 shot.width, shot.height, stats.drawCalls, stats.uiDrawCalls, stats.uiTriangles);
    return 0;
}

// The panel in the window until it is closed (or Escape, or --frames / --seconds).
int RunPanelWindowed(const Options& options) {
    host::WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    std::string error;
    std::unique_ptr<host::Window> window = host::Window::Open(settings, &error);
    if (!window) {
        std::fprintf(stderr, "gulpan: %s; run with --screenshot FILE for a picture\n", error.c_str());
        return 1;
    }
    host::EngineOptions engineOptions;
    if (options.seed) engineOptions.seed = *options.seed;
    host::Engine engine(engineOptions);
    if (int status = OpenPanel(engine, options, host::AudioMode::Device, window->drawableWidth(),
                               window->drawableHeight());
        status != 0)
        return status;
    host::Renderer& renderer = *engine.Get<host::Renderer>();
    host::GameLoop loop(*window, engine);
    double shown = 0;
    loop.step = [&](float dt) {
        renderer.SetTargetFramebuffer(0);
        renderer.SetTargetSize(window->drawableWidth(), window->drawableHeight());
        engine.Step(dt);
        shown += dt;
        if (host::Input::GetKeyDown(host::KeyCode::Escape)) loop.RequestQuit();
        if (options.seconds && shown >= *options.seconds) loop.RequestQuit();
    };
    loop.render = [](int, int) {};
    if (!options.seconds || *options.seconds > 0) loop.Run(options.frames.value_or(-1));
    return 0;
}

}  // namespace

namespace {
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "gulpan-autoplay-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        host::HostLog::CloseFile();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
}  // namespace

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<Options> options = ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "gulpan: %s\n%s\n", error.c_str(), UsageLine());
        return 2;
    }

    host::Resources::SetContentRoot(options->contentDir.empty() ? GULPAN_DEFAULT_CONTENT_DIR
                                                                : options->contentDir);
    // A bot's matches without a data folder of their own play on a fresh profile in a folder that
    // goes away afterwards: a soak run never touches the player's profile, and every run of a seed
    // starts from the same state.
    std::optional<ScratchFolder> scratch;
    if ((options->autoplay || !options->screenshot.empty()) && options->dataDir.empty()) {
        scratch.emplace();
        if (scratch->path().empty()) {
            std::fprintf(stderr, "gulpan: no temporary folder for the bot's profile could be made\n");
            return 1;
        }
        host::Application::SetPersistentDataPath(scratch->path());
    }
    if (!options->dataDir.empty()) host::Application::SetPersistentDataPath(options->dataDir);
    host::HostLog::OpenFile(host::Application::PersistentDataPath() / "gulpan.log");
    if (!options->lang.empty())
        host::Application::SetSystemLanguageOverride(host::LanguageFromOption(options->lang));
    host::ProjectSettings::Load(host::Resources::ContentRoot() / "ProjectSettings");
    Gulpan::RegisterGameComponents();
    if ((options->autoplay || !options->screenshot.empty()) && options->map) {
        if (std::string why = UnplayableMap(*options->map); !why.empty()) {
            std::fprintf(stderr, "gulpan: %s\n%s\n", why.c_str(), UsageLine());
            host::HostLog::CloseFile();
            return 2;
        }
    }

    if (!options->update.empty()) {
        const int status = RunUpdateCommand(options->update);
        host::HostLog::CloseFile();
        return status;
    }
    if (!options->panel.empty()) {
        const int status =
            !options->screenshot.empty() ? RunPanelScreenshot(*options) : RunPanelWindowed(*options);
        host::HostLog::CloseFile();
        return status;
    }
    int status = !options->screenshot.empty() ? RunScreenshot(*options)
                 : options->headless          ? RunHeadless(*options)
                                              : RunWindowed(*options);
    host::HostLog::CloseFile();
    return status;
}

}  // namespace gulpan::app
