#include <gtest/gtest.h>

#include <string>

#include "data/test_files.h"
#include "startup/startup.h"

namespace {

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";
const std::string UnlistedBand = "Please, give a known filter, \"Filter=B\" for instance !";
const std::string MissingBand = "Please, give a filter, \"Filter=Visual\" for instance !";

// Runs the start-up as the entry point does, in `folder` as the current folder (star names are
// file names relative to it), and returns the title.
std::string StartUp(const TempFolder& folder, const std::string& commandLine, PlotState& state) {
    fs::path before = fs::current_path();
    fs::current_path(folder.path());
    ResetPoolForTests();
    state = PlotState{};
    char title[TitleTextSize] = "Quillstar88";
    std::string text = commandLine;
    ParseOutcome outcome = ParseCommandLine(state, text.data(), title);
    FinishStartup(state, outcome, title);
    fs::current_path(before);
    return title;
}

class StartupTitle : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string observation = "2456527.5,11.5,,,B,OBS\n2456528.5,11.7,,,Vis.,OBS\n";
        for (const char* star : {"Quillstar88", "SS_Cyg", "X", "Star"}) stars.Write(std::string(star) + "_1", observation);
        // The files an empty prefix names: a refused command line still loads them.
        stars.Write("1", observation + observation);
    }
    TempFolder stars;
    TempFolder empty;
    PlotState state;
};

// The edge cases of the start-up, one command line each.
TEST_F(StartupTitle, CommandLinesGiveTheirTitles) {
    struct Case {
        const char* commandLine;
        std::string title;
        int32_t pointCount;
    };
    const Case cases[] = {
        {"", "Quillstar88" + Credits, 2},
        {"Filter=b SS_Cyg", "SS_Cyg" + Credits + " _ Filter = B", 1},
        {"FILTER = visual", "Quillstar88" + Credits + " _ Filter = Visual", 1},
        {"Filter=stHbw X", "X" + Credits + " _ Filter = STHBW", 0},
        {"Filter=G Star", UnlistedBand, 0},  // file 1 is read, and has no band G
        {"Filter B Star", MissingBand, 4},
        {"Star Filter=B", "Star" + Credits, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartUp(stars, c.commandLine, state), c.title) << "'" << c.commandLine << "'";
        EXPECT_EQ(state.pointCount, c.pointCount) << "'" << c.commandLine << "'";
        EXPECT_EQ(state.seriesCount, 1) << "the loader ran for '" << c.commandLine << "'";
    }
}

TEST_F(StartupTitle, MissingFirstFileNamesTheStar) {
    EXPECT_EQ(StartUp(empty, "", state), "Please, create at least the file Quillstar88_1 !");
    EXPECT_EQ(state.seriesCount, 0);
    EXPECT_EQ(StartUp(empty, "Filter=B SS_Cyg", state), "Please, create at least the file SS_Cyg_1 !");
    EXPECT_EQ(StartUp(stars, "Filter=V Nowhere", state), "Please, create at least the file Nowhere_1 !");
}

// The command line is judged first: a refused band option wins over a missing file.
TEST_F(StartupTitle, MessagesAreChosenInTheirOrder) {
    EXPECT_EQ(StartUp(empty, "Filter=G Star", state), UnlistedBand);
    EXPECT_EQ(StartUp(empty, "Filter", state), MissingBand);
    EXPECT_EQ(StartUp(empty, "Filter=", state), MissingBand);
    EXPECT_EQ(state.animationStep, 0.002) << "the loader runs also after a refused command line";
    EXPECT_EQ(state.seriesCount, 0);
}

// The star name stands as typed; a file 1 with no accepted line still gives the complete title.
TEST_F(StartupTitle, CompleteTitleWithAndWithoutBand) {
    stars.Write("Dim_1", "JD,Magnitude\n");
    EXPECT_EQ(StartUp(stars, "filter=R Dim", state), "Dim" + Credits + " _ Filter = R");
    EXPECT_EQ(state.pointCount, 0);
    EXPECT_EQ(StartUp(stars, "Dim", state), "Dim" + Credits);
    EXPECT_EQ(StartUp(stars, "Filter=Vis. SS_Cyg", state), "SS_Cyg" + Credits + " _ Filter = Visual");
    EXPECT_EQ(StartUp(stars, "Filter=TG Star", state), "Star" + Credits + " _ Filter = TG");
}

// A star name long enough to fill the title: the credits are cut at the end of the title buffer.
TEST_F(StartupTitle, LongStarNameFillsTheTitleWithoutOverrun) {
    const std::string name(120, 's');
    stars.Write(name + "_1", "2456527.5,11.5,,,B,OBS\n");
    std::string title = StartUp(stars, "Filter=B " + name, state);
    EXPECT_EQ(title, (name + Credits).substr(0, TitleTextSize - 1));
    EXPECT_EQ(state.pointCount, 1);
}

// Star names are file names, and a file name can be UTF-8: a name cut to fit the title is cut
// before a character it cannot hold whole, never inside it. Bytes that are not UTF-8 are cut where
// the title ends, as ASCII is.
TEST_F(StartupTitle, LongStarNameIsCutAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string name;
        std::string title;
    };
    const std::string a125(125, 'a');
    const std::string a126(126, 'a');
    const Case cases[] = {
        {"two-byte character across the end", a126 + "\xC3\xA9", a126 + " "},
        {"two-byte character that fits", a125 + "\xC3\xA9", a125 + "\xC3\xA9"},
        {"three-byte character across the end", a125 + "\xE2\x82\xAC", a125 + " _"},
        {"four-byte character across the end", a125 + "\xF0\x9F\x98\x80", a125 + " _"},
        {"Latin-1 bytes, not UTF-8", a126 + "\xE9\xE9", a126 + "\xE9"},
        {"a lone continuation byte", a126 + "\x80\x80", a126 + "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stars.Write(c.name + "_1", "2456527.5,11.5,,,B,OBS\n");
        EXPECT_EQ(StartUp(stars, c.name, state), c.title);
        EXPECT_EQ(state.pointCount, 1);
    }
}

}  // namespace
