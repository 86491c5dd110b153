// Start-up and I/O costs: reading every table of the shipped content, writing the profile,
// and building and reading network packets.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "framework/core/Log.h"
#include "framework/net/SPacket.h"
#include "game/match/ConfigMgr.h"
#include "game/match/HoleDataMgr.h"
#include "game/match/MultiLanguageMgr.h"
#include "host/content/Resources.h"
#include "host/core/HostLog.h"
#include "host/platform/Application.h"

#ifndef GULPAN_CONTENT_DIR
#define GULPAN_CONTENT_DIR "content"
#endif

namespace {

// Every table, list and the localisation, as the start-up sequence reads them.
void BM_ReadAllTables(benchmark::State& state) {
    host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    for (auto _ : state) {
        Gulpan::MultiLanguageMgr::Init("Excel/language");
        Gulpan::ConfigMgr::Init();
    }
    state.counters["score_rows"] = Gulpan::ConfigMgr::ScoreConfig.Count();
}
BENCHMARK(BM_ReadAllTables)->Unit(benchmark::kMicrosecond);

// One profile save: JSON, Base64, temporary file, flush to disk, rename.
void BM_SaveProfile(benchmark::State& state) {
    host::HostLog::SetStderrEnabled(false);
    host::Resources::SetContentRoot(GULPAN_CONTENT_DIR);
    Gulpan::MultiLanguageMgr::Init("Excel/language");
    Gulpan::ConfigMgr::Init();
    auto dir = std::filesystem::temp_directory_path() / "gulpan-bench-profile";
    std::filesystem::create_directories(dir);
    host::Application::SetPersistentDataPath(dir);
    Gulpan::HoleDataMgr::Init();
    for (auto _ : state) benchmark::DoNotOptimize(Gulpan::HoleDataMgr::Save());
    std::filesystem::remove_all(dir);
    host::HostLog::SetStderrEnabled(true);
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

// A typical packet of a dozen values, written then read back.
void BM_PacketRoundTrip(benchmark::State& state) {
    for (auto _ : state) {
        NembraEngine::SWritePacket out(42);
        for (int i = 0; i < 4; ++i) {
            out.WriteInt(i);
            out.WriteShort(static_cast<int16_t>(i));
            out.WriteString("player");
        }
        auto bytes = out.PacketBytes();
        NembraEngine::SReadPacket in(bytes);
        int sum = 0;
        for (int i = 0; i < 4; ++i) {
            sum += in.ReadInt() + in.ReadShort();
            sum += static_cast<int>(in.ReadString().size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PacketRoundTrip);

}  // namespace
