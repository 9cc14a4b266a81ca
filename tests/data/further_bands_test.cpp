// Further bands of the first file: each one series after the first, before the series of file 2,
// exactly what the star gives when each band's lines stand in a file of their own; and what each
// series holds, for the legend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/band_column.h"
#include "data/observation_loader.h"
#include "support/comma_fields.h"
#include "support/test_files.h"

namespace {

LoadChoices Further(std::vector<std::string> bands) {
    LoadChoices choices;
    choices.furtherBands = std::move(bands);
    return choices;
}

// The lines of `text` whose Band column holds `band`.
std::string LinesOfBand(const std::string& text, const std::string& band) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        const std::vector<std::string> fields = CommaFields(line);
        if (fields.size() > 4 && fields[4] == band) kept += line;
        start = end;
    }
    return kept;
}

// Series 1 is the band of the band option (or the whole file), then one series per further band,
// then the further files, as the same star gives with each band's lines in a file of its own.
TEST(FurtherBands, GiveTheSeriesOfFilesThatHoldEachBandsLines) {
    const std::string tumi = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/TUMi_1995-2017.csv");
    const std::string cut = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/alfOri_cut.csv");
    struct Case {
        const char* band;
        std::vector<std::string> further;
        bool secondFile;
    };
    const Case cases[] = {
        {"V", {"B", "Vis."}, false}, {"V", {"B", "Vis."}, true}, {"", {"TG"}, true},
        {"Vis.", {"V", "V", "U"}, true},  // a band twice gives two series; U has no line
    };
    for (const Case& c : cases) {
        const std::string what = std::string("band '") + c.band + "' and " + std::to_string(c.further.size()) +
                                 " more" + (c.secondFile ? " with a second file" : "");
        TempFolder folder;
        folder.Write("S_1", tumi);
        folder.Write("P_1", tumi);
        int32_t file = 1;
        for (const std::string& band : c.further) folder.Write("P_" + std::to_string(++file), LinesOfBand(tumi, band));
        if (c.secondFile) {
            folder.Write("S_2", cut);
            folder.Write("P_" + std::to_string(++file), cut);
        }
        PlotState state;
        ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band, Further(c.further)), 1);
        const LoadRecord bands = RecordOf(state);
        ASSERT_EQ(LoadFrom(state, folder.Prefix("P"), c.band), 1);
        ExpectSameLoad(bands, RecordOf(state), what);
        EXPECT_EQ(bands.seriesCount, file) << what;
    }
}

TEST(FurtherBands, EachSeriesSaysWhatItHolds) {
    TempFolder folder;
    folder.Write("S_1", "2456527.1,11.1,,,V,A\n2456527.2,11.2,,,B,A\n2456527.3,11.3,,,Vis.,A\n");
    folder.Write("S_2", "2456528.1,12.1,,,V,A\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "V", Further({"Vis.", "B"})), 1);
    ASSERT_EQ(state.seriesCount, 4);
    const int32_t files[] = {1, 1, 1, 2};
    const char* holds[] = {"V", "Vis.", "B", ""};
    for (int32_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(SeriesHolds(k).file, files[k - 1]) << k;
        EXPECT_STREQ(SeriesHolds(k).band, holds[k - 1]) << k;
    }
    EXPECT_EQ(StoredMarkedSeries(state, 2)[0].magnitude, 11.3);
    EXPECT_EQ(StoredMarkedSeries(state, 3)[0].magnitude, 11.2);
    EXPECT_EQ(SeriesHolds(5).file, 0);
    EXPECT_EQ(SeriesHolds(0).file, 0);

    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_STREQ(SeriesHolds(1).band, "") << "the whole first file";
    EXPECT_EQ(SeriesHolds(3).file, 0) << "nothing left of the load before";
}

// The series numbers run to 1024 as the file numbers do: further bands leave room for fewer files.
TEST(FurtherBands, TheSeriesStopAt1024) {
    TempFolder folder;
    for (int n = 1; n <= 1024; ++n) folder.Write("S_" + std::to_string(n), "2456527.5,11.5,,,V,A\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "", Further({"V", "B", "V"})), 1);
    EXPECT_EQ(state.seriesCount, 1024);
    EXPECT_EQ(SeriesHolds(1024).file, 1021);
    EXPECT_EQ(state.seriesStart[1025], 1024 - 1) << "the B series is empty";
    EXPECT_STREQ(state.filePrefix, folder.Prefix("S").append("1021").c_str()) << "the last name tried";

    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "", Further(std::vector<std::string>(1030, "V"))), 1);
    EXPECT_EQ(state.seriesCount, 1024);
    EXPECT_EQ(SeriesHolds(1024).file, 1);
    EXPECT_STREQ(SeriesHolds(1024).band, "V");
}

// Only the first series is put in order: a falling first file's further bands keep file order.
TEST(FurtherBands, AreNeverReordered) {
    TempFolder folder;
    folder.Write("S_1", "2456527.3,11.3,,,B,A\n2456527.2,11.2,,,B,A\n2456527.1,11.1,,,B,A\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "", Further({"B"})), 1);
    EXPECT_EQ(StoredSeries(state, 1),
              (std::vector<Observation>{{Shifted(56527.1), 11.1}, {Shifted(56527.2), 11.2}, {Shifted(56527.3), 11.3}}));
    EXPECT_EQ(StoredSeries(state, 2),
              (std::vector<Observation>{{Shifted(56527.3), 11.3}, {Shifted(56527.2), 11.2}, {Shifted(56527.1), 11.1}}));
}

}  // namespace
