// Temporary folders and files for the data tests, and a look at what a load stored.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/observation_loader.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

// A scratch folder with the star files' naming.
class TempFolder : public ScratchFolder {
public:
    // The file prefix of star `star` in this folder: its files are <star>_1, <star>_2 and so on.
    std::string Prefix(const std::string& star) const { return File(star) + "_"; }
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Observation {
    double time;
    double magnitude;
    bool operator==(const Observation& other) const {
        return time == other.time && magnitude == other.magnitude;
    }
};

inline void PrintTo(const Observation& o, std::ostream* out) {
    char text[80];
    std::snprintf(text, sizeof text, "(%.17g, %.17g)", o.time, o.magnitude);
    *out << text;
}

// Observations `from` to `to` - 1 of the whole load, as stored.
inline std::vector<Observation> StoredRange(const PlotState& state, int32_t from, int32_t to) {
    std::vector<Observation> out;
    for (int32_t i = from; i < to; ++i) {
        out.push_back({*PoolDouble(state.timeBase + i), *PoolDouble(state.magnitudeBase + i)});
    }
    return out;
}

inline std::vector<Observation> StoredSeries(const PlotState& state, int32_t series) {
    return StoredRange(state, state.seriesStart[series], state.seriesStart[series + 1]);
}

// A stored time from the text of the time field of a line (the Julian Date less 2,400,000).
inline double Shifted(double julianDayLess2400000) {
    return julianDayLess2400000 + (41506 - 56525.5);
}

// Runs the loader from an empty pool on the files of `prefix` with `band` ("" for none).
inline int32_t LoadFrom(PlotState& state, const std::string& prefix, const char* band) {
    ResetPoolForTests();
    state = PlotState{};
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", prefix.c_str());
    std::snprintf(state.bandName, sizeof state.bandName, "%s", band);
    return LoadObservations(state);
}
