// The words after the star name: the options they set, the values they refuse with which message,
// and what the start-up does with a refused one (the title says so and nothing is read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/julian_date.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "startup/option_words.h"
#include "startup/startup.h"
#include "support/program_reset.h"
#include "support/test_files.h"

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string::npos ? text.size() : blank;
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

const std::string FainterMessage = "Please, give \"Fainter=mark\" or \"Fainter=hide\" !";
const std::string DiscrepantMessage = "Please, give \"Discrepant=grey\" or \"Discrepant=hide\" !";
const std::string PeriodMessage = "Please, give a period in days, \"Period=0.5\" for instance !";
const std::string EpochMessage = "Please, give an epoch as a Julian Date, \"Epoch=2459945.5\" for instance !";
const std::string ObserverMessage = "Please, give an observer code, \"Observer=ABC\" for instance !";

TEST(OptionWords, EachOptionTakesItsValuesInAnyCaseAndEveryWayTheBandOptionIsWritten) {
    struct Case {
        const char* words;
        ViewOptions expected;
    };
    ViewOptions marked;
    marked.fainter = FainterShown::Marked;
    ViewOptions hidden;
    hidden.fainter = FainterShown::Hidden;
    ViewOptions grey;
    grey.discrepant = DiscrepantShown::Grey;
    ViewOptions hiddenDiscrepant;
    hiddenDiscrepant.discrepant = DiscrepantShown::Hidden;
    ViewOptions everything;
    everything.fainter = FainterShown::Marked;
    everything.discrepant = DiscrepantShown::Grey;
    everything.errorBars = true;
    everything.legend = true;
    everything.timeLabels = TimeLabels::JulianDate;
    everything.observers = {"ABC", "XYZ", "QRS"};
    everything.bands = {"B", "Vis."};
    everything.periodGiven = true;
    everything.period = 0.5;
    everything.epochGiven = true;
    everything.epoch = StoredTimeOfReducedJulianDate(59945.5);  // as the loader stores 2459945.5
    const Case cases[] = {
        {"", ViewOptions{}},
        {"Fainter=mark", marked},
        {"fainter=MARK", marked},
        {"Fainter= mark", marked},
        {"Fainter =mark", marked},
        {"Fainter = mark", marked},
        {"FAINTER=Hide", hidden},
        {"Discrepant=grey", grey},
        {"discrepant=hide", hiddenDiscrepant},
        {"B Fainter=mark Vis. Discrepant=GREY Errors=on Legend=ON Labels=jd Observer=ABC+XYZ observer=QRS "
         "Period=0.5 Epoch=2459945.5",
         everything},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ViewOptions options;
        std::string message;
        ASSERT_TRUE(ReadOptionWords(Words(c.words), options, message)) << message;
        EXPECT_EQ(options.fainter, c.expected.fainter);
        EXPECT_EQ(options.discrepant, c.expected.discrepant);
        EXPECT_EQ(options.errorBars, c.expected.errorBars);
        EXPECT_EQ(options.legend, c.expected.legend);
        EXPECT_EQ(options.timeLabels, c.expected.timeLabels);
        EXPECT_EQ(options.observers, c.expected.observers);
        EXPECT_EQ(options.bands, c.expected.bands);
        EXPECT_EQ(options.periodGiven, c.expected.periodGiven);
        EXPECT_EQ(options.period, c.expected.period);
        EXPECT_EQ(options.epochGiven, c.expected.epochGiven);
        EXPECT_EQ(options.epoch, c.expected.epoch);
    }
}

TEST(OptionWords, ABandOptionAndWordsOfNoOptionsNameAreLeftAlone) {
    for (const char* words : {"Filter=B", "filter = V", "Filter= Vis.", "Filter", "Colour=red", "x=1 y=2"}) {
        SCOPED_TRACE(words);
        ViewOptions options;
        std::string message;
        ASSERT_TRUE(ReadOptionWords(Words(words), options, message)) << message;
        EXPECT_TRUE(options.bands.empty());
        EXPECT_EQ(options.fainter, FainterShown::AsDetections);
    }
}

TEST(OptionWords, AValueAnOptionDoesNotTakeIsRefusedWithThatOptionsMessage) {
    struct Case {
        const char* words;
        const std::string& message;
    };
    const std::string errors = "Please, give \"Errors=on\" !";
    const std::string legend = "Please, give \"Legend=on\" !";
    const std::string labels = "Please, give \"Labels=jd\" !";
    const Case cases[] = {
        {"Fainter=marked", FainterMessage},
        {"Fainter=", FainterMessage},
        {"Fainter", FainterMessage},
        {"B Fainter", FainterMessage},
        {"Discrepant=gray", DiscrepantMessage},
        {"Errors=off", errors},
        {"Legend=yes", legend},
        {"Labels=julian", labels},
        {"Observer=", ObserverMessage},
        {"Observer=ABC+", ObserverMessage},
        {"Observer=+ABC", ObserverMessage},
        {"Period=0", PeriodMessage},
        {"Period=0.000", PeriodMessage},
        {"Period=-1", PeriodMessage},
        {"Period=+1", PeriodMessage},
        {"Period=abc", PeriodMessage},
        {"Period=1e2", PeriodMessage},
        {"Period=0.5.5", PeriodMessage},
        {"Period=0,5", PeriodMessage},
        {"Period=.", PeriodMessage},
        {"Period=inf", PeriodMessage},
        {"Period=nan", PeriodMessage},
        {"Period=0x10", PeriodMessage},
        {"Period=2d", PeriodMessage},
        {"Period=", PeriodMessage},
        {"Period", PeriodMessage},
        {"Period=0.5 Period=0", PeriodMessage},
        {"Period=7 3", PeriodMessage},  // "Period=7,3": the command line splits at the comma
        {"Period=7 3 Fainter=mark", PeriodMessage},
        {"Period = 7 3", PeriodMessage},
        {"Epoch=-2459945.5", EpochMessage},
        {"Epoch=+2459945.5", EpochMessage},
        {"Epoch=2459945,5", EpochMessage},
        {"Epoch=2459945.5.5", EpochMessage},
        {"Epoch=2.4599455e6", EpochMessage},
        {"Epoch=2023-01-01", EpochMessage},
        {"Epoch=59945.5x", EpochMessage},
        {"Epoch=45", EpochMessage},
        {"Epoch=2.5", EpochMessage},
        {"Epoch=inf", EpochMessage},
        {"Epoch=2459945 5", EpochMessage},
        {"Epoch=", EpochMessage},
        {"Epoch", EpochMessage},
        {"Fainter=mark Period=x", PeriodMessage},
        {"Period=0.5 Epoch=x", EpochMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ViewOptions options;
        std::string message;
        EXPECT_FALSE(ReadOptionWords(Words(c.words), options, message));
        EXPECT_EQ(message, c.message);
    }
}

// The band words are read as the band option reads its band: in any case, cut to six characters,
// any word beginning with VIS the visual band; they are kept as the codes the exports write.
TEST(OptionWords, BandWordsAreReadAsTheBandOptionReadsItsBand) {
    struct Case {
        const char* words;
        std::vector<std::string> bands;
    };
    const Case cases[] = {
        {"B Vis.", {"B", "Vis."}},
        {"b v visual VIS vIs. Visualisation", {"B", "V", "Vis.", "Vis.", "Vis.", "Vis."}},
        {"tg sthbw hac", {"TG", "STHBW", "HAC"}},
        {"STHBWXYZ", {}},  // STHBWX
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ViewOptions options;
        std::string message;
        const bool read = ReadOptionWords(Words(c.words), options, message);
        EXPECT_EQ(read, !c.bands.empty()) << message;
        EXPECT_EQ(options.bands, read ? c.bands : std::vector<std::string>{});
    }
}

// A word that names no band refuses the command line with the unknown band's message, naming it.
TEST(OptionWords, AnUnknownBandWordIsRefusedByName) {
    for (const std::string word : {"Q", "BV", "Green-Vis.", "N/A", "STHBWX", "x"}) {
        ViewOptions options;
        std::string message;
        EXPECT_FALSE(ReadOptionWords({"B", word, "Errors=on"}, options, message)) << word;
        EXPECT_EQ(message, "Please, give a known filter in place of \"" + word + "\", \"B\" for instance !");
    }
}

// A period or an epoch so large that no double holds it is refused, as a value beyond a double's
// range is.
TEST(OptionWords, AValueBeyondTheDoublesIsRefused) {
    struct Case {
        std::string word;
        const std::string& message;
    };
    const Case cases[] = {
        {"Period=1" + std::string(400, '0'), PeriodMessage},
        {"Epoch=24" + std::string(400, '9'), EpochMessage},
        {"Epoch=1" + std::string(400, '0'), EpochMessage},
    };
    for (const Case& c : cases) {
        ViewOptions options;
        std::string message;
        EXPECT_FALSE(ReadOptionWords({c.word}, options, message)) << c.word.substr(0, 12);
        EXPECT_EQ(message, c.message);
    }
}

class OptionStartup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramForTests();
        stars.Write("Star_1", "2456527.5,11.5,,,B,OBS\n2456528.5,11.7,,,V,OBS\n");
    }
    void TearDown() override { ResetProgramForTests(); }

    std::string Start(const std::string& commandLine) {
        const fs::path before = fs::current_path();
        fs::current_path(stars.path());
        std::string text = commandLine;
        StartProgram(text.data());
        fs::current_path(before);
        return titleText;
    }
    TempFolder stars;
};

// A decimal comma, which the command line takes for a separator, is refused rather than read as
// the whole number before it; a band after a period is a band.
TEST_F(OptionStartup, ADecimalCommaInAPeriodOrAnEpochIsRefused) {
    EXPECT_EQ(Start("Filter=B Star Period=7,3"), PeriodMessage);
    EXPECT_EQ(Start("Filter=B Star Period=7.3 Epoch=2456527,5"), EpochMessage);
    const std::string usual = Start("Filter=B Star");
    EXPECT_EQ(Start("Filter=B Star Period=7.3,V"), usual);
    EXPECT_EQ(CurrentViewOptions().period, 7.3);
    EXPECT_EQ(CurrentViewOptions().bands, std::vector<std::string>{"V"});
}

// Nothing is drawn from a guess: a refused value leaves the star unread, with no series at all.
TEST_F(OptionStartup, ARefusedValueIsTheTitleAndNothingIsRead) {
    EXPECT_EQ(Start("Filter=B Star Fainter=maybe"), FainterMessage);
    EXPECT_TRUE(OptionRefused());
    EXPECT_EQ(plotState.seriesCount, 0);
    EXPECT_EQ(plotState.pointCount, 0);
    EXPECT_GT(plotState.joinGap[0], 0.0) << "the viewing defaults are set all the same";
}

TEST_F(OptionStartup, TheOptionsAfterTheStarNameAreTakenAndTheTitleIsTheUsualOne) {
    const std::string usual = Start("Filter=B Star");
    EXPECT_EQ(Start("Filter=B Star Errors=on Legend=on"), usual);
    EXPECT_FALSE(OptionRefused());
    EXPECT_TRUE(CurrentViewOptions().errorBars);
    EXPECT_TRUE(CurrentViewOptions().legend);
    EXPECT_EQ(plotState.pointCount, 1);
}

// The band option counts only before the star name, as the command line defines it.
TEST_F(OptionStartup, ABandOptionAfterTheStarNameChangesNothing) {
    const std::string whole = Start("Star");
    const int32_t observations = plotState.pointCount;
    EXPECT_EQ(Start("Star Filter=B"), whole);
    EXPECT_EQ(plotState.pointCount, observations);
    EXPECT_EQ(plotState.bandName[0], '\0');
}

// Band words after the star name: their series follow the first, and a word that names no band
// leaves the star unread.
TEST_F(OptionStartup, BandWordsAddSeriesAndAnUnknownOneIsRefused) {
    const std::string usual = Start("Filter=B Star");
    EXPECT_EQ(Start("Filter=B Star v B"), usual);
    EXPECT_EQ(plotState.seriesCount, 3);
    EXPECT_EQ(plotState.seriesStart[4], 3) << "B, then V and B again";
    EXPECT_EQ(CurrentViewOptions().bands, (std::vector<std::string>{"V", "B"}));

    EXPECT_EQ(Start("Filter=B Star V Bee"), "Please, give a known filter in place of \"Bee\", \"B\" for instance !");
    EXPECT_TRUE(OptionRefused());
    EXPECT_EQ(plotState.seriesCount, 0);
}

// Hiding options leave their observations out of the load.
TEST_F(OptionStartup, HidingOptionsLeaveTheirObservationsOut) {
    stars.Write("Star_1", "2456527.5,<11.5,,,B,OBS\n2456528.5,11.7,,,B,OBS,,,,,,,,T\n2456529.5,11.9,,,B,OBS\n");
    Start("Filter=B Star");
    EXPECT_EQ(plotState.pointCount, 3);
    Start("Filter=B Star Fainter=hide");
    EXPECT_EQ(plotState.pointCount, 2);
    Start("Filter=B Star Discrepant=hide Fainter=hide");
    EXPECT_EQ(plotState.pointCount, 1);
    Start("Filter=B Star Discrepant=grey Fainter=mark");
    EXPECT_EQ(plotState.pointCount, 3) << "marked or grey, they are drawn";
}

// A band option the command line refuses keeps its own message, whatever follows the star name.
TEST_F(OptionStartup, ARefusedBandOptionKeepsItsMessage) {
    EXPECT_EQ(Start("Filter=Q Star Fainter=maybe"), "Please, give a known filter, \"Filter=B\" for instance !");
    EXPECT_FALSE(OptionRefused());
}

// An epoch is read as the loader reads a time field of the same text, so that an epoch written as
// an observation's Julian Date is that observation's stored time to the last bit; a date before
// 17/11/1858 (not beginning with "24") is read whole, as the loader reads it.
TEST_F(OptionStartup, AnEpochIsTheStoredTimeOfAnObservationOfTheSameDate) {
    const char* dates[] = {"2456527.51234", "2459945.123456789", "2399999.9", "2459970"};
    std::string lines;
    for (const char* date : dates) lines += std::string(date) + ",11.5,,,V,OBS\n";
    stars.Write("Dates_1", lines);
    Start("Filter=V Dates");  // with a band no program reverses the file
    ASSERT_EQ(plotState.pointCount, 4);
    const double* stored = PoolDouble(plotState.timeBase);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(dates[i]);
        ViewOptions options;
        std::string message;
        ASSERT_TRUE(ReadOptionWords({std::string("Epoch=") + dates[i]}, options, message)) << message;
        EXPECT_EQ(options.epoch, stored[i]);
    }
}

}  // namespace
