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
#include "data/observation_marks.h"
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

// The lines of a fixture of tests/fixtures, each with its "\n".
inline std::vector<std::string> SplitFixtureLines(const std::string& name) {
    const std::string text = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/" + name);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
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

// An observation with its marks, the codes as their texts.
struct KeptObservation {
    double time;
    double magnitude;
    int flags;
    float uncertainty;
    std::string band, observer;
    bool operator==(const KeptObservation& other) const {
        return time == other.time && magnitude == other.magnitude && flags == other.flags &&
               uncertainty == other.uncertainty && band == other.band && observer == other.observer;
    }
};

inline void PrintTo(const KeptObservation& o, std::ostream* out) {
    char text[160];
    std::snprintf(text, sizeof text, "(%.17g, %.17g, flags %d, +-%g, %s, %s)", o.time, o.magnitude, o.flags,
                  static_cast<double>(o.uncertainty), o.band.c_str(), o.observer.c_str());
    *out << text;
}

inline std::vector<KeptObservation> StoredMarkedRange(const PlotState& state, int32_t from, int32_t to) {
    std::vector<KeptObservation> out;
    for (int32_t i = from; i < to; ++i) {
        const ObservationMarks& m = *PoolMarks(state.marksBase + i);
        out.push_back({*PoolDouble(state.timeBase + i), *PoolDouble(state.magnitudeBase + i), m.flags, m.uncertainty,
                       BandText(m.band), ObserverText(m.observer)});
    }
    return out;
}

inline std::vector<KeptObservation> StoredMarkedSeries(const PlotState& state, int32_t series) {
    return StoredMarkedRange(state, state.seriesStart[series], state.seriesStart[series + 1]);
}

// What a load leaves in the plot state and the columns, kept apart from the pool, which the next
// load takes.
struct LoadRecord {
    int32_t seriesCount;
    std::vector<int32_t> seriesStart;
    int32_t pointCount, visibleCount, visibleFirst;
    std::vector<KeptObservation> observations;
    int32_t Total() const { return seriesStart.back(); }
};

inline LoadRecord RecordOf(const PlotState& s) {
    return LoadRecord{s.seriesCount,
                      std::vector<int32_t>(s.seriesStart + 1, s.seriesStart + s.seriesCount + 2),
                      s.pointCount,
                      s.visibleCount,
                      s.visibleFirst,
                      StoredMarkedRange(s, 0, s.seriesStart[s.seriesCount + 1])};
}

inline void ExpectSameLoad(const LoadRecord& a, const LoadRecord& b, const std::string& what) {
    EXPECT_EQ(a.seriesCount, b.seriesCount) << what;
    EXPECT_EQ(a.seriesStart, b.seriesStart) << what;
    EXPECT_EQ(a.pointCount, b.pointCount) << what;
    EXPECT_EQ(a.visibleCount, b.visibleCount) << what;
    EXPECT_EQ(a.visibleFirst, b.visibleFirst) << what;
    EXPECT_EQ(a.observations, b.observations) << what;
}

// A stored time from the text of the time field of a line (the Julian Date less 2,400,000).
inline double Shifted(double julianDayLess2400000) {
    return julianDayLess2400000 + (41506 - 56525.5);
}

// Runs the loader from an empty pool on the files of `prefix` with `band` ("" for none), and the
// further bands and observations left out of `choices`.
inline int32_t LoadFrom(PlotState& state, const std::string& prefix, const char* band,
                        const LoadChoices& choices = LoadChoices{}) {
    ResetPoolForTests();
    state = PlotState{};
    std::snprintf(state.filePrefix, sizeof state.filePrefix, "%s", prefix.c_str());
    std::snprintf(state.bandName, sizeof state.bandName, "%s", band);
    return LoadObservations(state, choices);
}
