// lumicurve-snapshot of a generated export of 1,000,000 lines, whole (no band) and with Filter=B,
// and whole folded on a period (the phase view: two diamonds of every observation), through the
// program's own code: the load alone (BM_Load), the whole snapshot (load, rebuild,
// paint, PNG file) on the literal list and on the batched scene (BM_Snapshot, path 0 and 1), and
// the driver's floor for the same primitives (BM_Floor: its segments and triangles in two
// client-array draws on a context of the snapshot's size). Beside them the real program as a user
// runs it (BM_SnapshotProgram) and gnuplot's png terminal (libgd) drawing the same observations
// joined into a PNG file of the same size (BM_GnuplotPng), each started as a process. Each row is
// the median of three runs of one snapshot each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "draw/journal.h"
#include "draw/primitives.h"
#include "draw/scene.h"
#include "files/png_writer.h"
#include "snapshot/offscreen.h"
#include "snapshot/snapshot_picture.h"
#include "startup/startup.h"
#include "support/child_process.h"
#include "support/generated_star.h"
#include "support/program_reset.h"
#include "support/ratio_report.h"
#include "support/scene_floor.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

namespace fs = std::filesystem;

constexpr int ExportLines = 1000000;
const SnapshotView DefaultView{796, 558};

// The export as Big_1 in a folder of its own, written once.
const fs::path& StarFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / "lumicurve_snapshot_bench";
        fs::create_directories(f);
        WriteGeneratedExport((f / "Big_1").string(), ExportLines);
        return f;
    }();
    return folder;
}

// The snapshot's start-up: a fresh process's globals, the command line's star loaded.
void Load(bool bandB, bool folded) {
    // Given back first: the reset keeps what it forgets, and a million observations a run add up.
    ReleaseArray(ObservationColumns);
    ReleaseArray(VertexScratch);
    ResetProgramForTests();
    std::string commandLine = bandB ? "Filter=B " : "";
    commandLine += (StarFolder() / "Big").string();
    if (folded) commandLine += " Period=0.7";
    StartProgram(commandLine.data());
}

void Report(benchmark::State& run) {
    run.counters["observations"] = plotState.seriesStart[plotState.seriesCount + 1];
    run.counters["primitives"] = Journal().sceneJournalLength;
}

void BM_Load(benchmark::State& run) {
    StarFolder();
    for (auto _ : run) Load(run.range(0) != 0, run.range(1) != 0);
    run.counters["observations"] = plotState.seriesStart[plotState.seriesCount + 1];
}

void BM_Snapshot(benchmark::State& run) {
    const fs::path png = StarFolder() / "Big.png";  // the export is written before the timing
    for (auto _ : run) {
        Load(run.range(0) != 0, run.range(2) != 0);
        UseScenePainter(run.range(1) != 0 ? ScenePainter::Batched : ScenePainter::Literal);
        std::vector<unsigned char> rgb;
        std::string error;
        if (!DrawSnapshot(DefaultView, rgb, error) ||
            !WritePngFile(png.string(), rgb, DefaultView.width, DefaultView.height, true, error)) {
            run.SkipWithError(error.c_str());
            break;
        }
    }
    Report(run);
    UseScenePainter(ScenePainter::Literal);
}

void BM_Floor(benchmark::State& run) {
    Load(run.range(0) != 0, run.range(1) != 0);
    UseScenePainter(ScenePainter::Batched);
    std::vector<unsigned char> rgb;
    std::string error;
    OffscreenTarget target;
    if (!DrawSnapshot(DefaultView, rgb, error) ||
        !OpenOffscreen(target, DefaultView.width, DefaultView.height, error)) {
        run.SkipWithError(error.c_str());
        CloseOffscreen(target);
        return;
    }
    const SceneFloor floor = CollectSceneFloor();
    SetProjection(plotState.projection, plotState.viewport);
    for (auto _ : run) DrawSceneFloor(floor);
    CloseOffscreen(target);
    run.counters["segments"] = static_cast<double>(floor.segments.size() / 2);
    run.counters["triangles"] = static_cast<double>(floor.triangles.size() / 3);
    UseScenePainter(ScenePainter::Literal);
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A program run as a process in the star's folder, timed from its start to its end.
void TimeProcess(benchmark::State& run, const std::vector<std::string>& words) {
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = RunCommand({words, StarFolder().string()});
        run.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        if (result.exitStatus != 0) {
            run.SkipWithError((words.front() + " failed: " + result.err).c_str());
            return;
        }
    }
}

void BM_SnapshotProgram(benchmark::State& run) {
    TimeProcess(run, {LUMICURVE_SNAPSHOT_PROGRAM, "--output", "Big_program.png", "Big"});
}

void BM_GnuplotPng(benchmark::State& run) {
    std::ofstream(StarFolder() / "all.gp") << "set terminal png size 796,558\n"
                                              "set output 'Big_gnuplot.png'\n"
                                              "set datafile separator ','\n"
                                              "plot 'Big_1' every ::1 using 1:2 with lines notitle\n";
    TimeProcess(run, {"gnuplot", "all.gp"});
}

// Mesa renders on threads of its own: the wall time is the cost. A snapshot runs once per run, as
// the program does; the floor's draws as often as the timer asks.
void MedianOfThree(benchmark::internal::Benchmark* b) {
    b->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void MedianOfThreeProcesses(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_Load)
    ->ArgNames({"bandB", "folded"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Apply(MedianOfThree);
BENCHMARK(BM_Snapshot)
    ->ArgNames({"bandB", "batched", "folded"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Iterations(1)
    ->Apply(MedianOfThree);
BENCHMARK(BM_Floor)->ArgNames({"bandB", "folded"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Apply(MedianOfThree);
BENCHMARK(BM_SnapshotProgram)->Apply(MedianOfThreeProcesses);
BENCHMARK(BM_GnuplotPng)->Apply(MedianOfThreeProcesses);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Ratio> ratios = {
        {"gnuplot's png of all 1M observations over lumicurve-snapshot's", "BM_GnuplotPng", {"BM_SnapshotProgram"},
         5.0, false},
    };
    return RunBenchmarksWithRatios(argc, argv, ratios);
}
