// Leaving out the fainter-than values, the discrepant observations or both: the plot state then
// holds exactly what a load of the same files without those lines holds (series starts, the first
// series' count and order, every column), whether they are left out by the load or afterwards, and
// showing them again gives back the load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/observation_loader.h"
#include "data/shown_observations.h"
#include "support/comma_fields.h"
#include "support/test_files.h"

namespace {

// Whether the file's line is one of `hidden`: its magnitude field begins with "<", or its
// validation flag (field 14) is T or D.
bool LineIsHidden(const std::string& line, HiddenKinds hidden) {
    const std::vector<std::string> fields = CommaFields(line);
    const bool fainter = fields.size() > 1 && !fields[1].empty() && fields[1][0] == '<';
    const bool discrepant = fields.size() > 13 && (fields[13] == "T" || fields[13] == "D");
    return (hidden.fainter && fainter) || (hidden.discrepant && discrepant);
}

std::string WithoutHiddenLines(const std::string& text, HiddenKinds hidden) {
    std::string kept;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        if (!LineIsHidden(line, hidden)) kept += line;
        start = end;
    }
    return kept;
}

const HiddenKinds Nothing{false, false};
const HiddenKinds Fainter{true, false};
const HiddenKinds Discrepant{false, true};
const HiddenKinds Both{true, true};

std::string Name(HiddenKinds h) {
    return h.fainter ? (h.discrepant ? "both" : "fainter") : (h.discrepant ? "discrepant" : "nothing");
}

struct StarCase {
    const char* name;
    std::vector<std::string> files;  // fixture names, file 1 first
    const char* band;
    std::vector<std::string> further;
    bool discrepantOnes;  // whether the files hold discrepant observations (all hold fainter-thans)
};

const StarCase StarCases[] = {
    {"T UMi whole", {"TUMi_1995-2017.csv", "alfOri_2010-2026.csv"}, "", {}, true},
    {"T UMi visual", {"TUMi_1995-2017.csv", "alfOri_2010-2026.csv"}, "Vis.", {"V"}, true},
    {"SS Cyg visual", {"SSCyg_1963-1981_headerless.csv"}, "Vis.", {}, false},
};

// The files of the case in `folder`: S_ as they are, and H_ without the lines of `hidden`.
void WriteStar(TempFolder& folder, const StarCase& c, HiddenKinds hidden) {
    for (std::size_t n = 0; n < c.files.size(); ++n) {
        const std::string text = ReadWholeFile(std::string(LUMICURVE_FIXTURES) + "/" + c.files[n]);
        folder.Write("S_" + std::to_string(n + 1), text);
        folder.Write("H_" + std::to_string(n + 1), WithoutHiddenLines(text, hidden));
    }
}

LoadChoices ChoicesOf(const StarCase& c, HiddenKinds hidden) {
    LoadChoices choices;
    choices.furtherBands = c.further;
    choices.hidden = hidden;
    return choices;
}

TEST(ShownObservations, LeftOutByTheLoadAsIfTheirLinesWereNotInTheFiles) {
    for (const StarCase& c : StarCases) {
        for (HiddenKinds hidden : {Fainter, Discrepant, Both}) {
            const std::string what = std::string(c.name) + ", " + Name(hidden) + " left out";
            TempFolder folder;
            WriteStar(folder, c, hidden);
            PlotState state;
            ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band, ChoicesOf(c, Nothing)), 1);
            const LoadRecord whole = RecordOf(state);
            ASSERT_EQ(LoadFrom(state, folder.Prefix("H"), c.band, ChoicesOf(c, Nothing)), 1);
            const LoadRecord withoutLines = RecordOf(state);
            ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band, ChoicesOf(c, hidden)), 1);
            EXPECT_EQ(HiddenObservationKinds(), hidden) << what;
            EXPECT_EQ(HiddenObservationCount() > 0, hidden.fainter || c.discrepantOnes) << what;
            EXPECT_EQ(HiddenObservationCount() + withoutLines.Total(), whole.Total()) << what;
            ExpectSameLoad(RecordOf(state), withoutLines, what);
        }
    }
}

// Switched afterwards, in any order, the state is each time the one a load with that choice gives;
// nothing left out gives back the load byte for byte.
TEST(ShownObservations, SwitchedAfterTheLoadAsTheLoadWouldLeaveThemOut) {
    const HiddenKinds kinds[] = {Nothing, Fainter, Discrepant, Both};
    const int sequence[] = {1, 3, 2, 0, 3, 1, 0, 2, 2, 0};  // into `kinds`
    for (const StarCase& c : StarCases) {
        TempFolder folder;
        WriteStar(folder, c, Nothing);
        PlotState state;
        std::vector<LoadRecord> loads;
        std::vector<int32_t> hiddenCounts;
        for (HiddenKinds hidden : kinds) {
            ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band, ChoicesOf(c, hidden)), 1);
            loads.push_back(RecordOf(state));
            hiddenCounts.push_back(HiddenObservationCount());
        }
        ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), c.band, ChoicesOf(c, Nothing)), 1);
        for (int k : sequence) {
            const std::string what = std::string(c.name) + ", switched to " + Name(kinds[k]);
            ShowObservations(state, kinds[k]);
            ExpectSameLoad(RecordOf(state), loads[static_cast<std::size_t>(k)], what);
            EXPECT_EQ(HiddenObservationCount(), hiddenCounts[static_cast<std::size_t>(k)]) << what;
            EXPECT_EQ(HiddenObservationKinds(), kinds[k]) << what;
        }
    }
}

// Leaving a line out can change whether the first series is reversed: the rule is applied to the
// series as it is shown, as a load of the file without the line applies it.
TEST(ShownObservations, TheFirstSeriesOrderIsThatOfTheSeriesShown) {
    const std::string late = "2456527.9,<12.5,,,V,A,,,,,,,,Z\n";
    const std::string rising = "2456527.1,11.1,,,V,A,,,,,,,,Z\n2456527.2,11.2,,,V,A,,,,,,,,T\n2456527.3,11.3,,,V,A\n";
    for (const char* band : {"", "V"}) {
        for (const std::string& text : {late + rising, rising + late, late}) {
            for (HiddenKinds hidden : {Fainter, Discrepant, Both}) {
                const std::string what = std::string("band '") + band + "', " + Name(hidden) + ": " + text;
                TempFolder folder;
                folder.Write("S_1", text);
                folder.Write("H_1", WithoutHiddenLines(text, hidden));
                PlotState state;
                ASSERT_EQ(LoadFrom(state, folder.Prefix("H"), band), 1);
                const LoadRecord withoutLines = RecordOf(state);
                ASSERT_EQ(LoadFrom(state, folder.Prefix("S"), band), 1);
                const LoadRecord whole = RecordOf(state);
                ShowObservations(state, hidden);
                ExpectSameLoad(RecordOf(state), withoutLines, what);
                ShowObservations(state, Nothing);
                ExpectSameLoad(RecordOf(state), whole, what + ", shown again");
            }
        }
    }
}

TEST(ShownObservations, AStarOfNoFileHasNothingToSwitch) {
    TempFolder folder;
    PlotState state;
    ASSERT_EQ(LoadFrom(state, folder.Prefix("None"), "", ChoicesOf(StarCases[0], Both)), 0);
    ShowObservations(state, Fainter);
    EXPECT_EQ(state.seriesCount, 0);
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(HiddenObservationCount(), 0);
}

}  // namespace
