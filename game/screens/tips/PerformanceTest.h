// The graphics benchmark: for a few frames it times batches of 100 draws of a test mesh far
// out of sight and scores draws per millisecond; the score picks the graphics level (below 50
// low, else high). What a "draw" is comes from the drawer it is given: the host draws whole
// frames and has no one-off draws, so without a drawer the benchmark scores nothing and
// leaves the graphics level alone (one log line says so). The stopwatch can be replaced too,
// so that a test scripts what each batch costs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "framework/core/BaseBehaviour.h"
#include "host/core/Math.h"

namespace Gulpan {

class PerformanceTest : public NembraEngine::BaseBehaviour {
  public:
    static constexpr int kBatch = 100;
    static constexpr int kMaxBatches = 999;
    static constexpr double kFrameBudgetMs = 16;
    static constexpr int kFrames = 10;

    // Draws the mesh count times at the position with no rotation.
    using Drawer =
        std::function<void(const std::string& mesh, const std::string& mat, host::Vector3 at, int count)>;
    // Milliseconds on a monotonic clock.
    using Stopwatch = std::function<double()>;

    std::string mesh;
    std::string mat;
    float TestScore = 0;
    int _TotalDrawTimes = 0;
    int64_t _TotalDrawMilliseconds = 0;
    int _State = 0;
    int _FrameCount = 0;

    static void SetDrawer(Drawer drawer);
    static void SetStopwatch(Stopwatch stopwatch);

    void Update() override;

  private:
    static inline Drawer drawer_;
    static inline Stopwatch stopwatch_;
};

}  // namespace Gulpan
