/*
 * Runs the selected benchmarks through a console reporter that also records one time per row, then
 * divides recorded times to print the ratios. Rows are found by exact name, so a Ratio's strings
 * must match the keys the reporter builds. The printing has to wait until the run is over, when
 * the medians are in.
 */
#include "support/ratio_report.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// Keeps each row's real time per iteration in seconds: the median of a repeated row, else the
// row's single run.
class RowTimes : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    bool failed = false;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) failed = true;
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
            // The key leaves out the suffixes the library adds to printed names, such as
            // iterations and repeats, giving "BM_ZoomIn/lines:1000000".
            std::string row = run.run_name.function_name;
            if (!run.run_name.args.empty()) row += "/" + run.run_name.args;
            // The adjusted time is in the row's own unit: 250 ms / 1000 gives 0.25 s, so rows of
            // different units compare.
            const double value = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // A median comes after the runs it was taken from, and replaces them.
            seconds[row] = value;
        }
    }
};

void PrintRatio(const Ratio& ratio, const std::map<std::string, double>& seconds) {
    auto found = seconds.find(ratio.numerator);
    if (found == seconds.end()) return;
    double longest = 0.0;
    std::string longestRow;
    for (const std::string& row : ratio.denominators) {
        auto d = seconds.find(row);
        // One denominator without a time, as when a filter left it out, drops the whole ratio.
        if (d == seconds.end()) return;
        if (d->second > longest) {
            longest = d->second;
            longestRow = row;
        }
    }
    if (longest <= 0.0) return;
    const double value = found->second / longest;
    // With atMost and an aim of 0.15, 30 ms over 250 ms is 0.12 and met.
    const bool met = ratio.atMost ? value <= ratio.aim : value >= ratio.aim;
    std::printf("%-58s %9.3f ms / %9.3f ms = %8.3f  (aim %s %g: %s)\n", ratio.what.c_str(), found->second * 1e3,
                longest * 1e3, value, ratio.atMost ? "<=" : ">=", ratio.aim, met ? "met" : "MISSED");
    std::printf("    %s over %s\n", ratio.numerator.c_str(), longestRow.c_str());
}

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so what remains is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RowTimes rows;
    benchmark::RunSpecifiedBenchmarks(&rows);
    benchmark::Shutdown();
    std::printf("\nRatios of this run (each row beside its floor or the row it is set against):\n");
    for (const Ratio& ratio : ratios) PrintRatio(ratio, rows.seconds);
    return rows.failed ? 1 : 0;
}
