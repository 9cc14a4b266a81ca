// The Linux viewer's first frame as a user who starts it waits for it: the real program in a
// private X server, with a counter preloaded that reports the time from the process's start to
// its first presented frame and ends it there. Beside it, what that frame cannot be faster than
// (the load of the same files, and the start of a star with no observation: window and GL
// alone), and gnuplot's png terminal (libgd) plotting the same band from the same file.
//   BM_FirstFrame/star:0  the bench generator's export of 1,000,000 lines with Filter=B
//   BM_FirstFrame/star:1  an empty star: a file of the header only
//   BM_LoadAlone          the load of the export with Filter=B, in this process
//   BM_GnuplotBandB       gnuplot plotting the export's B observations, joined, as a PNG file
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "startup/startup.h"
#include "support/child_process.h"
#include "support/generated_star.h"
#include "support/program_reset.h"
#include "support/ratio_report.h"
#include "xserver/private_x_server.h"

namespace {

namespace fs = std::filesystem;

constexpr int ExportLines = 1000000;

const fs::path& BenchFolder() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / "lumicurve_first_frame_bench";
        fs::create_directories(f);
        WriteGeneratedExport((f / "Big_1").string(), ExportLines);
        WriteGeneratedExport((f / "Empty_1").string(), 0);
        return f;
    }();
    return folder;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_FirstFrame(benchmark::State& run) {
    const PrivateXServer& server = SharedPrivateXServer();
    if (server.display.empty()) {
        run.SkipWithError("Xvfb did not start");
        return;
    }
    const std::vector<std::string> star = run.range(0) == 0 ? std::vector<std::string>{"Filter=B", "Big"}
                                                            : std::vector<std::string>{"Empty"};
    std::vector<std::string> words{LUMICURVE_VIEWER};
    words.insert(words.end(), star.begin(), star.end());
    for (auto _ : run) {
        const RunResult result = RunCommand({words, BenchFolder().string(),
                                             {"DISPLAY=" + server.display, "LD_PRELOAD=" LUMICURVE_FRAME_COUNTER}});
        int rebuilds = 0;
        double seconds = 0.0;
        if (std::sscanf(result.err.c_str(), "first frame after %d rebuilds, %lf s", &rebuilds, &seconds) != 2) {
            run.SkipWithError(("no first frame: " + result.err).c_str());
            return;
        }
        run.SetIterationTime(seconds);
    }
}

void BM_LoadAlone(benchmark::State& run) {
    const std::string commandLine = "Filter=B " + (BenchFolder() / "Big").string();
    for (auto _ : run) {
        ResetProgramForTests();
        std::string text = commandLine;
        const auto start = std::chrono::steady_clock::now();
        StartProgram(text.data());
        run.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    }
}

void BM_GnuplotBandB(benchmark::State& run) {
    const fs::path script = BenchFolder() / "band_b.gp";
    std::ofstream(script) << "set terminal png size 796,558\n"
                             "set output 'band_b.png'\n"
                             "set datafile separator ','\n"
                             "plot 'Big_1' every ::1 using 1:(strcol(5) eq \"B\" ? $2 : NaN) with lines notitle\n";
    for (auto _ : run) {
        const auto start = std::chrono::steady_clock::now();
        const RunResult result = RunCommand({{"gnuplot", script.filename().string()}, BenchFolder().string()});
        run.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
        if (result.exitStatus != 0) {
            run.SkipWithError(("gnuplot failed: " + result.err).c_str());
            return;
        }
    }
}

void MedianOfFive(benchmark::internal::Benchmark* b) {
    b->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FirstFrame)->ArgName("star")->Arg(0)->Arg(1)->Apply(MedianOfFive);
BENCHMARK(BM_LoadAlone)->Apply(MedianOfFive);
BENCHMARK(BM_GnuplotBandB)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Ratio> ratios = {
        {"gnuplot's png of band B over the viewer's first frame of it", "BM_GnuplotBandB", {"BM_FirstFrame/star:0"},
         20.0, false},
        {"First frame of 1M lines, Filter=B, over the longer of its load and an empty start", "BM_FirstFrame/star:0",
         {"BM_LoadAlone", "BM_FirstFrame/star:1"}, 1.2, true},
    };
    const int status = RunBenchmarksWithRatios(argc, argv, ratios);
    std::error_code ignored;
    fs::remove_all(BenchFolder(), ignored);
    return status;
}
