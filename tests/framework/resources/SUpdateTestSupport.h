// Shared by the content update tests: a content folder packed as the tool packs it, served by
// a loopback server that can corrupt or refuse chosen files, a device data folder, and an
// engine stepped on a fixed frame until the update's callbacks have run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/resources/ArchiveTestSupport.h"
#include "framework/resources/SPathTools.h"
#include "framework/resources/SUpdate.h"
#include "framework/resources/SVersionFile.h"
#include "host/core/Engine.h"
#include "host/platform/Application.h"
#include "support/LogCapture.h"
#include "support/WebServer.h"

namespace updatetest {

namespace fs = std::filesystem;
using archivetest::ReadBytes;
using archivetest::TempFolder;
using archivetest::WriteBytes;

inline std::string ServerScript() {
    return std::string(GULPAN_TEST_FIXTURES) + "/../tools/update/update_server.py";
}

class UpdateWorld {
  public:
    static constexpr float kFrame = 1.0f / 60;

    UpdateWorld() : server(ServerScript(), {served.Path().string(), (logs / "requests.txt").string()}) {
        host::Application::SetPersistentDataPath(data.Path());
        host::Application::SetStreamingAssetsPath(streaming.Path());
        NembraEngine::SUpdate::Clear();
        NembraEngine::SUpdate::Open = true;
        NembraEngine::SUpdate::MaxDownLoadPasses = 3;
        NembraEngine::SUpdate::RetryDelay = 1.0f;
        UseMode("files");
    }
    ~UpdateWorld() {
        NembraEngine::SUpdate::Url.clear();
        NembraEngine::SUpdate::Clear();
        host::Application::SetPersistentDataPath({});
        host::Application::SetStreamingAssetsPath({});
    }
    UpdateWorld(const UpdateWorld&) = delete;
    UpdateWorld& operator=(const UpdateWorld&) = delete;

    // "files", or a fault and the file it hits: "corrupt-once/a.bin.zip".
    void UseMode(const std::string& mode) { NembraEngine::SUpdate::Url = server.Url("/" + mode); }

    // The tool's pass from the content folder into the served one.
    void Pack() {
        ASSERT_TRUE(NembraEngine::SVersionFile::CreatePackage(content.Path(), served.Path(), {}).ok);
    }

    fs::path Device() const { return fs::path(NembraEngine::SPathTools::GetPlatformPersistentDataPath()); }

    template <class Done>
    bool StepUntil(Done done, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    // The check's answer, or nullopt when it never called back.
    std::optional<bool> Check() {
        std::optional<bool> answer;
        NembraEngine::SUpdate::Check([&](bool has) { answer = has; });
        StepUntil([&] { return answer.has_value(); });
        return answer;
    }

    struct Report {
        int cur, max, speed;
        float progress;
        bool finished, failed;
    };
    // Every callback of the download, the last one at its end.
    std::vector<Report> DownLoad() {
        std::vector<Report> reports;
        bool ended = false;
        NembraEngine::SUpdate::DownLoad([&] {
            using NembraEngine::SUpdate;
            reports.push_back({SUpdate::CurDownSize, SUpdate::MaxDownSize, SUpdate::DownSpeed,
                               SUpdate::Progress, SUpdate::IsDownLoadFinished, SUpdate::IsDownLoadFailed});
            ended = SUpdate::IsDownLoadFinished || SUpdate::IsDownLoadFailed;
        });
        EXPECT_TRUE(StepUntil([&] { return ended; }, 20000)) << "the download never ended";
        return reports;
    }

    // Unpacks, then lets the ".zip" clean-up run.
    bool UnPack() {
        bool done = false;
        NembraEngine::SUpdate::UnPack([&] { done = true; });
        const bool called = StepUntil([&] { return done; });
        engine.RunFor(3.0f);
        return called;
    }

    // Check, download and unpack; true when all of it went well.
    bool Update() {
        std::optional<bool> has = Check();
        if (!has || !*has) return false;
        DownLoad();
        if (!NembraEngine::SUpdate::IsDownLoadFinished) return false;
        return UnPack() && !NembraEngine::SUpdate::IsUnPackFailed;
    }

    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(logs / "requests.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int RequestsEnding(const std::string& tail) const {
        int n = 0;
        for (const std::string& r : Requests()) n += r.ends_with(tail) ? 1 : 0;
        return n;
    }
    void ForgetRequests() const { fs::remove(logs / "requests.txt"); }

    // Every file below a folder with its bytes.
    static std::map<std::string, std::string> Snapshot(const fs::path& root) {
        std::map<std::string, std::string> files;
        if (!fs::exists(root)) return files;
        for (const std::string& rel : archivetest::FilesBelow(root)) files[rel] = ReadBytes(root / rel);
        return files;
    }

    NembraEngine::SFlieConfigMap DeviceList(const std::string& folder) const {
        auto map = NembraEngine::SVersionFile::ReadConfigByPath(
            (folder.empty() ? Device() : Device() / folder) / "config.txt");
        return map.value_or(NembraEngine::SFlieConfigMap{});
    }

    static std::vector<std::string> Names(const std::vector<NembraEngine::SFlieConfig>& list) {
        std::vector<std::string> names;
        for (const auto& r : list) names.push_back(r.Path.empty() ? r.FileName : r.Path + "/" + r.FileName);
        return names;
    }

    testsupport::LogCapture log;
    TempFolder content, served, data, streaming, logs;
    testsupport::WebServer server;
    host::Engine engine;
};

}  // namespace updatetest
