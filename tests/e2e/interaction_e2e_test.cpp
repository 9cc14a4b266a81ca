// The real program driven with keys and the mouse as a person drives it. The test sends the same
// input to its own copy of the program state (the start-up and the interaction code run inside
// the test against the recording GL), so it knows where every observation must be drawn after it.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "expected_plot.h"
#include "harness.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "window/backend.h"

namespace {

using e2e::ExpectedPlot;
using e2e::PixelPoint;
using e2e::ProgramRun;

const char CommandLine[] = "Filter=V alfOri";

std::vector<e2e::FixtureFile> AlphaOrionis() {
    return {{"alfOri_1", e2e::DataFolder() + "/alfOri_1"}, {"alfOri_2", e2e::DataFolder() + "/alfOri_2"}};
}

int CountColour(const Picture& image, const Rgb& colour, int firstRow, int endRow) {
    int count = 0;
    for (int y = firstRow; y < endRow; ++y)
        for (int x = 0; x < image.width; ++x)
            if (Near(image.At(x, y), colour)) ++count;
    return count;
}

Rgb PaletteColour(int index) { return FromFloats(Palette[index]); }

// Series k's colour as the composition derives it from curveColour.
Rgb SeriesColour(int k) {
    int colour = plotState.curveColour;
    for (int i = 0; i < k; ++i) colour = NextSeriesColour(colour);
    return PaletteColour(colour);
}

// Where the program draws observation `index` for the test's own program state: the scene
// mapping, the mirror of the magnitudes, and PlotUnits to pixels.
struct PlotPixel {
    double x, y;
};
PlotPixel Shown(int32_t index) {
    const double t = PoolDouble(plotState.timeBase)[index];
    const double m = PoolDouble(plotState.magnitudeBase)[index];
    const double x = DataToPlotUnits(plotState, 0, t);
    const double mirrored = MirrorWithin(plotState.unitWindow, DataToPlotUnits(plotState, 1, m));
    return PlotPixel{x * plotState.viewport.width / plotState.unitWindow.right,
                     plotState.viewport.height - mirrored * plotState.viewport.height / plotState.unitWindow.top};
}

PixelPoint ToPixel(const PlotPixel& p) {
    return PixelPoint{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))};
}

// The first series' observations that the view shows, well inside the window.
std::vector<int32_t> ShownFirstSeries() {
    std::vector<int32_t> shown;
    for (int32_t i = plotState.visibleFirst; i < plotState.visibleFirst + plotState.visibleCount; ++i) {
        PlotPixel p = Shown(i);
        if (p.x >= 6 && p.y >= 6 && p.x < plotState.viewport.width - 6 && p.y < plotState.viewport.height - 6)
            shown.push_back(i);
    }
    return shown;
}

// Share of the first series' shown observations at which the image has the series colour.
double ShareDrawnWhereExpected(const Picture& image) {
    std::vector<int32_t> shown = ShownFirstSeries();
    if (shown.empty()) return 0.0;
    int hits = 0;
    for (int32_t i : shown)
        if (ColourAround(image, ToPixel(Shown(i)), SeriesColour(1), 2)) ++hits;
    return static_cast<double>(hits) / static_cast<double>(shown.size());
}

class InteractiveStar : public ::testing::Test {
protected:
    void Open(const std::string& name) {
        run_ = std::make_unique<ProgramRun>("interaction-" + name, AlphaOrionis(), CommandLine);
        ASSERT_TRUE(run_->WaitForWindow());
        first_ = run_->WaitForPaint("first-paint");
        auto [width, height] = run_->ClientSize();
        e2e::LoadStar(run_->folder(), CommandLine);
        plot_ = e2e::LayOut(width, height);
        RestoreButtonStateForTests(0);
        ASSERT_GE(ShownFirstSeries().size(), 5u) << "the fixture should show the first series";
        ASSERT_GE(ShareDrawnWhereExpected(first_), 0.9) << "the test's own layout differs from the program's";
        run_->Focus();
    }

    // The key typed into the program and into the test's own state.
    void Type(char key) {
        run_->Type(std::string(1, key));
        HandleTypedChar(static_cast<unsigned char>(key));
    }
    void Click(unsigned button, int x, int y) {
        run_->MovePointer(x, y);
        run_->PressButton(button);
        run_->ReleaseButton(button);
        const bool right = button == 3;
        HandleButton(right ? ButtonRightDown : ButtonLeftDown, x, y);
        HandleButton(right ? ButtonRightUp : ButtonLeftUp, x, y);
    }

    // A right press at (x0, y0) and four moves to (x0 + dx, y0 + dy), the button still held.
    void PressRightAndMove(int x0, int y0, int dx, int dy) {
        run_->MovePointer(x0, y0);
        run_->PressButton(3);
        HandleButton(ButtonRightDown, x0, y0);
        for (int step = 1; step <= 4; ++step) {
            run_->MovePointer(x0 + dx * step / 4, y0 + dy * step / 4);
            HandlePointerMove(x0 + dx * step / 4, y0 + dy * step / 4);
        }
    }

    std::unique_ptr<ProgramRun> run_;
    Picture first_;
    ExpectedPlot plot_;
};

TEST_F(InteractiveStar, KSweepsWithYellowLabelsAndSStopsIt) {
    ASSERT_NO_FATAL_FAILURE(Open("sweep"));
    const Rgb yellow = PaletteColour(10), white = PaletteColour(2);
    const int labelRows = plot_.height / 6;
    ASSERT_EQ(CountColour(first_, yellow, 0, labelRows), 0);
    ASSERT_GT(CountColour(first_, white, 0, labelRows), 0);

    run_->Type("k");
    Picture sweeping = run_->Screenshot();
    for (int i = 0; i < 100 && CountColour(sweeping, yellow, 0, labelRows) == 0; ++i) {
        usleep(100000);
        sweeping = run_->Screenshot();
    }
    run_->Save(sweeping, "sweeping");
    EXPECT_GT(CountColour(sweeping, yellow, 0, labelRows), 0) << "the labels did not turn yellow";
    EXPECT_EQ(CountColour(sweeping, white, 0, labelRows), 0) << "white labels while sweeping";
    Picture later = run_->WaitForChange(sweeping, "sweeping-later");
    EXPECT_FALSE(later == sweeping) << "the view did not move";

    run_->Type("s");
    Picture stopped = run_->WaitForChange(later, "stopped");
    for (int i = 0; i < 100 && CountColour(stopped, yellow, 0, labelRows) > 0; ++i) {
        usleep(100000);
        stopped = run_->Screenshot();
    }
    EXPECT_EQ(CountColour(stopped, yellow, 0, labelRows), 0) << "yellow labels after S";
    EXPECT_GT(CountColour(stopped, white, 0, labelRows), 0) << "no white labels after S";
    usleep(300000);
    EXPECT_TRUE(run_->Screenshot() == stopped) << "the view still moves after S";
}

TEST_F(InteractiveStar, CGivesTheFirstSeriesTheNextColour) {
    ASSERT_NO_FATAL_FAILURE(Open("colour"));
    const Rgb before = SeriesColour(1);
    Type('c');
    const Rgb after = SeriesColour(1);
    ASSERT_FALSE(after == before);
    EXPECT_LT(ShareDrawnWhereExpected(first_), 0.5) << "the first series was already drawn in the next colour";
    Picture recoloured = run_->WaitForChange(first_, "recoloured");
    EXPECT_GE(ShareDrawnWhereExpected(recoloured), 0.9) << "the first series is not drawn in " << Describe(after);
}

TEST_F(InteractiveStar, RightDragMovesTheCurveByTheDraggedDistance) {
    ASSERT_NO_FATAL_FAILURE(Open("drag"));
    const int x0 = plot_.width / 2, y0 = plot_.height / 2, dx = 60, dy = 40;
    const int32_t probe = ShownFirstSeries()[0];
    const PlotPixel start = Shown(probe);

    PressRightAndMove(x0, y0, dx, dy);
    run_->ReleaseButton(3);
    HandleButton(ButtonRightUp, x0 + dx, y0 + dy);

    const PlotPixel moved = Shown(probe);
    EXPECT_NEAR(moved.x - start.x, dx, 1.5);
    EXPECT_NEAR(moved.y - start.y, dy, 1.5);
    // The program may show the moves one by one: the picture where the curve has come to rest.
    Picture dragged =
        run_->WaitForPictureWhere([](const Picture& p) { return ShareDrawnWhereExpected(p) >= 0.9; }, "dragged");
    EXPECT_GE(ShareDrawnWhereExpected(dragged), 0.9) << "the curve is not where the drag put it";
}

// Input that arrives together is taken in the order it was sent: the pointer's moves behind a
// right press pan after it, however many of them wait in the queue when the program looks.
TEST_F(InteractiveStar, MovesQueuedBehindARightPressPanAfterIt) {
    if (e2e::ProgramUnderTest().underWine) GTEST_SKIP() << "the X event queue is the Linux program's own";
    ASSERT_NO_FATAL_FAILURE(Open("queued-drag"));
    const int x0 = plot_.width / 2, y0 = plot_.height / 2, dx = 60, dy = 40;

    run_->Suspend();
    PressRightAndMove(x0, y0, dx, dy);
    run_->Resume();

    Picture dragging = run_->WaitForChange(first_, "queued-drag-in-progress");
    EXPECT_FALSE(dragging == first_) << "the moves were taken before the press, so nothing was dragged";
    // The drag in progress shows the whole scene moved by the dragged distance.
    const int32_t probe = ShownFirstSeries()[0];
    const PixelPoint at = ToPixel(Shown(probe));
    EXPECT_TRUE(ColourAround(dragging, PixelPoint{at.x + dx, at.y + dy}, SeriesColour(1), 3))
        << "no observation where the drag put it";
    run_->ReleaseButton(3);
    HandleButton(ButtonRightUp, x0 + dx, y0 + dy);
}

TEST_F(InteractiveStar, TwoLeftClicksZoomToTheirRectangle) {
    ASSERT_NO_FATAL_FAILURE(Open("zoom"));
    const int x1 = plot_.width / 4, y1 = plot_.height / 4, x2 = plot_.width * 3 / 4, y2 = plot_.height * 3 / 4;
    Click(1, x1, y1);
    Picture marked = run_->WaitForChange(first_, "corner");
    // The cross: its four arms, about 7 pixels long, in palette entry 6.
    const Rgb green = PaletteColour(6);
    for (PixelPoint arm : {PixelPoint{x1 - 4, y1}, PixelPoint{x1 + 4, y1}, PixelPoint{x1, y1 - 4}, PixelPoint{x1, y1 + 4}})
        EXPECT_TRUE(ColourAround(marked, arm, green, 1)) << "no cross arm at " << arm.x << "," << arm.y;

    Click(1, x2, y2);
    EXPECT_EQ(plotState.cornerPending, 0);
    Picture zoomed = run_->WaitForChange(marked, "zoomed");
    EXPECT_GE(ShareDrawnWhereExpected(zoomed), 0.9) << "the zoomed view is not the clicked rectangle";
    EXPECT_FALSE(ColourAround(zoomed, PixelPoint{x1 - 4, y1}, green, 0) &&
                 ColourAround(zoomed, PixelPoint{x1, y1 - 4}, green, 0))
        << "the cross is still shown";
}

TEST_F(InteractiveStar, RAndZZoomOutAndInAboutTheCentre) {
    ASSERT_NO_FATAL_FAILURE(Open("zoom-keys"));
    Picture previous = first_;
    int shot = 0;
    for (char key : std::string("rzz")) {
        SCOPED_TRACE(std::string("key ") + key);
        const double centre = (plotState.dataRange.left + plotState.dataRange.right) * 0.5;
        const double width = plotState.dataRange.right - plotState.dataRange.left;
        Type(key);
        EXPECT_NEAR((plotState.dataRange.left + plotState.dataRange.right) * 0.5, centre, 1e-3 * width);
        EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, (key == 'r' ? 1.25 : 0.8) * width, 1e-3 * width);
        Picture shown = run_->WaitForChange(previous, "key-" + std::to_string(++shot) + key);
        EXPECT_GE(ShareDrawnWhereExpected(shown), 0.9);
        previous = shown;
    }
}

// B doubles the join gap of the first series, Shift+B that of the others: the pixels that change
// are those of the series whose runs join.
TEST_F(InteractiveStar, BWithAndWithoutShiftJoinsTheRunsOfADifferentSeries) {
    ASSERT_NO_FATAL_FAILURE(Open("join"));
    struct {
        const char* name;
        bool shift;
        int series;
    } cases[] = {{"second", true, 2}, {"first", false, 1}};
    Picture previous = first_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Press until some run of the series joins in the test's own state.
        const int selected = c.series == 1 ? 0 : 1;
        const int32_t first = plotState.seriesStart[c.series], end = plotState.seriesStart[c.series + 1];
        const double* times = PoolDouble(plotState.timeBase);
        int presses = 0;
        bool joins = false;
        while (!joins && presses < 12) {
            const double gap = plotState.joinGap[selected];
            ++presses;
            for (int32_t j = first + 1; j < end; ++j) {
                const double step = std::fabs(times[j] - times[j - 1]);
                if (step >= gap && step < 2 * gap) joins = true;
            }
            if (c.shift) HandleKeyDown(KeyShift);
            HandleTypedChar('b');
            if (c.shift) HandleKeyUp(KeyShift);
        }
        ASSERT_TRUE(joins) << "no run of series " << c.series << " can join";
        if (c.shift) run_->PressKey(XK_Shift_L);
        for (int i = 0; i < presses; ++i) run_->Type("b");
        if (c.shift) run_->ReleaseKey(XK_Shift_L);

        Picture joined = run_->WaitForChange(previous, std::string("joined-") + c.name);
        // New segments appear in the series colour, and the diamonds of the runs that joined go.
        int changed = 0, ofSeries = 0;
        const Rgb colour = SeriesColour(c.series);
        for (int y = 0; y < joined.height; ++y)
            for (int x = 0; x < joined.width; ++x)
                if (!(joined.At(x, y) == previous.At(x, y))) {
                    ++changed;
                    if (Near(joined.At(x, y), colour) || Near(previous.At(x, y), colour)) ++ofSeries;
                }
        EXPECT_GT(changed, 0);
        EXPECT_GE(ofSeries, changed * 9 / 10) << ofSeries << " of " << changed << " changed pixels are of series "
                                               << c.series;
        previous = joined;
    }
}

TEST_F(InteractiveStar, F1EndsTheProgramAtOnceWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(Open("f1"));
    run_->Type("k");  // from a running sweep
    usleep(300000);
    run_->PressKey(XK_F1);
    run_->ReleaseKey(XK_F1);
    EXPECT_EQ(run_->WaitForExit(10.0), 0);
}

}  // namespace
