// What a user of the viewer waits for on a large star, on Mesa offscreen, as the viewer draws:
// generated exports of 100,000, 1,000,000 and 10,000,000 lines (the bench generator's mix of
// bands, no band chosen) started through StartViewer at the Windows programs' client size.
//   BM_ZoomIn          a Z and the frame it shows (the view goes back with an R between the timed
//                      steps); BM_ZoomInWhole the same with no scene reduced for its pixels, as
//                      before the reduction; BM_ZoomInFolded(Whole) both in the phase view;
//   BM_LineStripFloor  the driver's floor: every observation of the first view in one line strip
//                      from a client array, drawn once and waited for;
//   BM_ReadoutMove     a pointer move of one pixel with the middle button held, over the curve,
//                      and the frame it shows (the search, the title and the mark).
// The run ends with the ratios the rows stand for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/gl.h"
#include "interaction/readout.h"
#include "pixels/offscreen.h"
#include "pixels/typed_keys.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "support/generated_star.h"
#include "support/program_reset.h"
#include "support/ratio_report.h"
#include "window/backend.h"

namespace {

namespace fs = std::filesystem;

constexpr int Width = 796;
constexpr int Height = 558;

const fs::path& BenchFolder() {
    static const fs::path folder = fs::temp_directory_path() / "lumicurve_viewer_bench";
    return folder;
}

// The export of `lines` lines, written once.
std::string StarOf(int lines) {
    const fs::path star = BenchFolder() / ("Gen" + std::to_string(lines));
    const fs::path first = star.string() + "_1";
    if (!fs::exists(first)) {
        fs::create_directories(BenchFolder());
        WriteGeneratedExport(first.string(), lines);
    }
    return star.string();
}

// The viewer started on the export of `lines` lines at its first view, with `after` after the star
// name; a star already started is shown at its first view again.
bool StartStar(benchmark::State& run, int lines, const std::string& after = "") {
    static std::string started;
    static const bool opened = OpenOffscreen(Width, Height);
    if (!opened) {
        run.SkipWithError("no offscreen Mesa context");
        return false;
    }
    std::string commandLine = StarOf(lines) + after;
    if (started != commandLine) {
        ResetProgramForTests();
        started = commandLine;
        StartViewer(commandLine.data());
        HandleCreate();
    }
    HandleSize(false, Width, Height);
    PaintWindow();
    return plotState.pointCount > 0;
}

// A Z and its frame, then an R untimed, on the star started.
void ZoomInAndBack(benchmark::State& run) {
    for (auto _ : run) {
        TypeKey('Z');
        PaintWindow();
        run.PauseTiming();
        TypeKey('R');
        PaintWindow();
        run.ResumeTiming();
    }
}

void BM_ZoomIn(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)))) return;
    ZoomInAndBack(run);
}

// The same with no scene reduced for its pixels: every mark and join drawn, as before the
// reduction.
void BM_ZoomInWhole(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)))) return;
    ReduceScenesAboveForTests(std::numeric_limits<int64_t>::max());
    ZoomInAndBack(run);
    ReduceScenesAboveForTests(ReducedAbove);
}

// Z in the phase view of the star folded on a period: two diamonds of every observation.
void BM_ZoomInFolded(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)), " Period=0.7")) return;
    ZoomInAndBack(run);
}

void BM_ZoomInFoldedWhole(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)), " Period=0.7")) return;
    ReduceScenesAboveForTests(std::numeric_limits<int64_t>::max());
    ZoomInAndBack(run);
    ReduceScenesAboveForTests(ReducedAbove);
}

void BM_LineStripFloor(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)))) return;
    const double* times = PoolDouble(plotState.timeBase);
    const double* magnitudes = PoolDouble(plotState.magnitudeBase);
    std::vector<Vertex> strip;
    strip.reserve(static_cast<std::size_t>(plotState.pointCount));
    for (int32_t i = 0; i < plotState.pointCount; ++i) strip.push_back(MapObservation(plotState, times[i], magnitudes[i]));
    glEnableClientState(GL_VERTEX_ARRAY);
    for (auto _ : run) {
        glClear(GL_COLOR_BUFFER_BIT);
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), strip.data());
        glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(strip.size()));
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void BM_ReadoutMove(benchmark::State& run) {
    if (!StartStar(run, static_cast<int>(run.range(0)))) return;
    const int32_t middle = plotState.pointCount / 2;
    const ScreenPoint at = ScreenPosition(plotState, PoolDouble(plotState.timeBase)[middle],
                                          PoolDouble(plotState.magnitudeBase)[middle]);
    const auto x = static_cast<unsigned>(at.x), y = static_cast<unsigned>(at.y);
    HandleMiddleButton(true, x, y);
    PaintWindow();
    unsigned step = 0;
    for (auto _ : run) {
        const unsigned moved = x + (++step & 1u);
        HandlePointerMove(moved, y);
        HandleMiddleButton(true, moved, y);
        PaintWindow();
    }
    HandleMiddleButton(false, x, y);
}

void Lines(benchmark::internal::Benchmark* b) {
    b->ArgName("lines")->Arg(100000)->Arg(1000000)->Arg(10000000);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Mesa renders on threads of its own: the wall time is the cost.
BENCHMARK(BM_ZoomIn)->Apply(Lines)->Repetitions(3)->ReportAggregatesOnly(true);
// Whole, one Z of each repetition: at 1M lines a whole frame takes about a second.
BENCHMARK(BM_ZoomInWhole)->ArgName("lines")->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomInFolded)->ArgName("lines")->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZoomInFoldedWhole)->ArgName("lines")->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_LineStripFloor)->Apply(Lines)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadoutMove)->Apply(Lines)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Ratio> ratios = {
        {"Z at 1M lines over the driver's floor for them", "BM_ZoomIn/lines:1000000",
         {"BM_LineStripFloor/lines:1000000"}, 0.15, true},
        {"Z at 1M lines over Z at 100k", "BM_ZoomIn/lines:1000000", {"BM_ZoomIn/lines:100000"}, 3.0, true},
        {"Z at 10M lines over Z at 1M", "BM_ZoomIn/lines:10000000", {"BM_ZoomIn/lines:1000000"}, 3.0, true},
        {"Z at 1M lines over the same Z drawn whole", "BM_ZoomIn/lines:1000000",
         {"BM_ZoomInWhole/lines:1000000"}, 0.25, true},
        {"Z in the phase view at 1M lines over the same drawn whole", "BM_ZoomInFolded/lines:1000000",
         {"BM_ZoomInFoldedWhole/lines:1000000"}, 0.5, true},
        {"Readout move at 10M lines over one at 100k", "BM_ReadoutMove/lines:10000000",
         {"BM_ReadoutMove/lines:100000"}, 3.0, true},
    };
    const int status = RunBenchmarksWithRatios(argc, argv, ratios);
    CloseOffscreen();
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return status;
}
