// The plot's hot path. While the animation runs, every 8 ms tick rebuilds the scene list and
// repaints it: BM_AnimationTick does that for a first series seen through a 300-observation window
// and another series of 10,000 or 100,000 observations (drawn whole). BM_PaintRealStar replays
// the scene of the largest real export once per iteration, as every paint does. Each runs with the
// repeated state calls left out (skip 1, the program's way) and made (skip 0), and reports
// microseconds per primitive. Built twice: against the recording GL, and against Mesa.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/font_palette.h"
#include "draw/primitives.h"
#include "plot/plot_state.h"
#include "plot/scene_rebuild.h"
#include "support/platform_double.h"
#include "window/window_core.h"

#if defined(LUMICURVE_BENCH_MESA)
#include "pixels/offscreen.h"
#else
#include "support/gl_recorder.h"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int32_t Width = 804 - 16;
constexpr int32_t Height = 585 - 39;
constexpr int32_t FirstSeriesLength = 3000;
constexpr int32_t WindowFirst = 1000;
constexpr int32_t WindowLength = 300;

bool OpenGl() {
    ResetPlatformRecord();
#if defined(LUMICURVE_BENCH_MESA)
    static const bool opened = OpenOffscreen(Width, Height);
    return opened;
#else
    glrec::Reset();
    return true;
#endif
}

// A fresh state with the loader's defaults and the window at its first size.
void StartState(PlotState& state) {
    ResetPoolForTests();
    journalLength = sceneJournalLength = 0;
    BuildFontAndPalette();
    state = PlotState{};
    state.joinGap[0] = 0.04;
    state.joinGap[1] = 3.0;
    state.curveColour = 4;
}

void OpenWindow(PlotState& state) {
    int32_t referenceWidth = 0, referenceHeight = 0;
    ResizeView(state, 1, Width, Height, referenceWidth, referenceHeight);
}

// A first series sampled every 0.01 day with a break every 50 observations, and one other series
// every 0.02 day with a break of 5 days every 40: runs of segments, each started by a diamond.
void PlaceSynthetic(PlotState& state, int32_t others) {
    const int32_t total = FirstSeriesLength + others;
    PoolIndex second = 0;
    state.timeBase = RequestArray(total + 5, ObservationColumns, second);
    state.magnitudeBase = second;
    double t = 44900.0;
    for (int32_t i = 0; i < total; ++i) {
        if (i == FirstSeriesLength) t = 44900.0;
        bool first = i < FirstSeriesLength;
        t += first ? (i % 50 == 0 ? 0.1 : 0.01) : (i % 40 == 0 ? 5.0 : 0.02);
        *PoolDouble(state.timeBase + i) = t;
        *PoolDouble(state.magnitudeBase + i) = 8.0 + 1.5 * std::sin(t * 0.7) + (first ? 0.0 : 0.4);
    }
    state.seriesCount = 2;
    state.seriesStart[1] = 0;
    state.seriesStart[2] = FirstSeriesLength;
    state.seriesStart[3] = total;
    state.vertexBase = RequestArray(2 * total + 6, VertexScratch, second);
    state.pointCount = state.visibleCount = FirstSeriesLength;
}

void ReportPrimitives(benchmark::State& run) {
    run.counters["primitives"] = sceneJournalLength;
    // Wall time per iteration over the primitives of the scene list (printed with its unit, us).
    run.counters["per_primitive"] = benchmark::Counter(
        sceneJournalLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AnimationTick(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    PlotState& state = plotState;
    StartState(state);
    PlaceSynthetic(state, static_cast<int32_t>(run.range(0)));
    OpenWindow(state);
    skipRepeatedStateCalls = run.range(1) != 0;
    // The window AnimationStep would have chosen: 300 observations, the axis following them.
    const double* times = PoolDouble(state.timeBase);
    state.animationState = AnimRunning;
    state.rangeMode = 0;
    state.visibleFirst = WindowFirst;
    state.visibleCount = WindowLength;
    state.targetTimeMin = times[WindowFirst];
    state.targetTimeMax = times[WindowFirst + WindowLength - 1];
    state.targetMagMin = 6.0;
    state.targetMagMax = 10.0;
    for (auto _ : run) {
        RefreshScene(state);
        PaintWindow();
    }
    ReportPrimitives(run);
    skipRepeatedStateCalls = true;
}

// The largest real export, visual band, in a folder of its own under its star's file name.
bool LoadRealStar(PlotState& state) {
    static const fs::path folder = [] {
#if defined(LUMICURVE_BENCH_MESA)
        fs::path f = fs::temp_directory_path() / "lumicurve_scene_bench_mesa";
#else
        fs::path f = fs::temp_directory_path() / "lumicurve_scene_bench_recorder";
#endif
        fs::create_directories(f);
        fs::copy_file(fs::path(LUMICURVE_FIXTURES) / "SSCyg_1963-1981_headerless.csv", f / "SSCyg_1",
                      fs::copy_options::overwrite_existing);
        return f;
    }();
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", (folder / "SSCyg_").string().c_str());
    std::snprintf(state.bandName, sizeof state.bandName, "Vis.");
    return LoadObservations(state) == 1 && state.pointCount > 0;
}

void BM_PaintRealStar(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    PlotState& state = plotState;
    StartState(state);
    if (!LoadRealStar(state)) {
        run.SkipWithError("the real export did not load");
        return;
    }
    OpenWindow(state);
    skipRepeatedStateCalls = run.range(0) != 0;
    RefreshScene(state);
    for (auto _ : run) PaintWindow();
    ReportPrimitives(run);
    run.counters["observations"] = state.pointCount;
    skipRepeatedStateCalls = true;
}

BENCHMARK(BM_AnimationTick)
    ->ArgNames({"others", "skip"})
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Mesa renders on threads of its own: the wall time is the cost.
BENCHMARK(BM_PaintRealStar)->ArgNames({"skip"})->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
