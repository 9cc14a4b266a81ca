/*
 * Gives the fuzz targets one scratch folder, a way to fill files in it and the checks run after a
 * load. Each failed check ends in Broken, which prints the rule to stderr and aborts, so the code
 * after a check may rely on what it established. RequireFiniteObservations uses that order: it
 * settles the series count and bounds before it reads the columns those bounds index.
 */
#include "fuzz/fuzz_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "data/array_pool.h"
#include "support/plot_rules.h"

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/lumicurve-fuzz-XXXXXX";
        // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array
        // and is copied afterwards.
        if (mkdtemp(pattern) == nullptr) Broken("a scratch folder can be made");
        return std::string(pattern);
    }();
    return folder;
}

void WriteFile(const std::string& path, const char* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Broken("a scratch file can be written");
    if (size != 0 && std::fwrite(data, 1, size, file) != size) Broken("a scratch file can be written");
    std::fclose(file);
}

void Broken(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

void RequirePlotInvariants() {
    const std::vector<std::string> broken = BrokenPlotRules();
    if (!broken.empty()) Broken(broken.front().c_str());
}

void RequireFiniteObservations(const PlotState& s) {
    Require(s.seriesCount >= 0 && s.seriesCount <= MaxObservationFiles, "seriesCount 0..1024");
    Require(s.seriesStart[1] == 0, "seriesStart[1] = 0");
    // Series k holds the entries from seriesStart[k] up to, not including, seriesStart[k + 1]:
    // series of 3 and 2 observations give the bounds 0, 3, 5.
    for (int k = 1; k <= s.seriesCount; ++k) {
        Require(s.seriesStart[k] <= s.seriesStart[k + 1], "series bounds never decrease");
    }
    if (s.seriesCount == 0) {
        Require(s.pointCount == 0, "no series, no points");
        return;
    }
    Require(s.pointCount == s.seriesStart[2], "pointCount = seriesStart[2]");
    Require(s.visibleCount == s.pointCount && s.visibleFirst == 0, "the whole first series visible after loading");
    const double* times = PoolDouble(s.timeBase);
    const double* magnitudes = PoolDouble(s.magnitudeBase);
    for (int32_t i = 0; i < s.seriesStart[s.seriesCount + 1]; ++i) {
        Require(std::isfinite(times[i]) && std::isfinite(magnitudes[i]), "stored times and magnitudes finite");
    }
}
