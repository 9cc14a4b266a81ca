// The highlighted observers as the program handles them: Observer= names them in the title with
// their count in view, which follows the view; O while the readout is held takes the observer
// read off, O otherwise clears; the rings of a large observer are one per pixel; the legend's
// lines say what each series holds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/array_pool.h"
#include "data/observation_marks.h"
#include "interaction/input_messages.h"
#include "interaction/readout.h"
#include "plot/legend.h"
#include "plot/observer_highlight.h"
#include "plot/view_options.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"

namespace {

constexpr int ClientWidth = 788;
constexpr int ClientHeight = 546;
const char Header[] = "JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code";

// An export line of `observer` ("" for an empty field).
std::string LineBy(double time, double magnitude, const std::string& observer, const char* band = "V") {
    std::string line = ObservationLine(time, magnitude, band);
    return line.substr(0, line.size() - 3) + observer;
}

class ObserverHighlightTest : public StarTest {
protected:
    // File 1: ten observations of ABC, five of DEF and three without an observer, spread in time
    // and magnitude.
    void WriteStar() {
        std::vector<std::string> lines{Header};
        for (int i = 0; i < 18; ++i) {
            const std::string observer = i < 10 ? "ABC" : (i < 15 ? "DEF" : "");
            lines.push_back(LineBy(100.0 + i, 8.0 + 0.1 * (i % 5), observer));
        }
        WriteFile(1, lines);
    }
    void Start(const std::string& options) {
        StartFromCommandLine((folder / "star").string() + (options.empty() ? "" : " " + options), ClientWidth,
                             ClientHeight);
    }
    // The observations of `observer` whose mark lies in the client area, by the readout's mapping.
    int InView(const std::string& observer) const {
        int count = 0;
        const ObservationMarks* marks = PoolMarks(plotState.marksBase);
        for (int32_t j = 0; j < plotState.pointCount; ++j) {
            if (marks[j].observer == 0 || observer != ObserverText(marks[j].observer)) continue;
            const ScreenPoint at = ScreenPosition(plotState, Times()[j], Magnitudes()[j]);
            if (at.x >= 0 && at.x < ClientWidth && at.y >= 0 && at.y < ClientHeight) ++count;
        }
        return count;
    }
    int32_t IndexBy(const std::string& observer) const {
        const ObservationMarks* marks = PoolMarks(plotState.marksBase);
        for (int32_t j = 0; j < plotState.pointCount; ++j)
            if ((marks[j].observer == 0 ? std::string() : ObserverText(marks[j].observer)) == observer) return j;
        return -1;
    }
    // Holds the middle button over observation j.
    void HoldReadoutOver(int32_t j) {
        const ScreenPoint at = ScreenPosition(plotState, Times()[j], Magnitudes()[j]);
        HandleMiddleButton(true, static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
    }
};

TEST_F(ObserverHighlightTest, TheTitleNamesTheObserversAndTheirCountInViewWhichFollowsTheView) {
    WriteStar();
    Start("Observer=abc+DEF");
    const std::string usual = titleText;
    EXPECT_EQ(platformRecord.lastTitle, usual + " _ Observers abc+DEF: 15 observations in view");
    // Zoomed in about the centre, the marks at the ends leave the view.
    for (int i = 0; i < 4; ++i) HandleTypedChar('z');
    const int seen = InView("ABC") + InView("DEF");
    ASSERT_LT(seen, 15);
    EXPECT_EQ(platformRecord.lastTitle,
              usual + " _ Observers abc+DEF: " + std::to_string(seen) + (seen == 1 ? " observation" : " observations") +
                  " in view");
    EXPECT_STREQ(titleText, usual.c_str()) << "the usual title itself never changes";
}

TEST_F(ObserverHighlightTest, OTakesTheObserverReadOffAndOtherwiseClears) {
    WriteStar();
    Start("");
    const std::string usual = titleText;
    struct Case {
        const char* readOff;  // the observer of the observation held under the button; null: no button
        std::vector<std::string> highlighted;
        std::string title;    // once the button is let go
    };
    const Case cases[] = {
        {"DEF", {"DEF"}, usual + " _ Observer DEF: 5 observations in view"},
        {"ABC", {"ABC"}, usual + " _ Observer ABC: 10 observations in view"},
        {nullptr, {}, usual},
        {"ABC", {"ABC"}, usual + " _ Observer ABC: 10 observations in view"},
        {"", {}, usual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readOff == nullptr ? "no readout" : c.readOff);
        if (c.readOff != nullptr) {
            const int32_t j = IndexBy(c.readOff);
            ASSERT_GE(j, 0);
            HoldReadoutOver(j);
            ASSERT_EQ(MarkedObservation().index, j);
        }
        HandleTypedChar('o');
        EXPECT_EQ(CurrentViewOptions().observers, c.highlighted);
        if (c.readOff != nullptr) HandleMiddleButton(false, 0, 0);
        EXPECT_EQ(platformRecord.lastTitle, c.title);
    }
}

// Many observations on one pixel are all counted and ringed once; in the phase view each
// observation counts once, with a ring at each of its two marks.
TEST_F(ObserverHighlightTest, RingsArePerPixelAndTheCountPerObservation) {
    std::vector<std::string> lines{Header};
    for (int i = 0; i < 40; ++i) lines.push_back(LineBy(150.0, 9.0, "ABC"));
    for (int i = 0; i < 6; ++i) lines.push_back(LineBy(100.0 + 20.0 * i, 8.0 + 0.3 * i, i < 3 ? "ABC" : "XY"));
    WriteFile(1, lines);
    struct Case {
        const char* options;
        int64_t observations;
        std::size_t pixels;
    };
    const Case cases[] = {{"", 43, 4}, {"Period=7.5", 43, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ResetProgramForTests();
        Start(c.options);
        std::vector<ViewPixel> pixels;
        EXPECT_EQ(HighlightedInView(plotState, {"abc"}, &pixels), c.observations);
        EXPECT_EQ(pixels.size(), c.pixels);
        EXPECT_EQ(HighlightedInView(plotState, {"AB"}, &pixels), 0) << "a code matches whole";
        EXPECT_TRUE(pixels.empty());
    }
}

TEST_F(ObserverHighlightTest, TheLegendSaysWhatEachSeriesHolds) {
    WriteFile(1, {Header, LineBy(100.0, 8.0, "ABC", "V"), LineBy(101.0, 8.5, "ABC", "B"), LineBy(102.0, 9.0, "ABC", "Vis.")});
    WriteFile(2, {Header, LineBy(100.5, 8.2, "ABC", "V")});
    std::filesystem::copy_file(folder / "star_1", folder / "An_export.csv");
    struct Case {
        std::string bandOption;
        const char* star;  // in the star's folder
        const char* words;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"V", "star", " B vis.", {"1 V", "2 B", "3 VIS.", "4 STAR 2"}},
        {"", "star", "", {"1 STAR 1", "2 STAR 2"}},
        {"", "An_export.csv", "", {"1 AN EXPORT.CSV"}},
        {"V", "An_export.csv", " B", {"1 V", "2 B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.star) + c.words);
        ResetProgramForTests();
        band = c.bandOption;
        const std::string star = (folder / c.star).string() + c.words;
        if (c.bandOption.empty()) {
            std::snprintf(titleText, sizeof titleText, "%s", "Quillstar88");
            std::string commandLine = star;
            StartProgram(commandLine.data());
            HandleCreate();
            HandleSize(false, ClientWidth, ClientHeight);
        } else {
            StartFromCommandLine(star, ClientWidth, ClientHeight);
        }
        ASSERT_EQ(plotState.seriesCount, static_cast<int32_t>(c.lines.size()));
        for (int32_t k = 1; k <= plotState.seriesCount; ++k) EXPECT_EQ(LegendLine(plotState, k), c.lines[k - 1]);
    }
}

}  // namespace
