#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plot/phase_fold.h"
#include "startup/startup.h"
#include "support/program_reset.h"
#include "support/test_files.h"

namespace {

const std::string Credits = " _ AAVSO data processed by TGAQ [Tolvan GASKE] _ X axis in UniversalTime";
const std::string UnlistedBand = "Please, give a known filter, \"Filter=B\" for instance !";
const std::string MissingBand = "Please, give a filter, \"Filter=Visual\" for instance !";

// Runs the start-up as the entry point does, in `folder` as the current folder (star names are
// file names relative to it), and returns the title.
std::string StartUp(const TempFolder& folder, const std::string& commandLine, PlotState& state) {
    fs::path before = fs::current_path();
    fs::current_path(folder.path());
    ResetProgramForTests();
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

// A star name can be UTF-8: where the title is UTF-8 (X11), a name cut to fit the title is cut
// before a character it cannot hold whole, never inside it. In the Windows programs' titles a byte
// is a character, and the cut stays where the title ends.
TEST_F(StartupTitle, LongStarNameIsCutAtACharacterBoundary) {
    const std::string name = std::string(126, 'a') + "\xC3\xA9";
    stars.Write(name + "_1", "2456527.5,11.5,,,B,OBS\n");
    EXPECT_EQ(StartUp(stars, name, state), std::string(126, 'a') + (TitleIsUtf8 ? " " : "\xC3"));
    EXPECT_EQ(state.pointCount, 1);
}

// The same for the name in the message about a missing first file, which leaves it less room.
TEST_F(StartupTitle, MissingFileMessageCutsTheNameAtACharacterBoundary) {
    struct Case {
        const char* what;
        std::string name;
        std::string utf8Title;   // what follows "Please, create at least the file "
        std::string byteTitle;
    };
    const std::string a91(91, 'a'), a92(92, 'a'), a93(93, 'a');
    const Case cases[] = {
        {"two-byte character across the end", a93 + "\xC3\xA9", a93 + "_", a93 + "\xC3"},
        {"two-byte character that fits", a92 + "\xC3\xA9", a92 + "\xC3\xA9", a92 + "\xC3\xA9"},
        {"three-byte character across the end", a92 + "\xE2\x82\xAC", a92 + "_1", a92 + "\xE2\x82"},
        {"four-byte character across the end", a91 + "\xF0\x9F\x98\x80", a91 + "_1 ", a91 + "\xF0\x9F\x98"},
        {"Latin-1 bytes, not UTF-8", a93 + "\xE9\xE9", a93 + "\xE9", a93 + "\xE9"},
        {"a lone continuation byte", a93 + "\x80\x80", a93 + "\x80", a93 + "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StartUp(empty, c.name, state),
                  "Please, create at least the file " + (TitleIsUtf8 ? c.utf8Title : c.byteTitle));
    }
}


// The viewers read the files on a thread of their own while the window is made: once they are
// taken, the plot state and the title are those of the start-up that reads them at once, for
// every kind of start.
TEST_F(StartupTitle, ReadingBesideTheWindowEndsWithTheSameStateAndTitle) {
    stars.Write("Star_2", "2456529.5,10.5,,,V,OBS\n");
    const char* commandLines[] = {"", "Filter=B Star", "Star", "Filter=G Star", "Filter Star", "Filter=V Nowhere",
                                  "Star Fainter=maybe", "Star Errors=on", "Star Period=3.5", "Star B Fainter=hide"};
    for (const char* commandLine : commandLines) {
        SCOPED_TRACE(commandLine);
        auto start = [&](void (*startProgram)(char*), PlotState& after) {
            const fs::path before = fs::current_path();
            fs::current_path(stars.path());
            ResetProgramForTests();
            std::string text = commandLine;
            startProgram(text.data());
            EXPECT_FALSE(TakeLoadedStar()) << "the title was already that of the files";
            // The fold's epoch is taken from the observations read, and its view is shown first.
            const std::string title = std::string(titleText) + (PhaseViewShown() ? ", phase view" : "") +
                                      ", epoch " + std::to_string(CurrentFold().epoch);
            fs::current_path(before);
            after = plotState;
            return title;
        };
        PlotState atOnce{}, beside{};
        const std::string atOnceTitle = start(StartProgram, atOnce);
        EXPECT_EQ(start(StartProgramReadingBeside, beside), atOnceTitle);
        // The pool indices differ between two loads; the observations they hold do not.
        beside.timeBase = atOnce.timeBase;
        beside.magnitudeBase = atOnce.magnitudeBase;
        beside.marksBase = atOnce.marksBase;
        beside.vertexBase = atOnce.vertexBase;
        EXPECT_EQ(std::memcmp(&beside, &atOnce, sizeof atOnce), 0);
    }
    ResetProgramForTests();
}

}  // namespace
