// The graphics benchmark on a scripted stopwatch: what each batch of draws costs decides the
// score and, after its frames, the graphics level.
#include "game/screens/tips/PerformanceTest.h"

#include "game/screens/tips/TipsTestSupport.h"
#include "host/content/ProjectSettings.h"

using Gulpan::PerformanceTest;

namespace {

// Fixture that replaces the benchmark's clock and drawing with two lambdas sharing now_ and
// draws_. Time passes only when a batch is drawn, so each score follows exactly from the cost
// passed to Bench.
class PerformanceTestTest : public tipstest::TipsTest {
  protected:
    PerformanceTestTest() { host::ProjectSettings::Reset(); }
    ~PerformanceTestTest() override {
        // Both hooks are static and their lambdas capture this, so leaving them set would let a
        // later test call into a destroyed fixture.
        PerformanceTest::SetDrawer(nullptr);
        PerformanceTest::SetStopwatch(nullptr);
        host::ProjectSettings::Reset();
    }
    // Every batch of draws costs msPerBatch on the scripted stopwatch.
    PerformanceTest* Bench(double msPerBatch) {
        PerformanceTest::SetStopwatch([this] { return now_; });
        PerformanceTest::SetDrawer(
            [this, msPerBatch](const std::string&, const std::string&, host::Vector3 at, int n) {
                EXPECT_EQ(at, host::Vector3(0, 0, -10000));
                draws_ += n;
                now_ += msPerBatch;
            });
        return host::GameObject::Create("Bench")->AddComponent<PerformanceTest>();
    }
    // Milliseconds, kept as a double so that a 1.5 ms batch adds up without rounding here.
    double now_ = 0;
    long long draws_ = 0;
};

TEST_F(PerformanceTestTest, TheScoreOfDrawsPerMillisecondPicksTheGraphicsLevelAfterElevenFrames) {
    struct Case {
        double msPerBatch;
        float score;
        int level;
    };
    // Batches run until the frame's time passes 16 ms: 2 ms a batch is 9 batches in 18 ms;
    // the milliseconds are summed as whole ones (1.5 ms: 11 batches, 16 ms).
    const Case cases[] = {{4, 25, 1}, {2, 50, 5}, {1.5, 68.75f, 5}, {1, 100, 5}};
    // A batch is 100 draws: at 4 ms, five batches take 20 ms and score 500 / 20 = 25; at 1 ms,
    // seventeen score 1700 / 17 = 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msPerBatch);
        // Neither starting value, 0 nor 2, is an expected level, so a match later proves that the
        // benchmark wrote both.
        Gulpan::HoleDataMgr::UserData.setting.GraphicLevel = 0;
        host::QualitySettings::SetQualityLevel(2);
        PerformanceTest* bench = Bench(c.msPerBatch);
        Frames(1);
        EXPECT_TRUE(log.Contains("Performance test begin----------------"));
        Frames(10);
        // Eleven frames have run, but the one that logged the start is not counted.
        EXPECT_EQ(bench->_FrameCount, 10);
        EXPECT_EQ(Gulpan::HoleDataMgr::UserData.setting.GraphicLevel, 0) << "not before the eleventh frame";
        Frames(1);
        EXPECT_EQ(bench->_State, 2);
        EXPECT_NEAR(bench->TestScore, c.score, 0.01f);
        EXPECT_EQ(Gulpan::HoleDataMgr::UserData.setting.GraphicLevel, c.level);
        EXPECT_EQ(host::QualitySettings::GetQualityLevel(), c.level);
        const long long draws = draws_;
        Frames(5);
        EXPECT_EQ(draws_, draws) << "it measures once";
        // Without this the finished bench would stay in the scene during the next case. now_ is
        // not rewound, so only time differences may matter.
        host::Destroy(bench->gameObject());
        draws_ = 0;
    }
}

TEST_F(PerformanceTestTest, ABatchCountStopsAFrameWhoseDrawsCostNothing) {
    PerformanceTest* bench = Bench(0);
    Frames(2);
    // A frozen clock never reaches the 16 ms limit, so the loop ends after 999 batches of 100
    // draws, leaving zero milliseconds to divide by.
    EXPECT_EQ(bench->_TotalDrawTimes, 100 * 999);
    EXPECT_EQ(bench->_TotalDrawMilliseconds, 0);
    EXPECT_TRUE(std::isfinite(bench->TestScore));
}

TEST_F(PerformanceTestTest, WithoutADrawerItScoresNothingAndLeavesTheLevelAlone) {
    Gulpan::HoleDataMgr::UserData.setting.GraphicLevel = 1;
    host::QualitySettings::SetQualityLevel(1);
    // Created directly because Bench would install a drawer.
    auto* bench = host::GameObject::Create("Bench")->AddComponent<PerformanceTest>();
    Frames(20);
    EXPECT_EQ(bench->_State, 2);
    EXPECT_EQ(bench->TestScore, 0);
    EXPECT_EQ(Gulpan::HoleDataMgr::UserData.setting.GraphicLevel, 1);
    EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(log.Contains("no drawer"));
}

}  // namespace
