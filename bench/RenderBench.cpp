// Costs of drawing the City mid-match from the match camera at 720 x 1280: the CPU work of
// building a frame (culling, grouping, instance data; the renderer without GL), a whole frame
// drawn on Mesa's llvmpipe offscreen, and beside it a bare reference that draws as many
// instanced cubes as the City frame has instances in one draw. LP_NUM_THREADS is pinned to 4
// unless set. Counters: draw_calls, instances, triangles.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/core/Log.h"
#include "game/match/FollowCamera.h"
#include "game/match/GameComponents.h"
#include "game/match/MatchRunner.h"
#include "game/match/SceneMgr.h"
#include "host/content/ContentSceneLoader.h"
#include "host/content/ProjectSettings.h"
#include "host/content/Resources.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/HostLog.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/Application.h"
#include "host/render/Camera.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Renderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kW = 720, kH = 1280;

// Mid-match: the bot has played for some seconds, the view moving with the player's hole.
class City {
  public:
    // level: the camera pulled back as for a hole of that level (wider view, more to draw).
    City(bool gl, int level) {
        setenv("LP_NUM_THREADS", "4", 0);
        host::HostLog::SetStderrEnabled(false);
        NembraEngine::Log::IsDebug = NembraEngine::Log::IsInfo = NembraEngine::Log::IsWarning = false;
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "gulpan-bench-data";
        std::filesystem::create_directories(data);
        host::Application::SetPersistentDataPath(data);
        host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
        host::ProjectSettings::Load(host::Resources::ContentRoot() / "ProjectSettings");
        Gulpan::RegisterGameComponents();
        if (gl) {
            context = host::OffscreenContext::Create(kW, kH, &error);
            if (!context) return;
        }
        engine = std::make_unique<host::Engine>();
        engine->AddSubsystem<host::PhysicsWorld>();
        engine->AddSubsystem<host::InputSystem>();
        engine->SetSceneLoader(std::make_unique<host::ContentSceneLoader>());
        if (!engine->LoadSceneNow("game")) {
            error = "no start scene";
            return;
        }
        engine->Step(kFrame);
        runner = std::make_unique<Gulpan::MatchRunner>(*engine);
        if (!runner->Begin(1, 0, 2, 1, true, &error)) return;
        for (int i = 0; i < 300; ++i) runner->Step();
        if (level > 1) {
            if (Gulpan::SceneMgr* mgr = Gulpan::SceneMgr::Existing(); mgr && mgr->FollowCamera)
                mgr->FollowCamera->ChangeDistance(level);
            // The pull-back is a tween, which this engine does not run: put the camera where it
            // ends, the rig's scale times its offset.
            if (auto* camera = host::FindObjectOfType<host::Camera>()) {
                const float scale = std::sqrt(static_cast<float>(level)) / 1.5f + 0.1f;
                host::Transform* t = camera->transform();
                t->SetLocalPosition(t->localPosition() * (scale / t->parent()->localScale().x));
            }
            runner->Step();
        }
        renderer = &engine->AddSubsystem<host::Renderer>(host::RendererOptions{.null = !gl});
        renderer->SetTargetSize(kW, kH);
        if (context) renderer->SetTargetFramebuffer(context->framebuffer());
        ok = true;
    }
    ~City() {
        runner.reset();
        engine.reset();
        context.reset();
        host::ProjectSettings::Reset();
        NembraEngine::Log::IsDebug = NembraEngine::Log::IsInfo = NembraEngine::Log::IsWarning = true;
        host::HostLog::SetStderrEnabled(true);
    }
    void Count(benchmark::State& state) const {
        const host::RenderStats& s = renderer->Stats();
        state.counters["draw_calls"] = s.drawCalls;
        state.counters["instances"] = s.instances;
        state.counters["triangles"] = s.triangles;
        state.counters["shadow_casters"] = s.shadowCasters;
    }
    std::unique_ptr<host::OffscreenContext> context;
    std::unique_ptr<host::Engine> engine;
    std::unique_ptr<Gulpan::MatchRunner> runner;
    host::Renderer* renderer = nullptr;
    std::string error;
    bool ok = false;
};

// The renderer's CPU side of one City frame: moved transforms, culling, grouping, instance data.
void BM_CityFrameBuild(benchmark::State& state) {
    City city(false, static_cast<int>(state.range(0)));
    if (!city.ok) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    city.renderer->Render();
    for (auto _ : state) city.renderer->Render();
    city.Count(state);
}
BENCHMARK(BM_CityFrameBuild)->ArgName("level")->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// One whole City frame drawn and finished on llvmpipe (the picture read back); shadows:0 draws
// it without the shadow map.
void BM_CityFrameRendered(benchmark::State& state) {
    City city(true, static_cast<int>(state.range(1)));
    if (!city.ok) {
        state.SkipWithError(city.error.c_str());
        return;
    }
    if (state.range(0) == 0) host::QualitySettings::SetShadowDistance(0);
    uint8_t pixel[4];
    city.renderer->Render();
    for (auto _ : state) {
        city.renderer->Render();
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    city.Count(state);
    state.counters["instances_drawn"] = city.renderer->Stats().instances;
}
BENCHMARK(BM_CityFrameRendered)
    ->ArgNames({"shadows", "level"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 20})
    ->Unit(benchmark::kMillisecond);

// The bare reference: as many cubes as instances (range(0)), one instanced draw, a flat shader,
// the same target size. Compare with the rendered frames' instances counter.
void BM_BareInstancedCubes(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "4", 0);
    std::string error;
    auto context = host::OffscreenContext::Create(kW, kH, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const char* vs =
        "#version 330 core\nlayout(location=0) in vec3 p; layout(location=1) in vec3 o;"
        "uniform mat4 vp; out vec3 c; void main(){ c = p + 0.5; gl_Position = vp * vec4(p * 0.8 + o, 1.0); }";
    const char* fs = "#version 330 core\nin vec3 c; out vec4 f; void main(){ f = vec4(c, 1.0); }";
    auto compile = [](GLenum kind, const char* src) {
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint prog = glCreateProgram();
    glAttachShader(prog, compile(GL_VERTEX_SHADER, vs));
    glAttachShader(prog, compile(GL_FRAGMENT_SHADER, fs));
    glLinkProgram(prog);
    std::vector<float> cube;
    const float f[6][4][3] = {{{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f}},
                              {{-.5f, -.5f, .5f}, {-.5f, .5f, .5f}, {.5f, .5f, .5f}, {.5f, -.5f, .5f}},
                              {{-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, .5f, .5f}, {-.5f, -.5f, .5f}},
                              {{.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}, {.5f, .5f, -.5f}},
                              {{-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, .5f, .5f}, {-.5f, .5f, .5f}},
                              {{-.5f, -.5f, -.5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f}, {.5f, -.5f, -.5f}}};
    for (auto& q : f)
        for (int i : {0, 1, 2, 0, 2, 3}) cube.insert(cube.end(), q[i], q[i] + 3);
    std::vector<float> offsets;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i)
        offsets.insert(offsets.end(), {float(i % side) - side / 2.0f, 0, float(i / side)});
    GLuint vao, vbo[2];
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(2, vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cube.size() * 4), cube.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, vbo[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * 4), offsets.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glVertexAttribDivisor(1, 1);
    // Looking down at the field of cubes from above and behind, as the match camera does.
    const float s = 2.0f / static_cast<float>(side);
    const float vp[16] = {s * 1.6f, 0,        0,        0, 0, s * 0.6f, -0.5f * s, 0,
                          0,        s * 0.7f, 0.5f * s, 0, 0, -0.9f,    0.5f,      1};
    glUseProgram(prog);
    glUniformMatrix4fv(glGetUniformLocation(prog, "vp"), 1, GL_FALSE, vp);
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, kW, kH);
    uint8_t pixel[4];
    for (auto _ : state) {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 36, n);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    state.counters["draw_calls"] = 1;
    state.counters["instances"] = n;
    glDeleteBuffers(2, vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(prog);
}
BENCHMARK(BM_BareInstancedCubes)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
