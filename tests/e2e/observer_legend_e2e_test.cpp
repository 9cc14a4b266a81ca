// O and L in the real program: O while the middle button holds a readout highlights the observer of
// the observation read off (a white ring around each of their observations, and the title names
// them with how many are in view), O without the button clears it and gives the first picture
// back; Observer= on the command line highlights from the first picture on; L shows the legend and
// L again gives the first picture back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/observation_marks.h"
#include "draw/font_palette.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/readout.h"

namespace {

using e2e::PixelPoint;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";
constexpr unsigned MiddleButton = 2;
// An observation of alfOri_1 that the pointer reads off alone, and its observer.
constexpr double ReadJulianDate = 2459959.5322;
const char ReadObserver[] = "DFR";

class HighlightedStar : public ::testing::Test {
protected:
    void Open(const std::string& name, const std::string& commandLine) {
        std::vector<e2e::FixtureFile> fixtures;
        for (const char* file : {"alfOri_1", "alfOri_2"}) fixtures.push_back({file, e2e::DataFolder() + "/" + file});
        ASSERT_TRUE(e2e::ShowStar(star_, "observer-" + name, fixtures, commandLine));
    }

    // Where the test's own copy of the program state draws the observations of `observer`, and of
    // those how many lie in the client area.
    std::vector<ScreenPoint> PositionsOf(const std::string& observer, int& inView) const {
        const double* times = PoolDouble(plotState.timeBase);
        const double* magnitudes = PoolDouble(plotState.magnitudeBase);
        const ObservationMarks* marks = PoolMarks(plotState.marksBase);
        std::vector<ScreenPoint> positions;
        inView = 0;
        const int32_t stored = plotState.seriesStart[plotState.seriesCount + 1];
        for (int32_t j = 0; j < stored; ++j) {
            if (marks[j].observer == 0 || observer != ObserverText(marks[j].observer)) continue;
            const ScreenPoint at = ScreenPosition(plotState, times[j], magnitudes[j]);
            positions.push_back(at);
            if (at.x >= 0 && at.x < star_.width && at.y >= 0 && at.y < star_.height) ++inView;
        }
        return positions;
    }

    std::string HighlightTitle(const std::string& observer) const {
        int inView = 0;
        PositionsOf(observer, inView);
        return star_.usualTitle + " _ Observer " + observer + ": " + std::to_string(inView) +
               (inView == 1 ? " observation" : " observations") + " in view";
    }

    // A ring's right corner lies 5 pixels right of the centre it is drawn around.
    void ExpectRings(const Picture& picture, const std::string& observer) const {
        const Rgb white = FromFloats(Palette[1]);
        int inView = 0;
        for (const ScreenPoint& at : PositionsOf(observer, inView)) {
            const PixelPoint corner{static_cast<int>(std::floor(at.x)) + 5, static_cast<int>(std::floor(at.y))};
            if (corner.x < 2 || corner.x >= star_.width - 2 || corner.y < 2 || corner.y >= star_.height - 2) continue;
            EXPECT_TRUE(e2e::ColourAround(picture, corner, white, 1)) << "no ring at " << at.x << "," << at.y;
        }
        EXPECT_GT(inView, 0) << "no observation of " << observer << " in view";
    }

    e2e::ShownStar star_;
};

TEST_F(HighlightedStar, OWithTheReadoutHeldHighlightsItsObserverAndOAloneClears) {
    ASSERT_NO_FATAL_FAILURE(Open("key", CommandLine));
    const double* times = PoolDouble(plotState.timeBase);
    int32_t index = -1;
    for (int32_t j = 0; j < plotState.pointCount; ++j)
        if (std::fabs(times[j] + 2415019.5 - ReadJulianDate) < 1e-6) index = j;
    ASSERT_GE(index, 0);
    const ScreenPoint at = ScreenPosition(plotState, times[index], PoolDouble(plotState.magnitudeBase)[index]);

    star_.run->Focus();
    star_.run->MovePointer(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
    star_.run->PressButton(MiddleButton);
    const std::string readout = std::string(", observer ") + ReadObserver + ",";
    EXPECT_NE(star_.run->WaitForTitleWhere([&](const std::string& t) { return t.find(readout) != std::string::npos; })
                  .find(readout),
              std::string::npos);
    star_.run->Type("o");
    star_.run->ReleaseButton(MiddleButton);
    const std::string highlighted = HighlightTitle(ReadObserver);
    EXPECT_EQ(star_.run->WaitForTitle(highlighted), highlighted);
    const Picture ringed = star_.run->WaitForChange(star_.first, "ringed");
    ExpectRings(ringed, ReadObserver);

    star_.run->Type("o");
    EXPECT_EQ(star_.run->WaitForTitle(star_.usualTitle), star_.usualTitle);
    // `ringed` may be the picture before the release's (the rings with the readout's mark still on
    // it), taken as the title changed: the wait is for the first picture itself.
    const Picture cleared = star_.run->WaitForPicture(star_.first, "cleared");
    EXPECT_TRUE(cleared == star_.first) << "O without the readout did not give the first picture back";
}

TEST_F(HighlightedStar, ObserverOnTheCommandLineHighlightsFromTheFirstPicture) {
    ASSERT_NO_FATAL_FAILURE(Open("option", std::string(CommandLine) + " Observer=" + ReadObserver));
    const std::string suffix = " _ Observer " + std::string(ReadObserver) + ": ";
    const std::size_t at = star_.usualTitle.find(suffix);
    ASSERT_NE(at, std::string::npos) << star_.usualTitle;
    // The title the same star shows without the option, then the highlight.
    star_.usualTitle.erase(at);
    EXPECT_EQ(star_.run->Title(), HighlightTitle(ReadObserver));
    ExpectRings(star_.first, ReadObserver);
}

TEST_F(HighlightedStar, LShowsTheLegendAndLAgainGivesTheFirstPictureBack) {
    ASSERT_NO_FATAL_FAILURE(Open("legend", CommandLine));
    star_.run->Focus();
    star_.run->Type("l");
    const Picture legend = star_.run->WaitForChange(star_.first, "legend");
    EXPECT_GT(DifferingPixels(legend, star_.first), 0);
    star_.run->Type("l");
    const Picture again = star_.run->WaitForChange(legend, "legend-again");
    EXPECT_TRUE(again == star_.first) << "L twice did not give the first picture back";
    EXPECT_EQ(star_.run->Title(), star_.usualTitle);
}

}  // namespace
