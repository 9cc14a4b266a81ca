// The benchmarks' rows set beside their floors: a benchmark program names the ratios it stands for
// (a row over another row of the same run), and after the run each is printed with its aim.
#pragma once

#include <string>
#include <vector>

struct Ratio {
    std::string what;         // what the ratio says, for the reader
    std::string numerator;    // a row: the benchmark's name and arguments, "BM_ZoomIn/lines:1000000"
    std::vector<std::string> denominators;  // rows; the longest of them is taken
    double aim;               // the ratio's bound
    bool atMost;              // the ratio must stay at or below the aim, else at or above it
};

// Runs the benchmarks that the command line selects and prints the ratios whose rows all ran, each
// with its aim and whether it is met. Returns the program's exit status (0 also when an aim is
// missed: the report says so; a benchmark that fails to run is 1).
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios);
