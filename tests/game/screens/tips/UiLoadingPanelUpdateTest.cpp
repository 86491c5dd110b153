// The loading screen running a content update against a loopback server: the stages on its
// status line, the bar following the download, the figures, how it ends (updated, up to date,
// failed), a match asked for while it runs, and the screen drawn mid-download
// (GULPAN_UPDATE_PICTURE=<file.png> keeps that picture for looking).
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/resources/ArchiveTestSupport.h"
#include "framework/resources/SPathTools.h"
#include "framework/resources/SUpdate.h"
#include "framework/resources/SVersionFile.h"
#include "game/screens/tips/TipsTestSupport.h"
#include "game/screens/tips/UiLoadingPanel.h"
#include "host/render/OffscreenContext.h"
#include "host/render/Png.h"
#include "host/render/Renderer.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "support/WebServer.h"

using Gulpan::MultiLanguageMgr;
using Gulpan::UiLoadingPanel;
using NembraEngine::SUpdate;
using Stage = Gulpan::UiLoadingPanel::UpdateStage;
namespace fs = std::filesystem;

namespace {

// A GL context made before the test world's engine and gone after it.
struct OffscreenFirst {
    // The pixel positions in the picture test are written for this size, so the two have to change
    // together.
    static constexpr int kW = 720, kH = 1280;
    OffscreenFirst() : context(host::OffscreenContext::Create(kW, kH, &contextError)) {}
    // Has to be declared before context: members are initialised in declaration order, and Create
    // writes the error text into this string through the pointer it gets. Declared after, the
    // string would not exist yet at that moment.
    std::string contextError;
    std::unique_ptr<host::OffscreenContext> context;
};

// Lets the loading screen fetch a small package from a local server and records what it shows
// after each frame. The constructor writes three files into content and packs them into served;
// the server hands them out under paths that decide its behaviour, such as a stall or a constant
// failure. RunToEnd starts RunUpdate and steps frames until the callback reports, giving one Seen
// per frame for the tests to judge. SUpdate's settings and figures are static, so they are set at
// the start of a test and put back at its end.
class UiLoadingPanelUpdateTest : public tipstest::TipsTest {
  protected:
    UiLoadingPanelUpdateTest() {
        host::Application::SetStreamingAssetsPath(streaming.Path());
        SUpdate::Url.clear();
        SUpdate::Clear();
        // Two passes a fifth of a second apart keep the case of a file that keeps failing short;
        // the destructor sets 3 and 1.0 again.
        SUpdate::MaxDownLoadPasses = 2;
        SUpdate::RetryDelay = 0.2f;
        archivetest::WriteBytes(content / "Excel/score.csv", "id,score\n1,10\n");
        // City is the larger part: while it stalls halfway, about 150000 of 420000 bytes are in if
        // it comes first (0.36) and 270000 (0.64) if it comes after ui, as far as the noise does
        // not compress. Both lie in the ranges the tests look for.
        archivetest::WriteBytes(content / "Bundles/city.bundle", archivetest::NoiseBytes(300000));
        archivetest::WriteBytes(content / "Bundles/ui.bundle", archivetest::NoiseBytes(120000));
        EXPECT_TRUE(NembraEngine::SVersionFile::CreatePackage(content.Path(), served.Path(), {}).ok);
    }
    ~UiLoadingPanelUpdateTest() override {
        SUpdate::Url.clear();
        SUpdate::Clear();
        SUpdate::MaxDownLoadPasses = 3;
        SUpdate::RetryDelay = 1.0f;
        host::Application::SetStreamingAssetsPath({});
    }

    UiLoadingPanel* Open() {
        return UiLoadingPanel::Open();
    }
    std::string Label(UiLoadingPanel* p, const char* name) { return p->Control<host::Text>(name)->text; }
    float Bar(UiLoadingPanel* p) { return p->Control<host::Slider>("Slider_Progress")->value(); }
    fs::path Device() const { return fs::path(NembraEngine::SPathTools::GetPlatformPersistentDataPath()); }

    // What the screen showed on one frame.
    struct Seen {
        Stage stage;
        float bar;
        std::string status, desc;
        int cur, max, speed;
    };
    // The update run until its end is reported; every frame's look is kept.
    std::vector<Seen> RunToEnd(UiLoadingPanel* loading, const std::string& url, int& calls, bool& ok) {
        std::vector<Seen> seen;
        // The lambda keeps references to calls and ok, so both have to live until the report, and
        // calls has to be 0 on entry or no frame is run.
        loading->RunUpdate(url, [&](bool result) {
            ++calls;
            ok = result;
        });
        UntilReported(calls, [&] {
            seen.push_back({loading->updateStage(), Bar(loading), Label(loading, "Lab_pipei"),
                            Label(loading, "Lab_desc"), SUpdate::CurDownSize, SUpdate::MaxDownSize,
                            SUpdate::DownSpeed});
        });
        return seen;
    }
    // Frames, each followed by look(), until calls is no longer 0 (the downloads run in real
    // time, so each frame leaves them a moment).
    template <class Look>
    void UntilReported(const int& calls, Look look) {
        // The bound ends a run that never reports: after 20000 frames, at least 6 seconds of
        // sleeping, calls is still 0 and the caller's check fails.
        for (int i = 0; i < 20000 && calls == 0; ++i) {
            Frames(1);
            look();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void UntilReported(const int& calls) {
        UntilReported(calls, [] {});
    }

    // Order matters: the server is built from served and logs, so they come first, and on
    // destruction the server goes before its folders.
    archivetest::TempFolder content, served, streaming, logs;
    testsupport::WebServer server{std::string(GULPAN_TEST_FIXTURES) + "/../tools/update/update_server.py",
                                  {served.Path().string(), (logs / "requests.txt").string()}};
};

TEST_F(UiLoadingPanelUpdateTest, AFirstUpdateShowsEachStageWithTheBarFollowingTheDownloadAndThenGoes) {
    ASSERT_TRUE(server.Ready());
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    int calls = 0;
    bool ok = false;
    // The big bundle stalls halfway, so the bar is seen part full.
    const std::vector<Seen> seen = RunToEnd(loading, server.Url("/half-stall/city.bundle.zip"), calls, ok);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Label(loading, "Lab_Title"), MultiLanguageMgr::GetText(30015));
    EXPECT_FALSE(Shown(loading));

    // The stages come in order, each with its text.
    std::vector<Stage> order;
    // Frames of the same stage fold into one entry, so a stage that came back later would appear
    // twice and break the comparison.
    for (const Seen& s : seen)
        if (order.empty() || order.back() != s.stage) order.push_back(s.stage);
    EXPECT_EQ(order, (std::vector<Stage>{Stage::Checking, Stage::Downloading, Stage::Unpacking, Stage::Done,
                                         Stage::None}));
    bool partial = false;
    float last = 0;
    int doneFrames = 0;
    for (const Seen& s : seen) {
        switch (s.stage) {
            case Stage::Checking:
                EXPECT_EQ(s.status, MultiLanguageMgr::GetText(30010));
                EXPECT_EQ(s.bar, 0);
                break;
            case Stage::Downloading:
                EXPECT_EQ(s.status, MultiLanguageMgr::GetText(30011));
                // The expected text is built from the sizes read in the same frame; 150 of 410 at
                // 90 would read "150/410KB  90KB/s".
                EXPECT_EQ(s.desc, std::to_string(s.cur) + "/" + std::to_string(s.max) + "KB  " +
                                      std::to_string(s.speed) + "KB/s");
                EXPECT_FLOAT_EQ(s.bar, static_cast<float>(s.cur) / s.max);
                EXPECT_GE(s.bar, last) << "the bar never goes back";
                partial = partial || (s.bar > 0.2f && s.bar < 0.9f);
                last = s.bar;
                break;
            case Stage::Unpacking:
                EXPECT_EQ(s.status, MultiLanguageMgr::GetText(30012));
                EXPECT_EQ(s.bar, 1);
                break;
            case Stage::Done:
                EXPECT_EQ(s.status, "更新完成 版本 1.0.0.0");
                ++doneFrames;
                break;
            default:
                break;
        }
    }
    EXPECT_TRUE(partial) << "the bar was never seen part full";
    // The last word stays about a second (60 frames) before the screen goes.
    EXPECT_NEAR(doneFrames, 60, 2);
    EXPECT_EQ(seen.back().stage, Stage::None);

    // What the screen said arrived is on the device, unpacked.
    EXPECT_EQ(archivetest::ReadBytes(Device() / "Bundles/city.bundle"),
              archivetest::ReadBytes(content / "Bundles/city.bundle"));
    EXPECT_EQ(archivetest::ReadBytes(Device() / "Excel/score.csv"), "id,score\n1,10\n");
    // Four seconds more, for a second report that must not come.
    Frames(240);
    EXPECT_EQ(calls, 1);
}

TEST_F(UiLoadingPanelUpdateTest, ADeviceThatIsUpToDateSaysSoWithoutDownloading) {
    ASSERT_TRUE(server.Ready());
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    int calls = 0;
    bool ok = false;
    RunToEnd(loading, server.Url("/files"), calls, ok);
    ASSERT_TRUE(ok);
    Frames(200);  // the ".zip" files go 3 s after the unpack

    fs::remove(logs / "requests.txt");
    // Back to 0, or RunToEnd would stop before its first frame.
    calls = 0;
    ok = false;
    const std::vector<Seen> seen = RunToEnd(loading, server.Url("/files"), calls, ok);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    bool saidUpToDate = false;
    for (const Seen& s : seen) {
        EXPECT_NE(s.stage, Stage::Downloading);
        saidUpToDate = saidUpToDate || (s.stage == Stage::Done && s.status == "已是最新版本 1.0.0.0");
    }
    EXPECT_TRUE(saidUpToDate);
    // Only the version and the lists were asked for.
    const std::string requests = archivetest::ReadBytes(logs / "requests.txt");
    EXPECT_EQ(requests.find(".bundle.zip"), std::string::npos) << requests;
}

TEST_F(UiLoadingPanelUpdateTest, AFailedUpdateSaysSoForAMomentAndTheGameGoesOnWithTheDeviceUnchanged) {
    ASSERT_TRUE(server.Ready());
    struct Case {
        const char* name;
        std::string url;
    };
    // Four ways to fail, at different depths: nobody answers, the version is not there, one bundle
    // fails on each pass, and there is no address to ask.
    const Case cases[] = {
        {"no server", "http://127.0.0.1:1"},
        {"missing version", server.Url("/files/nowhere")},
        {"a file that keeps failing", server.Url("/fail-always/ui.bundle.zip")},
        {"no url", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiLoadingPanel* loading = Open();
        ASSERT_TRUE(loading);
        int calls = 0;
        // Starts true, so false can only come from the callback.
        bool ok = true;
        const std::vector<Seen> seen = RunToEnd(loading, c.url, calls, ok);
        ASSERT_EQ(calls, 1);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(Shown(loading));
        int failedFrames = 0;
        for (const Seen& s : seen) {
            if (s.stage != Stage::Failed) continue;
            ++failedFrames;
            EXPECT_EQ(s.status, MultiLanguageMgr::GetText(30014));
            EXPECT_EQ(s.desc, MultiLanguageMgr::GetText(30018));
        }
        EXPECT_NEAR(failedFrames, 150, 2) << "the failure is on screen for 2.5 s";
        // A version file left here would claim content that never arrived, so neither it nor the
        // bundle nor the list may be on the device.
        EXPECT_FALSE(fs::exists(Device() / "version.txt"));
        EXPECT_FALSE(fs::exists(Device() / "Bundles/ui.bundle"));
        EXPECT_FALSE(fs::exists(Device() / "Bundles/config.txt"));
        Frames(200);
        SUpdate::Clear();
    }
}

TEST_F(UiLoadingPanelUpdateTest, ASecondUpdateWhileOneRunsIsRefusedAndTheFirstStillReportsOnce) {
    ASSERT_TRUE(server.Ready());
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    int first = 0, second = 0;
    bool firstOk = false, secondOk = true;
    loading->RunUpdate(server.Url("/files"), [&](bool ok) {
        ++first;
        firstOk = ok;
    });
    Frames(1);
    // The refusal is reported inside the call itself: second is already 1 with no frame in
    // between. The refused call must not replace the first run's callback.
    loading->RunUpdate(server.Url("/files"), [&](bool ok) {
        ++second;
        secondOk = ok;
    });
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(secondOk);
    UntilReported(first);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(firstOk);
    EXPECT_EQ(archivetest::ReadBytes(Device() / "Bundles/ui.bundle"),
              archivetest::ReadBytes(content / "Bundles/ui.bundle"));
    Frames(240);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(UiLoadingPanelUpdateTest, AMatchAskedForDuringTheUpdateLoadsWhenTheUpdateEnds) {
    ASSERT_TRUE(server.Ready());
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    int calls = 0, matches = 0;
    loading->RunUpdate(server.Url("/half-stall/city.bundle.zip"), [&](bool) { ++calls; });
    Frames(2);
    // Asked for two frames into the update. Time 10 means a 15-frame load, counted from the end of
    // the update and not from here.
    loading->Set(0, 1, 10, [&] { ++matches; });
    int early = 0;
    // Sums matches over the frames, so a match run at any point before the report leaves early
    // above 0.
    UntilReported(calls, [&] { early += matches; });
    EXPECT_EQ(early, 0) << "the match waits for the update";
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(Shown(loading)) << "the screen stays for the match";
    EXPECT_EQ(loading->updateStage(), Stage::None);
    Frames(15);
    EXPECT_EQ(matches, 1);
    EXPECT_FALSE(Shown(loading));
}

// Bases are constructed in the order listed and destroyed in reverse, so OffscreenFirst has to
// come first for the GL context to exist around the engine's whole life.
class UiLoadingPanelUpdatePicture : protected OffscreenFirst, public UiLoadingPanelUpdateTest {
  protected:
    struct Px {
        int r, g, b;
    };
    Px At(const std::vector<uint8_t>& pixels, int x, int yFromTop) const {
        // Four bytes to a pixel, rows from the top: x 84 in row 1080 starts at (1080 * 720 + 84) *
        // 4 = 3110736.
        const size_t i = (static_cast<size_t>(yFromTop) * kW + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    // The bar's fill colour, #FFC93C, over the dark bar back.
    static bool IsFill(Px p) { return p.r > 200 && p.g > 150 && p.g < 230 && p.b < 120; }
};

TEST_F(UiLoadingPanelUpdatePicture, MidDownloadTheBarIsDrawnAsFullAsTheDownloadWithTheStatusAboveIt) {
    ASSERT_TRUE(context) << contextError;
    ASSERT_TRUE(server.Ready());
    host::Renderer& renderer = engine.AddSubsystem<host::Renderer>();
    ASSERT_TRUE(renderer.ok());
    renderer.SetTargetSize(kW, kH);
    renderer.SetTargetFramebuffer(context->framebuffer());
    UiLoadingPanel* loading = Open();
    ASSERT_TRUE(loading);
    int calls = 0;
    loading->RunUpdate(server.Url("/half-stall/city.bundle.zip"), [&](bool) { ++calls; });
    // Until the stalled bundle holds the bar part full.
    float bar = 0;
    for (int i = 0; i < 3000 && calls == 0; ++i) {
        Frames(1);
        bar = Bar(loading);
        // Between 0.3 and 0.8 there is both a filled and an empty stretch to measure.
        if (loading->updateStage() == Stage::Downloading && bar > 0.3f && bar < 0.8f) break;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_EQ(loading->updateStage(), Stage::Downloading);
    ASSERT_GT(bar, 0.3f);
    // One more frame draws the bar, and its value is read again afterwards so that number and
    // pixels belong to the same frame.
    Frames(1);
    bar = Bar(loading);
    const std::vector<uint8_t> pixels = context->ReadPixels();
    if (const char* file = std::getenv("GULPAN_UPDATE_PICTURE")) host::Png::Write(file, kW, kH, pixels);

    // The bar is 560 wide at 200 above the bottom, its fill inset by 4: count the fill's run.
    const int row = kH - 200;
    int filled = 0;
    // The bar is centred in 720, so it runs from 80 to 640 and its fill from 84 to 636, which is
    // 552 pixels; half full gives about 276.
    for (int x = 84; x < 636; ++x) filled += IsFill(At(pixels, x, row)) ? 1 : 0;
    EXPECT_NEAR(filled / 552.0f, bar, 0.03f) << "bar " << bar;
    EXPECT_FALSE(IsFill(At(pixels, 630, row))) << "the end of the bar is not filled yet";
    // The status line (pale yellow text) and the figures (white text) are drawn.
    int status = 0, figures = 0;
    for (int y = kH - 290; y < kH - 230; ++y)
        for (int x = 60; x < 660; ++x) {
            const Px p = At(pixels, x, y);
            // Blue between 130 and 200 marks the status colour: white text lies above it, and the
            // bar's fill (255, 201, 60) passes on red and green but lies below it.
            status += (p.r > 200 && p.g > 200 && p.b > 130 && p.b < 200) ? 1 : 0;
        }
    for (int y = kH - 150; y < kH - 70; ++y)
        for (int x = 30; x < 690; ++x) {
            const Px p = At(pixels, x, y);
            figures += (p.r > 220 && p.g > 220 && p.b > 220) ? 1 : 0;
        }
    // Low floors against the 36000 and 52800 pixels looked at: enough to show that text is there,
    // without fixing its shape.
    EXPECT_GT(status, 300);
    EXPECT_GT(figures, 200);
}

}  // namespace
