// The loader on whole real AAVSO exports (tests/fixtures, see README.md there). The expected
// figures were derived from the CSV text alone by tests/fixtures/derive_counts.py (a line counts
// when its first two comma-separated fields are numbers, with a band only when its fifth field is
// that band; a stored time is the first field less its first two characters, plus -15019.5); its
// counts agree with the ones the exports' origin notes give.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "data/observation_loader.h"
#include "support/test_files.h"

namespace {

std::string Fixture(const char* name) {
    return std::string(LUMICURVE_FIXTURES) + "/" + name;
}

// A star folder whose files 1, 2, ... are copies of the given fixtures.
struct StarFolder {
    TempFolder folder;
    explicit StarFolder(std::vector<const char*> fixtures) {
        for (std::size_t n = 0; n < fixtures.size(); ++n) {
            fs::copy_file(Fixture(fixtures[n]), folder.path() / ("Star_" + std::to_string(n + 1)));
        }
    }
    std::string Prefix() const { return folder.Prefix("Star"); }
};

std::string BandField(const std::string& line) {
    std::size_t from = 0;
    for (int commas = 0; commas < 4 && from != std::string::npos; ++commas) {
        from = line.find(',', from);
        if (from != std::string::npos) ++from;
    }
    if (from == std::string::npos) return "";
    return line.substr(from, line.find(',', from) - from);
}

struct BandFigures {
    const char* band;
    int32_t kept;
    double firstTime;  // in file order; all four files are sorted by time
    double lastTime;
};

// The first series is in file order unless the rule reverses it: the files rise, so only the rule
// of Lumicurve32 without a band does.
void ExpectFirstSeries(const PlotState& state, const BandFigures& f) {
    ASSERT_EQ(state.pointCount, f.kept) << "band '" << f.band << "'";
    if (f.kept == 0) return;
    bool reversed = f.band[0] == '\0' && BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWithoutBand;
    double first = *PoolDouble(state.timeBase);
    double last = *PoolDouble(state.timeBase + state.pointCount - 1);
    EXPECT_EQ(reversed ? last : first, f.firstTime) << "band '" << f.band << "'";
    EXPECT_EQ(reversed ? first : last, f.lastTime) << "band '" << f.band << "'";
}

void ExpectBands(const char* fixture, const std::vector<BandFigures>& figures) {
    StarFolder star({fixture});
    for (const BandFigures& f : figures) {
        PlotState state;
        ASSERT_EQ(LoadFrom(state, star.Prefix(), f.band), 1);
        EXPECT_EQ(state.seriesCount, 1);
        ExpectFirstSeries(state, f);
    }
}

TEST(RealExports, TUMiBands) {
    // The Band column says V for 1,547 lines; the Validation Flag column says V for 3,524 more
    // lines, which are no V observations. There is no Z observation, while 6,642 lines carry
    // validation flag Z.
    ExpectBands("TUMi_1995-2017.csv", {
                                          {"", 10330, 34980.8, 42980.11362},
                                          {"V", 1547, 36231.895, 42980.11139},
                                          {"Vis.", 7307, 34980.8, 42975.8542},
                                          {"B", 456, 39823.447, 42980.11191},
                                          {"Z", 0, 0, 0},
                                      });
}

TEST(RealExports, AlfOri2010To2026Bands) {
    // 516 lines are longer than one read; 26 fainter-than values.
    ExpectBands("alfOri_2010-2026.csv", {
                                            {"", 24207, 40390.441, 46179.583},
                                            {"V", 2304, 40459.444, 46179.583},
                                            {"Vis.", 20135, 40390.441, 46174.26},
                                            {"U", 23, 43810.202, 45358.144},
                                            {"B", 331, 40459.444, 46092.121},
                                        });
}

TEST(RealExports, HeaderlessSSCygBands) {
    ExpectBands("SSCyg_1963-1981_headerless.csv", {
                                                      {"", 51514, 23345.1, 29633.730000000003},
                                                      {"Vis.", 51301, 23345.1, 29633.730000000003},
                                                      {"V", 74, 24356.9, 27609.4868},
                                                      {"U", 66, 24356.9, 24364.027000000002},
                                                      {"B", 66, 24356.9, 24364.027000000002},
                                                  });
}

TEST(RealExports, FainterThanValues) {
    struct Case {
        const char* fixture;
        const char* band;
        int32_t index;  // of the first fainter-than observation among those kept
        double magnitude;
        double time;
    };
    const Case cases[] = {
        {"TUMi_1995-2017.csv", "Vis.", 190, 9.6, 0},
        {"alfOri_2010-2026.csv", "Vis.", 3140, 0.8, Shifted(57049.371)},
        {"SSCyg_1963-1981_headerless.csv", "Vis.", 90, 11.0, 0},
    };
    for (const Case& c : cases) {
        StarFolder star({c.fixture});
        PlotState state;
        ASSERT_EQ(LoadFrom(state, star.Prefix(), c.band), 1);
        ASSERT_GT(state.pointCount, c.index);
        EXPECT_EQ(*PoolDouble(state.magnitudeBase + c.index), c.magnitude) << c.fixture;
        if (c.time != 0) {
            EXPECT_EQ(*PoolDouble(state.timeBase + c.index), c.time) << c.fixture;
        }
    }
}

// The U observation at magnitude 4.458 has validation flag V; with band V it is not taken.
TEST(RealExports, AlfOriUObservationIsNoVObservation) {
    StarFolder star({"alfOri_2010-2026.csv"});
    PlotState state;
    ASSERT_EQ(LoadFrom(state, star.Prefix(), "V"), 1);
    for (int32_t i = 0; i < state.pointCount; ++i) {
        ASSERT_NE(*PoolDouble(state.magnitudeBase + i), 4.458) << i;
    }
    ASSERT_EQ(LoadFrom(state, star.Prefix(), "U"), 1);
    EXPECT_EQ(StoredSeries(state, 1).back(), (Observation{Shifted(60377.644), 4.458}));
}

// Read as a second series, alf Ori 2023 holds a line whose tail after the first read scans as two
// numbers (63 and -0.626, which would be an observation of 1859): only its 192 observations of
// January and February 2023 are stored.
TEST(RealExports, SecondSeriesTakesNoPieceOfALongLine) {
    StarFolder star({"TUMi_1995-2017.csv", "alfOri_2023.csv", "alfOri_2010-2026.csv"});
    PlotState state;
    ASSERT_EQ(LoadFrom(state, star.Prefix(), "V"), 1);
    EXPECT_EQ(state.seriesCount, 3);
    EXPECT_EQ(state.seriesStart[2], 1547);
    EXPECT_EQ(state.seriesStart[3] - state.seriesStart[2], 192);
    EXPECT_EQ(state.seriesStart[4] - state.seriesStart[3], 24207);
    for (int32_t series = 2; series <= 3; ++series) {
        std::vector<Observation> stored = StoredSeries(state, series);
        double low = series == 2 ? 44926.02 : 40390.441;
        double high = series == 2 ? 44953.86458 : 46179.583;
        for (const Observation& o : stored) {
            ASSERT_GE(o.time, low) << "series " << series;
            ASSERT_LE(o.time, high) << "series " << series;
        }
        EXPECT_EQ(stored.front().time, low);
        EXPECT_EQ(stored.back().time, high);
    }
}

// The observations of an export as the loader has always read it: a line whose time field (from
// its third character) and magnitude field (without a leading "<") scan with sscanf "%lf", with the
// band when one is given; a stored time is that scan plus the shift.
std::vector<Observation> ScannedObservations(const char* name, const std::string& band) {
    std::vector<Observation> expected;
    std::string text = ReadWholeFile(Fixture(name));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!band.empty() && BandField(line) != band) continue;
        std::size_t comma = line.find(',');
        double time = 0, magnitude = 0;
        std::string magnitudeField = line.substr(comma + 1);
        if (magnitudeField[0] == '<') magnitudeField.erase(0, 1);
        if (std::sscanf(line.substr(2, comma - 2).c_str(), "%lf", &time) != 1 ||
            std::sscanf(magnitudeField.c_str(), "%lf", &magnitude) != 1) {
            continue;  // the header
        }
        expected.push_back({time + (41506 - 56525.5), magnitude});
    }
    return expected;
}

// Every stored value of the whole SS Cyg export equals sscanf "%lf" of its field plus the shift.
TEST(RealExports, StoredValuesEqualTheScanOfTheirFields) {
    StarFolder star({"SSCyg_1963-1981_headerless.csv", "alfOri_2010-2026.csv"});
    PlotState state;
    ASSERT_EQ(LoadFrom(state, star.Prefix(), "Vis."), 1);
    std::vector<Observation> expected = ScannedObservations("SSCyg_1963-1981_headerless.csv", "Vis.");
    std::vector<Observation> second = ScannedObservations("alfOri_2010-2026.csv", "");
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(StoredRange(state, 0, state.seriesStart[3]), expected);
}

// Every line of every real export, read as the second series (in file order, whatever its band):
// each field is a number that fills it, so every line "%lf" scans is stored, with the same bits.
TEST(RealExports, EveryExportStoresEveryLineItsScanReads) {
    const char* names[] = {"TUMi_1995-2017.csv", "alfOri_2010-2026.csv", "alfOri_2023.csv",
                           "SSCyg_1963-1981_headerless.csv", "alfOri_cut.csv"};
    const int32_t counts[] = {10330, 24207, 192, 51514, 14};
    for (std::size_t k = 0; k < std::size(names); ++k) {
        StarFolder star({"alfOri_cut.csv", names[k]});
        PlotState state;
        ASSERT_EQ(LoadFrom(state, star.Prefix(), ""), 1);
        std::vector<Observation> expected = ScannedObservations(names[k], "");
        EXPECT_EQ(static_cast<int32_t>(expected.size()), counts[k]) << names[k];
        EXPECT_EQ(StoredSeries(state, 2), expected) << names[k];
    }
}

// The marks of every observation of each whole export, read as the second series (in file order),
// against the figures derive_counts.py takes from the CSV columns with Python's csv module.
TEST(RealExports, MarksOfEveryObservation) {
    struct Figures {
        const char* name;
        int32_t fainter, discrepant, uncertainties;
        double uncertaintySum;
        int32_t bands, observers;
    };
    const Figures figures[] = {
        {"TUMi_1995-2017.csv", 98, 164, 2461, 112.1579, 9, 229},
        {"alfOri_2010-2026.csv", 26, 0, 4036, 68.4089, 15, 670},
        {"alfOri_2023.csv", 0, 0, 26, 0.319, 8, 50},
        {"SSCyg_1963-1981_headerless.csv", 246, 0, 0, 0.0, 6, 665},
    };
    for (const Figures& f : figures) {
        StarFolder star({"alfOri_cut.csv", f.name});
        PlotState state;
        ASSERT_EQ(LoadFrom(state, star.Prefix(), ""), 1);
        int32_t fainter = 0, uncertain = 0, discrepant = 0, uncertainties = 0;
        double sum = 0.0;
        std::set<std::string> bands, observers;
        for (const KeptObservation& o : StoredMarkedSeries(state, 2)) {
            fainter += (o.flags & FainterThan) != 0;
            uncertain += (o.flags & UncertainValue) != 0;
            discrepant += (o.flags & Discrepant) != 0;
            if ((o.flags & HasUncertainty) != 0) {
                ++uncertainties;
                sum += o.uncertainty;
            }
            if (!o.band.empty()) bands.insert(o.band);
            if (!o.observer.empty()) observers.insert(o.observer);
        }
        EXPECT_EQ(fainter, f.fainter) << f.name;
        EXPECT_EQ(uncertain, 0) << f.name;
        EXPECT_EQ(discrepant, f.discrepant) << f.name;
        EXPECT_EQ(uncertainties, f.uncertainties) << f.name;
        EXPECT_NEAR(sum, f.uncertaintySum, 1e-4) << f.name;
        EXPECT_EQ(static_cast<int32_t>(bands.size()), f.bands) << f.name;
        EXPECT_EQ(static_cast<int32_t>(observers.size()), f.observers) << f.name;
    }
}

}  // namespace
