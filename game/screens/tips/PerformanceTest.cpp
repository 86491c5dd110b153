/*
 * Times batches of draws over several updates and turns the running totals into a score that picks
 * a graphics level. The state goes from 0 to 1 on the first update, stays at 1 while frames are
 * measured, and ends at 2, after which updates do nothing. The drawer and stopwatch are shared by
 * all instances.
 */
#include "game/screens/tips/PerformanceTest.h"

#include <chrono>
#include <utility>

#include "game/screens/tips/UISettingPanel.h"
#include "host/content/ProjectSettings.h"
#include "host/core/HostLog.h"

namespace Gulpan {

namespace {

double SteadyMilliseconds() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void PerformanceTest::SetDrawer(Drawer drawer) {
    drawer_ = std::move(drawer);
}

void PerformanceTest::SetStopwatch(Stopwatch stopwatch) {
    stopwatch_ = std::move(stopwatch);
}

void PerformanceTest::Update() {
    if (_State == 0) {
        host::HostLog::Plain("Performance test begin----------------");
        _State = 1;
        return;
    }
    if (_State != 1) return;
    if (!drawer_) {
        host::HostLog::Warning("PerformanceTest: no drawer on this host; the graphics level stays as it is");
        _State = 2;
        return;
    }
    const Stopwatch clock = stopwatch_ ? stopwatch_ : Stopwatch(&SteadyMilliseconds);
    double frameMs = 0;
    int batches = 0;
    // Copies: a drawer or stopwatch may be replaced while it runs.
    const Drawer draw = drawer_;
    // The budget is tested before a batch, so a frame can overrun it: at 4 ms a batch, 16 still
    // passes and the fifth batch ends at 20. The batch cap ends the loop if the clock stands
    // still.
    while (frameMs <= kFrameBudgetMs && batches < kMaxBatches) {
        const double start = clock();
        draw(mesh, mat, {0, 0, -10000}, kBatch);
        const double spent = clock() - start;
        frameMs += spent > 0 ? spent : 0;
        ++batches;
    }
    _TotalDrawTimes += kBatch * batches;
    _TotalDrawMilliseconds += static_cast<int64_t>(frameMs);
    // Under a millisecond in all counts as one, so the score stays finite.
    const int64_t ms = _TotalDrawMilliseconds > 0 ? _TotalDrawMilliseconds : 1;
    TestScore = static_cast<float>(static_cast<double>(_TotalDrawTimes) / static_cast<double>(ms));
    _FrameCount += 1;
    // The count is raised first, so the verdict falls on the eleventh measured frame.
    if (_FrameCount > kFrames) {
        if (TestScore < 50)
            UISettingPanel::SetGraphicLevel(1);
        else if (TestScore < 70)
            UISettingPanel::SetGraphicLevel(3);
        else
            UISettingPanel::SetGraphicLevel(5);
        host::HostLog::Plain(std::to_string(TestScore) + "," +
                             std::to_string(host::QualitySettings::GetQualityLevel()));
        _State = 2;
    }
}

}  // namespace Gulpan
