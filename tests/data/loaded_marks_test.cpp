// What the loader keeps of each observation beside its time and magnitude, as the files give it:
// through the first series' reversal, across the pieces of a long line, and for the visual band of
// older exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/observation_loader.h"
#include "support/test_files.h"

namespace {

const std::string Marked =
    "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,Comp Star 2,Charts,"
    "Comments,Transfomed,Airmass,Validation Flag\n"
    "2456527.1,<12.5,,,Vis.,ABC,,,,,,,,V\n"
    "2456527.2,10.5:,0.01,,V,XYZ,,,,,,,,T\n"
    "2456527.3,9.5,,0.02,B,ABC,,,,,,,,Z\n"
    "2456527.4 <11.0 x\n"
    "2456527.5,11.0\n"
    "2456527.6,<9.0:,None,,Vis.,Q\"R,,,,,\"a,b\",,,D\n";

std::vector<KeptObservation> MarkedInFileOrder() {
    return {
        {Shifted(56527.1), 12.5, FainterThan, 0.0f, "Vis.", "ABC"},
        {Shifted(56527.2), 10.5, UncertainValue | HasUncertainty | Discrepant, 0.01f, "V", "XYZ"},
        {Shifted(56527.3), 9.5, HasUncertainty, 0.02f, "B", "ABC"},
        {Shifted(56527.4), 11.0, FainterThan, 0.0f, "", ""},
        {Shifted(56527.5), 11.0, 0, 0.0f, "", ""},
        // The observer field holds a quote: the quoted comment after it begins inside quotes.
        {Shifted(56527.6), 9.0, FainterThan | UncertainValue, 0.0f, "Vis.", "Q\"R,,,,,\"a"},
    };
}

TEST(LoadedMarks, EachObservationKeepsWhatItsLineSays) {
    TempFolder folder;
    folder.Write("S_1", "2456527.5 11.5\n");
    folder.Write("S_2", Marked);  // no build reorders a second file
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(StoredMarkedSeries(state, 2), MarkedInFileOrder());
}

// The marks go with their observations when the first series is reversed, by either rule.
TEST(LoadedMarks, FollowTheFirstSeriesWhenItIsReversed) {
    std::string falling = "JD,Magnitude\n";
    std::vector<KeptObservation> expected = MarkedInFileOrder();
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < Marked.size(); start = Marked.find('\n', start) + 1) {
        lines.push_back(Marked.substr(start, Marked.find('\n', start) + 1 - start));
    }
    for (std::size_t k = lines.size(); k-- > 1;) falling += lines[k];
    TempFolder folder;
    folder.Write("S_1", falling);
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), ""), 1);
    EXPECT_EQ(StoredMarkedSeries(state, 1), expected) << "a falling first file without a band, reversed by both rules";

    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "Vis."), 1);
    std::vector<KeptObservation> visual = {expected[0], expected[5]};
    if (BuildFirstSeriesOrder == FirstSeriesOrder::ReverseWithoutBand) visual = {expected[5], expected[0]};
    EXPECT_EQ(StoredMarkedSeries(state, 1), visual);
}

// The line channel hands a line over in reads of 256 characters; the validation flag of an export
// line with a long comment stands in a later read, and still marks its observation.
TEST(LoadedMarks, AFlagInALaterPieceOfALongLineIsKept) {
    const std::string comment = "\"" + std::string(400, 'c') + ", more, \"\"quoted\"\"\"";
    TempFolder folder;
    for (const char* band : {"", "V"}) {
        folder.Write("S_1", "2456527.5,11.5,0.02,,V,OBS,,,,," + comment + ",,,T,,,,S\n" +
                                "2456527.6,11.6,,,V,OBS,,,,," + comment + ",,,Z,,,,S\n" +
                                "2456527.7,11.7,,,V,OBS,,,,," + std::string(240, 'x') + ",,,D\n");
        PlotState state;
        ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), band), 1);
        std::vector<KeptObservation> stored = StoredMarkedSeries(state, 1);
        ASSERT_EQ(stored.size(), 3u) << band;
        if (stored[0].time > stored[2].time) std::swap(stored[0], stored[2]);
        EXPECT_EQ(stored[0].flags, Discrepant | HasUncertainty) << band;
        EXPECT_EQ(stored[1].flags, 0) << band;
        EXPECT_EQ(stored[2].flags, Discrepant) << band << ": the flag's line ends in the second read";
    }
}

// Older exports write the visual band "Visual": the band "Vis." takes those lines too, and a
// further band "Vis." as well.
TEST(LoadedMarks, TheVisualOfOlderExportsIsTheVisualBand) {
    TempFolder folder;
    folder.Write("S_1", "2445000.1,9.2,,,Visual,AB,,,,,,No,,G,,,,SS Cyg,,STD,\n"
                        "2445000.2,9.3,,,Vis.,AB,,,,,,No,,D,,,,SS Cyg,,STD,\n"
                        "2445000.3,9.4,,,V,AB,,,,,,No,,P,,,,SS Cyg,,STD,\n"
                        "2445000.4,9.5,,,visual,AB,,,,,,No,,G,,,,SS Cyg,,STD,\n");
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "Vis."), 1);
    const std::vector<KeptObservation> visual = {{Shifted(45000.1), 9.2, 0, 0.0f, "Visual", "AB"},
                                                   {Shifted(45000.2), 9.3, Discrepant, 0.0f, "Vis.", "AB"}};
    EXPECT_EQ(StoredMarkedSeries(state, 1), visual);
    LoadChoices choices;
    choices.furtherBands = {"Vis."};
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "V", choices), 1);
    EXPECT_EQ(StoredMarkedSeries(state, 2), visual);
    ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), "V"), 1);
    EXPECT_EQ(state.pointCount, 1) << "Visual is no V";
}

}  // namespace
