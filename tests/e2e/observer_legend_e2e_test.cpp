// O and L in the real program: O while the middle button holds a readout highlights the observer of
// the observation read off (a white ring around each of their observations, and the title names
// them with how many are in view), O without the button clears it and gives the first picture
// back; Observer= on the command line highlights from the first picture on; L shows the legend and
// L again gives the first picture back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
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
        run_ = std::make_unique<ProgramRun>("observer-" + name, fixtures, commandLine);
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        usualTitle_ = run_->Title();
        auto [width, height] = run_->ClientSize();
        width_ = width;
        height_ = height;
        e2e::LoadStar(run_->folder(), commandLine);
        e2e::LayOut(width, height);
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
            if (at.x >= 0 && at.x < width_ && at.y >= 0 && at.y < height_) ++inView;
        }
        return positions;
    }

    std::string HighlightTitle(const std::string& observer) const {
        int inView = 0;
        PositionsOf(observer, inView);
        return usualTitle_ + " _ Observer " + observer + ": " + std::to_string(inView) +
               (inView == 1 ? " observation" : " observations") + " in view";
    }

    // A ring's right corner lies 5 pixels right of the centre it is drawn around.
    void ExpectRings(const Picture& picture, const std::string& observer) const {
        const Rgb white = FromFloats(Palette[1]);
        int inView = 0;
        for (const ScreenPoint& at : PositionsOf(observer, inView)) {
            const PixelPoint corner{static_cast<int>(std::floor(at.x)) + 5, static_cast<int>(std::floor(at.y))};
            if (corner.x < 2 || corner.x >= width_ - 2 || corner.y < 2 || corner.y >= height_ - 2) continue;
            EXPECT_TRUE(e2e::ColourAround(picture, corner, white, 1)) << "no ring at " << at.x << "," << at.y;
        }
        EXPECT_GT(inView, 0) << "no observation of " << observer << " in view";
    }

    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    std::string usualTitle_;
    int width_ = 0, height_ = 0;
};

TEST_F(HighlightedStar, OWithTheReadoutHeldHighlightsItsObserverAndOAloneClears) {
    ASSERT_NO_FATAL_FAILURE(Open("key", CommandLine));
    const double* times = PoolDouble(plotState.timeBase);
    int32_t index = -1;
    for (int32_t j = 0; j < plotState.pointCount; ++j)
        if (std::fabs(times[j] + 2415019.5 - ReadJulianDate) < 1e-6) index = j;
    ASSERT_GE(index, 0);
    const ScreenPoint at = ScreenPosition(plotState, times[index], PoolDouble(plotState.magnitudeBase)[index]);

    run_->Focus();
    run_->MovePointer(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
    run_->PressButton(MiddleButton);
    const std::string readout = std::string(", observer ") + ReadObserver + ",";
    EXPECT_NE(run_->WaitForTitleWhere([&](const std::string& t) { return t.find(readout) != std::string::npos; })
                  .find(readout),
              std::string::npos);
    run_->Type("o");
    run_->ReleaseButton(MiddleButton);
    const std::string highlighted = HighlightTitle(ReadObserver);
    EXPECT_EQ(run_->WaitForTitle(highlighted), highlighted);
    const Picture ringed = run_->WaitForChange(first_, "ringed");
    ExpectRings(ringed, ReadObserver);

    run_->Type("o");
    EXPECT_EQ(run_->WaitForTitle(usualTitle_), usualTitle_);
    const Picture cleared = run_->WaitForChange(ringed, "cleared");
    EXPECT_TRUE(cleared == first_) << "O without the readout did not give the first picture back";
}

TEST_F(HighlightedStar, ObserverOnTheCommandLineHighlightsFromTheFirstPicture) {
    ASSERT_NO_FATAL_FAILURE(Open("option", std::string(CommandLine) + " Observer=" + ReadObserver));
    const std::string suffix = " _ Observer " + std::string(ReadObserver) + ": ";
    const std::size_t at = usualTitle_.find(suffix);
    ASSERT_NE(at, std::string::npos) << usualTitle_;
    // The title the same star shows without the option, then the highlight.
    usualTitle_.erase(at);
    EXPECT_EQ(run_->Title(), HighlightTitle(ReadObserver));
    ExpectRings(first_, ReadObserver);
}

TEST_F(HighlightedStar, LShowsTheLegendAndLAgainGivesTheFirstPictureBack) {
    ASSERT_NO_FATAL_FAILURE(Open("legend", CommandLine));
    run_->Focus();
    run_->Type("l");
    const Picture legend = run_->WaitForChange(first_, "legend");
    EXPECT_GT(DifferingPixels(legend, first_), 0);
    run_->Type("l");
    const Picture again = run_->WaitForChange(legend, "legend-again");
    EXPECT_TRUE(again == first_) << "L twice did not give the first picture back";
    EXPECT_EQ(run_->Title(), usualTitle_);
}

}  // namespace
