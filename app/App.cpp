#include "app/App.h"
#include "app/MatchRecord.h"
#include "app/ScreenBot.h"
#include "app/UpdateCommand.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/ui/PanelRoot.h"
#include "framework/ui/UiManager.h"
#include "framework/ui/UiPanel.h"
#include "game/match/CommonData.h"
#include "game/match/ConfigMgr.h"
#include "game/match/GameComponents.h"
#include "game/match/GameStart.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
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
#include "host/services/PlatformServices.h"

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
    const Gulpan::CsvTable::Row* row = Gulpan::ConfigMgr::ScenesConfig.Find(std::to_string(mapId));
    if (!row || row->size() < 2) return fmt::format("--map {}: there is no such map in Excel/scenes", mapId);
    const std::string& scene = (*row)[1];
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

// One run of the game from its start scene: the engine's frames, the record of the matches the
// HUD starts and ends, and (with --autoplay) the bot that taps through the screens. A match
// line is printed for every match the bot finishes.
class Session {
  public:
    // defaultMatches: how many the bot plays without --matches (0: no end).
    Session(const Options& options, bool bot, long long defaultMatches = 0)
        : options_(options),
          record_(options.seed.value_or(1)),
          engineOptions_(EngineOptionsFor(options)),
          engine_(engineOptions_) {
        if (bot) {
            ScreenBot::Settings settings;
            settings.mode = options.mode.value_or(1);
            settings.matches = options.matches.value_or(defaultMatches);
            settings.seed = options.seed.value_or(1);
            bot_ = std::make_unique<ScreenBot>(engine_, record_, settings);
            ScreenBot::ScriptVideos();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { host::PlatformServices::ClearScriptedAnswers(); }

    host::Engine& engine() { return engine_; }
    const MatchRecord& record() const { return record_; }
    ScreenBot* bot() const { return bot_.get(); }

    // The subsystems, the start scene and its start-up; non-zero when the start-up stopped or
    // the options ask for what this profile cannot give.
    int Start(host::AudioMode audio, bool render) {
        // The world, the input latch and the renderer exist before the first scene, so its
        // colliders and renderers register.
        engine_.AddSubsystem<host::PhysicsWorld>();
        engine_.AddSubsystem<host::InputSystem>();
        if (render && !engine_.AddSubsystem<host::Renderer>().ok()) {
            std::fprintf(stderr, "gulpan: the renderer could not start on this GL context\n");
            return 1;
        }
        // Headless runs open no sound device but keep the sources' bookkeeping.
        engine_.AddSubsystem<host::AudioSystem>(audio);
        // Scenes of loaded scene bundles first, then the content folder's; a map's scene is
        // loaded from the seeded random stream of its match.
        engine_.SetSceneLoader(std::make_unique<SeededSceneLoader>(
            std::make_unique<host::BundleSceneLoader>(std::make_unique<host::ContentSceneLoader>()), record_,
            kStartScene));
        if (!engine_.LoadSceneNow(kStartScene)) {
            host::HostLog::Error(fmt::format("[app] the start scene '{}' could not be loaded from {}",
                                             kStartScene, host::Resources::ContentRoot().string()));
            return 1;
        }
        if (int status = StartUpStatus(); status != 0) return status;
        started_ = true;
        // Maps are picked on the maps screen, which this build does not have: the bot plays the
        // map the profile is on.
        const int current = Gulpan::HoleDataMgr::UserData.CurMapId;
        if (bot_ && options_.map && *options_.map != current) {
            std::fprintf(
                stderr,
                "gulpan: --map %d: the bot plays the map the profile is on (%d); this build has no maps "
                "screen to change it\n%s\n",
                *options_.map, current, UsageLine());
            return 2;
        }
        return 0;
    }

    // One frame of dt seconds: the bot's look and press, the frame, the match lines.
    void Frame(float dt) {
        if (bot_) bot_->BeforeFrame();
        engine_.Step(dt);
        ++frames_;
        record_.AfterFrame(engine_);
        if (std::optional<MatchLine> line = record_.TakeFinished(); line && bot_) {
            std::fprintf(stdout, "%s\n", MatchJson(*line).c_str());
            std::fflush(stdout);
        }
        if (bot_) bot_->AfterFrame(engine_.unscaledDeltaTime());
    }
    long long frames() const { return frames_; }

    // The bot has played what was asked, or cannot go on.
    bool BotEnded() const { return bot_ && (bot_->done() || bot_->failed()); }

    // How the run ends: the bot's failure or a match cut short says so on standard error; the
    // profile is kept, as when a player leaves.
    int Finish(int status, bool reportCut = true) {
        if (bot_ && bot_->failed()) {
            std::fprintf(stderr, "gulpan: autoplay: %s\n", bot_->failure().c_str());
            if (status == 0) status = 1;
        }
        if (bot_ && record_.running() && reportCut)
            std::fprintf(stderr,
                         "gulpan: match %d stopped after %lld frames by the time limit; not reported\n",
                         record_.started(), record_.frames());
        if (started_) Gulpan::HoleDataMgr::Save();
        return status;
    }

  private:
    static host::EngineOptions EngineOptionsFor(const Options& options) {
        host::EngineOptions engineOptions;
        if (options.seed) engineOptions.seed = *options.seed;
        return engineOptions;
    }

    const Options& options_;
    MatchRecord record_;  // before the engine: its scene loader reads it to the end
    host::EngineOptions engineOptions_;
    host::Engine engine_;
    std::unique_ptr<ScreenBot> bot_;
    long long frames_ = 0;
    bool started_ = false;
};

// Without a window, at a fixed 1/60 s a frame as fast as the machine allows: until the budget
// (--frames, --seconds) is spent, the bot has played its matches, or for good.
int RunHeadless(const Options& options) {
    // Without --matches the bot plays one match, or as many as the time limit lets it.
    const std::optional<long long> budget = FrameBudget(options);
    Session session(options, options.autoplay, budget ? 0 : 1);
    if (int status = session.Start(host::AudioMode::Null, false); status != 0) return session.Finish(status);
    const long long frames = budget.value_or(std::numeric_limits<long long>::max());
    std::optional<QuietMatchLog> quiet;
    if (options.autoplay) quiet.emplace();
    while (session.frames() < frames && !session.BotEnded()) session.Frame(kFrameTime);
    return session.Finish(0);
}

// A frame of a match the bot plays, stepped at 1/60 s without a display and drawn offscreen:
// --frames or --seconds count from the match's start (240 frames by default), --window WxH is
// the picture's size (720 x 1280 by default).
int RunScreenshot(const Options& options) {
    Shot shot;
    if (!shot.Open(options)) return 1;
    Session session(options, true);
    if (int status = session.Start(host::AudioMode::Null, true); status != 0) return session.Finish(status);
    shot.Target(*session.engine().Get<host::Renderer>());
    const long long into = FrameBudget(options).value_or(240);
    QuietMatchLog quiet;
    // The match's first frame counts as frame 1; --frames 0 takes the frame that starts it.
    auto reached = [&] {
        const MatchRecord& r = session.record();
        return r.started() > 0 && (r.finished() > 0 || r.frames() >= std::max(into, 0LL));
    };
    while (!reached() && !session.BotEnded()) session.Frame(kFrameTime);
    if (!reached()) return session.Finish(1);
    if (session.record().finished() > 0)
        std::fprintf(stderr, "gulpan: the match ended after %lld frames; the picture is of its last one\n",
                     session.record().frames());
    return session.Finish(shot.Write(options) ? 0 : 1, false);
}

// The game in a portrait window on the real frame time: the player plays it (or the bot, with
// --autoplay) until the window is closed, Escape, a stop signal, or --frames / --seconds.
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
    Session session(options, options.autoplay);
    if (int status = session.Start(host::AudioMode::Device, true); status != 0) return session.Finish(status);
    if (!options.update.empty() && !StartUpdateOnLoadingScreen(options.update)) return session.Finish(1);
    host::Renderer& renderer = *session.engine().Get<host::Renderer>();
    {
        host::GameLoop loop(*window, session.engine());
        double played = 0;
        // The renderer draws in the frame's render phase, into the window at its size now.
        loop.step = [&](float dt) {
            renderer.SetTargetFramebuffer(0);
            renderer.SetTargetSize(window->drawableWidth(), window->drawableHeight());
            session.Frame(dt);
            played += dt;
            if (session.BotEnded()) loop.RequestQuit();
            if (host::Input::GetKeyDown(host::KeyCode::Escape)) loop.RequestQuit();
            if (options.seconds && played >= *options.seconds) loop.RequestQuit();
        };
        loop.render = [](int, int) {};  // the picture is drawn already; the loop only swaps
        if (!options.seconds || *options.seconds > 0) loop.Run(options.frames.value_or(-1));
    }
    // Closing the window is how a desktop player leaves: what the game holds is kept.
    return session.Finish(0);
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
    // The tables and a profile first, so that any screen finds what it reads.
    try {
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
        Gulpan::HoleDataMgr::Init();
        // The mode the profile plays, as the menu sets it when it opens.
        Gulpan::CommonData::SetGameMode(Gulpan::HoleDataMgr::UserData.GameModel);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gulpan: the panel needs the tables, which could not be read: %s\n", e.what());
        return 1;
    }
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
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "gulpan-scratch-XXXXXX").string();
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
    // starts from the same state. A panel shown alone always reads a scratch profile: a look at
    // a screen keeps none (its log still goes to the data folder asked for).
    const bool panel = !options->panel.empty();
    std::optional<ScratchFolder> scratch;
    if (panel || ((options->autoplay || !options->screenshot.empty()) && options->dataDir.empty())) {
        scratch.emplace();
        if (scratch->path().empty()) {
            std::fprintf(stderr, "gulpan: no temporary folder for a scratch profile could be made\n");
            return 1;
        }
        host::Application::SetPersistentDataPath(scratch->path());
    }
    if (!options->dataDir.empty() && !panel) host::Application::SetPersistentDataPath(options->dataDir);
    const std::filesystem::path logFolder = options->dataDir.empty()
                                                ? host::Application::PersistentDataPath()
                                                : std::filesystem::path(options->dataDir);
    host::HostLog::OpenFile(logFolder / "gulpan.log");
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

    if (!options->update.empty() && options->headless) {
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
