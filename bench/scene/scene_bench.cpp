// The plot's hot path. While the animation runs, every 8 ms tick rebuilds the scene and repaints
// it: BM_AnimationTick does that for a first series seen through a 300-observation window and
// another series of 10,000, 100,000 or 1,000,000 observations, most of them beyond the window
// (the literal list draws them whole; the batched sweep leaves out what its view cannot show, and
// still maps and journals every one). BM_PaintRealStar paints the
// scene of the largest real export unchanged, as an expose or the corner cross does;
// BM_RebuildAndPaintRealStar builds and paints it; BM_FirstFrameMillion builds and paints the first
// frame of a star of 1,000,000 observations in three series. Each runs on every path: the literal
// list with every state call (path 0), the literal list without the repeated ones (path 1, the
// programs' way before batching) and the batched scene (path 2, the programs' way), and reports
// microseconds per primitive. The BM_Floor* rows draw the same segments and triangles in two
// client-array draws with nothing in the way: what the driver needs at least; for the tick, both
// those of the whole scene (what the literal list draws) and those the sweep's scene keeps. Built
// twice: against the recording GL, and against Mesa.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "plot/scene_rebuild.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "window/backend.h"
#include "window/view.h"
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
    ResetProgramForTests();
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

enum Path : int64_t { LiteralEveryCall = 0, Literal = 1, Batched = 2 };

void ChoosePath(int64_t path) {
    SkipRepeatedStateCalls(path != LiteralEveryCall);
    UseScenePainter(path == Batched ? ScenePainter::Batched : ScenePainter::Literal);
}

void RestorePath() {
    SkipRepeatedStateCalls(true);
    UseScenePainter(ScenePainter::Literal);
}

void ReportPrimitives(benchmark::State& run) {
    run.counters["primitives"] = Journal().sceneJournalLength;
    // Wall time per iteration over the primitives of the scene list (printed with its unit, us).
    run.counters["per_primitive"] = benchmark::Counter(
        Journal().sceneJournalLength, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The synthetic star in the window AnimationStep would have chosen: 300 observations, the axis
// following them.
void StartSweep(PlotState& state, int32_t others) {
    StartState(state);
    PlaceSynthetic(state, others);
    OpenWindow(state);
    const double* times = PoolDouble(state.timeBase);
    state.animationState = AnimRunning;
    state.rangeMode = 0;
    state.visibleFirst = WindowFirst;
    state.visibleCount = WindowLength;
    state.targetTimeMin = times[WindowFirst];
    state.targetTimeMax = times[WindowFirst + WindowLength - 1];
    state.targetMagMin = 6.0;
    state.targetMagMax = 10.0;
}

void BM_AnimationTick(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    PlotState& state = plotState;
    StartSweep(state, static_cast<int32_t>(run.range(0)));
    ChoosePath(run.range(1));
    for (auto _ : run) {
        RefreshScene(state);
        PaintWindow();
    }
    ReportPrimitives(run);
    RestorePath();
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

bool OpenRealStar(benchmark::State& run, int64_t path) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return false;
    }
    StartState(plotState);
    if (!LoadRealStar(plotState)) {
        run.SkipWithError("the real export did not load");
        return false;
    }
    OpenWindow(plotState);
    ChoosePath(path);
    return true;
}

void BM_PaintRealStar(benchmark::State& run) {
    if (!OpenRealStar(run, run.range(0))) return;
    RefreshScene(plotState);
    for (auto _ : run) PaintWindow();
    ReportPrimitives(run);
    run.counters["observations"] = plotState.pointCount;
    RestorePath();
}

void BM_RebuildAndPaintRealStar(benchmark::State& run) {
    if (!OpenRealStar(run, run.range(0))) return;
    for (auto _ : run) {
        RefreshScene(plotState);
        PaintWindow();
    }
    ReportPrimitives(run);
    RestorePath();
}

// 1,000,000 observations over 30 days: a first series of 400,000 in runs of 500, a second of
// 300,000 in time order, a third of 300,000 at random times (fixed seed), out of order.
void PlaceMillion(PlotState& state) {
    constexpr int32_t Counts[3] = {400000, 300000, 300000};
    const int32_t total = Counts[0] + Counts[1] + Counts[2];
    PoolIndex second = 0;
    state.timeBase = RequestArray(total + 5, ObservationColumns, second);
    state.magnitudeBase = second;
    double* times = PoolDouble(state.timeBase);
    double* magnitudes = PoolDouble(state.magnitudeBase);
    std::mt19937 random(20261222u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double t = 29000.0;
    for (int32_t i = 0; i < Counts[0]; ++i) {
        t += i % 500 == 0 ? 0.05 : 0.00007;
        times[i] = t;
        magnitudes[i] = 8.0 + 1.5 * std::sin(t * 2.1) + 0.2 * unit(random);
    }
    t = 29000.0 - 3.0;
    for (int32_t i = Counts[0]; i < Counts[0] + Counts[1]; ++i) {
        t += i % 1000 == 0 ? 5.0 : 0.00002;
        times[i] = t;
        magnitudes[i] = 9.0 + std::cos(t * 0.9) + 0.3 * unit(random);
    }
    for (int32_t i = Counts[0] + Counts[1]; i < total; ++i) {
        times[i] = 29000.0 - 5.0 + 40.0 * unit(random);
        magnitudes[i] = 6.0 + 6.0 * unit(random);
    }
    state.seriesCount = 3;
    state.seriesStart[1] = 0;
    state.seriesStart[2] = Counts[0];
    state.seriesStart[3] = Counts[0] + Counts[1];
    state.seriesStart[4] = total;
    state.vertexBase = RequestArray(2 * total + 6, VertexScratch, second);
    state.pointCount = state.visibleCount = Counts[0];
}

// The first frame as the window makes it: the size message's view, one rebuild, one paint.
void BM_FirstFrameMillion(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    StartState(plotState);
    PlaceMillion(plotState);
    ChoosePath(run.range(0));
    for (auto _ : run) {
        OpenWindow(plotState);
        RefreshScene(plotState);
        PaintWindow();
    }
    ReportPrimitives(run);
    RestorePath();
}

#if defined(LUMICURVE_BENCH_MESA)
// The driver's floor for the scene built last: its segments and triangles in one client-array draw
// each, prepared beforehand, the buffer cleared and waited for as a paint does.
void DrawFloor(benchmark::State& run) {
    std::vector<Vertex> segments;
    std::vector<Vertex> triangles;
    CollectBatchedGeometry(segments, triangles);
    glEnableClientState(GL_VERTEX_ARRAY);
    for (auto _ : run) {
        glClear(GL_COLOR_BUFFER_BIT);
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), segments.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(segments.size()));
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), triangles.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    run.counters["segments"] = static_cast<double>(segments.size() / 2);
    run.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    RestorePath();
}

// scene 0: the whole scene, composed as the still plot composes it (a sweep's scene less the
// centre mark, one segment); scene 1: the sweep's scene as the batched path keeps it.
void BM_FloorAnimationTick(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    PlotState& state = plotState;
    StartSweep(state, static_cast<int32_t>(run.range(0)));
    if (run.range(1) == 0) state.animationState = AnimOff;
    ChoosePath(Batched);
    RefreshScene(state);
    DrawFloor(run);
}

void BM_FloorRealStar(benchmark::State& run) {
    if (!OpenRealStar(run, Batched)) return;
    RefreshScene(plotState);
    DrawFloor(run);
}

void BM_FloorFirstFrameMillion(benchmark::State& run) {
    if (!OpenGl()) {
        run.SkipWithError("no offscreen Mesa context");
        return;
    }
    StartState(plotState);
    PlaceMillion(plotState);
    ChoosePath(Batched);
    OpenWindow(plotState);
    RefreshScene(plotState);
    DrawFloor(run);
}

#endif

// The batched scene's paint and the floor are client-array draws, which the recording GL expands
// into a call per vertex: against it they would measure the recorder, so only Mesa runs them.
#if defined(LUMICURVE_BENCH_MESA)
#define LUMICURVE_BATCHED_ARG ->Arg(Batched)
#define LUMICURVE_MESA_ONLY(registration) registration
#else
#define LUMICURVE_BATCHED_ARG
#define LUMICURVE_MESA_ONLY(registration)
#endif

// A million others take the literal list seconds a tick: only the programs' way before batching
// runs beside the batched one there.
void TickSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"others", "path"});
    for (int64_t others : {10000, 100000, 1000000}) {
        b->Args({others, Literal});
        if (others < 1000000) b->Args({others, LiteralEveryCall});
        LUMICURVE_MESA_ONLY(b->Args({others, Batched}));
    }
}

#if defined(LUMICURVE_BENCH_MESA)
void FloorTickSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"others", "scene"});
    for (int64_t others : {10000, 100000, 1000000}) b->Args({others, 0})->Args({others, 1});
}
#endif

// Mesa renders on threads of its own: the wall time is the cost.
BENCHMARK(BM_AnimationTick)->Apply(TickSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
LUMICURVE_MESA_ONLY(BENCHMARK(BM_FloorAnimationTick)->Apply(FloorTickSizes)->Unit(benchmark::kMillisecond)->UseRealTime());
BENCHMARK(BM_PaintRealStar)->ArgNames({"path"})->Arg(Literal)->Arg(LiteralEveryCall) LUMICURVE_BATCHED_ARG->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RebuildAndPaintRealStar)->ArgNames({"path"})->Arg(Literal) LUMICURVE_BATCHED_ARG->Unit(benchmark::kMillisecond)->UseRealTime();
LUMICURVE_MESA_ONLY(BENCHMARK(BM_FloorRealStar)->Unit(benchmark::kMillisecond)->UseRealTime());
BENCHMARK(BM_FirstFrameMillion)->ArgNames({"path"})->Arg(Literal) LUMICURVE_BATCHED_ARG->Unit(benchmark::kMillisecond)->UseRealTime();
LUMICURVE_MESA_ONLY(BENCHMARK(BM_FloorFirstFrameMillion)->Unit(benchmark::kMillisecond)->UseRealTime());

}  // namespace

BENCHMARK_MAIN();
