// The view commands and the animation step, on stars loaded by the real loader and drawn through
// the recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/journal.h"
#include "draw/primitives.h"
#include "interaction/view_commands.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

// Times 0, 1, 2, 3 with magnitudes that make every mean distinct.
const std::vector<Observation> FourObservations = {{0.0, 10.0}, {1.0, 11.0}, {2.0, 13.0}, {3.0, 17.0}};

// Fixture for single animation steps. A test sets the sweep's inputs by hand and calls
// AnimationStep once, so each expected value follows from one window and not from the timing of
// real ticks.
class AnimationStepTest : public StarTest {
protected:
    // Writes only the target time window, its half width and the state. The magnitude targets are
    // left alone because AnimationStep has to compute them. Period, visible range and drawn range
    // carry over from the step before, and several tests depend on that.
    void Place(double windowStart, double windowEnd, double halfWidth, int32_t animation = AnimRunning) {
        plotState.targetTimeMin = windowStart;
        plotState.targetTimeMax = windowEnd;
        plotState.animationHalfWidth = halfWidth;
        plotState.animationState = animation;
    }
};

// One step's input and expected result. The mean is the expected middle of the magnitude range.
struct WindowCase {
    double start, end, halfWidth;
    int32_t visibleFirst, visibleCount;
    double mean;
};

// The mean runs from the observation at or before the window's start to the one at or before its
// end. For 0.5 to 1.5 these are observations 0 and 1, so (10 + 11) / 2 = 10.5; for 1.2 to 1.8 both
// ends fall on observation 1, which gives 11. The visible range comes from a wider window, with
// twice the half width added on each side: 1.2 to 1.8 with 0.5 becomes 0.2 to 2.8 and takes in
// observations 0 to 2.
TEST_F(AnimationStepTest, DrawsTheWidenedWindowAndCentresTheMagnitudesOnTheWindowMean) {
    LoadAndOpen(FourObservations);
    const WindowCase cases[] = {
        // The window [1.5, 2.5] holds observations 1 and 2 (a0 = 1, a1 = 2).
        {1.5, 2.5, 0.5, 0, 4, 12.0},
        {1.5, 2.5, 0.25, 1, 2, 12.0},  // widened to [1, 3]: the last time gives the last interval
        // Exactly one time inside: it counts together with the one at or before the start.
        {1.2, 1.8, 0.5, 0, 3, 11.0},
        {0.5, 1.5, 0.5, 0, 3, 10.5},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.start << ".." << c.end << " w " << c.halfWidth);
        Place(c.start, c.end, c.halfWidth);
        AnimationStep(plotState);
        EXPECT_EQ(plotState.visibleFirst, c.visibleFirst);
        EXPECT_EQ(plotState.visibleCount, c.visibleCount);
        // The magnitude range reaches one unit to each side of the mean, whatever the half width:
        // a mean of 12 gives 11 to 13.
        EXPECT_DOUBLE_EQ(plotState.targetMagMin, c.mean - 1.0);
        EXPECT_DOUBLE_EQ(plotState.targetMagMax, c.mean + 1.0);
        EXPECT_EQ(plotState.rangeMode, 0);
        // The rebuild adopted the target window and reset the projection.
        EXPECT_DOUBLE_EQ(plotState.dataRange.left, c.start);
        EXPECT_DOUBLE_EQ(plotState.dataRange.right, c.end);
        EXPECT_DOUBLE_EQ(plotState.dataRange.bottom, c.mean - 1.0);
        EXPECT_DOUBLE_EQ(plotState.projection.right, plotState.unitWindow.right);
        EXPECT_EQ(plotState.animationState, AnimRunning);
    }
    // Every step ran at the normal period: the timer was started once, never restarted.
    EXPECT_EQ(platformRecord.timerStarts, std::vector<int>{8});
    EXPECT_EQ(plotState.timerPeriod, 8);
}

// Four steps on one plot state, in sweep order: running, past the end, rewound, running again. The
// order matters because each step compares its period with the one left by the step before.
TEST_F(AnimationStepTest, PausesAtTheEndAndResumesAfterOneSlowTick) {
    LoadAndOpen(FourObservations);
    Place(1.5, 2.5, 0.25);
    AnimationStep(plotState);
    EXPECT_EQ(platformRecord.runningPeriod, 8);

    // The start is only 0.1 past the last time, 3.0, so the widened window, 2.6 to 4.1, still
    // holds that observation. This is why the step pauses here and does not switch the animation
    // off.
    Place(3.1, 3.6, 0.25);  // the window's end has passed the last observation
    AnimationStep(plotState);
    EXPECT_EQ(plotState.animationState, AnimEndPause);
    EXPECT_EQ(plotState.timerPeriod, 2048);

    // The step that leaves the pause sets the state back to running but keeps the slow period. The
    // 8 ms period returns one step later.
    Place(0.0, 1.0, 0.25, AnimEndPause);  // the rewind of the next tick
    AnimationStep(plotState);
    EXPECT_EQ(plotState.animationState, AnimRunning);
    EXPECT_EQ(plotState.timerPeriod, 2048);

    Place(0.002, 1.002, 0.25);
    AnimationStep(plotState);
    EXPECT_EQ(plotState.animationState, AnimRunning);
    EXPECT_EQ(plotState.timerPeriod, 8);

    // Restarted only where the period changed.
    EXPECT_EQ(platformRecord.timerStarts, (std::vector<int>{8, 2048, 8}));
    EXPECT_EQ(platformRecord.runningPeriod, 8);
}

TEST_F(AnimationStepTest, PausePeriodIsCappedAt4096Milliseconds) {
    LoadAndOpen(FourObservations);
    // Pairs of timerShift and expected pause period. One more shift doubles the period, 2048 to
    // 4096; a shift of 5 would give 8192 and is held at 4096.
    const int expected[][2] = {{3, 2048}, {4, 4096}, {5, 4096}, {8, 4096}};
    for (const auto& c : expected) {
        plotState.timerShift = c[0];
        // Place also puts the state back to running, so each pass enters the pause afresh.
        Place(3.1, 3.6, 0.25);
        AnimationStep(plotState);
        EXPECT_EQ(plotState.timerPeriod, c[1]) << "timerShift " << c[0];
        EXPECT_EQ(platformRecord.runningPeriod, c[1]) << "timerShift " << c[0];
    }
}

// Even widened by 1.0 on each side, these windows hold no observation: 5 to 6 becomes 4 to 7,
// between the times 1 and 10. Lying between the first and last times is therefore not enough to
// keep the sweep going.
TEST_F(AnimationStepTest, NoObservationNearTheWindowStopsTheAnimationWithoutARedraw) {
    LoadAndOpen({{0.0, 10.0}, {1.0, 11.0}, {10.0, 13.0}, {11.0, 17.0}});
    struct {
        const char* where;
        double start, end;
    } cases[] = {
        {"wholly before the first observation", -10.0, -9.0},
        {"wholly beyond the last observation", 20.0, 21.0},
        {"inside the gap between observations", 5.0, 6.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        Place(1.5, 2.5, 0.5);
        AnimationStep(plotState);  // a running sweep at 8 ms
        // Without a running timer here, the later check for -1 would pass even if the step stopped
        // nothing.
        ASSERT_EQ(platformRecord.runningPeriod, 8);
        // A full copy, taken after the good step, to show that the stopping step leaves the drawn
        // view as it was although the target window has moved.
        const PlotState before = plotState;
        const int repaints = platformRecord.repaintRequests;

        Place(c.start, c.end, 0.5);
        AnimationStep(plotState);
        EXPECT_EQ(plotState.animationState, AnimOff);
        EXPECT_EQ(plotState.timerPeriod, -1);
        EXPECT_EQ(platformRecord.runningPeriod, -1);
        EXPECT_EQ(platformRecord.repaintRequests, repaints);
        EXPECT_EQ(plotState.visibleFirst, before.visibleFirst);
        EXPECT_EQ(plotState.visibleCount, before.visibleCount);
        EXPECT_EQ(plotState.rangeMode, before.rangeMode);
        EXPECT_EQ(plotState.dataRange.left, before.dataRange.left);
    }
}

// The step goes by the first series: the four observations of the second do not keep the animation
// alive, and the timer is not started at all.
TEST_F(AnimationStepTest, SeriesWithoutObservationsEndsTheAnimation) {
    WriteFile(1, {"JD,Magnitude"});  // no accepted line: an empty first series
    WriteSeries(2, FourObservations);
    OpenProgram();
    ASSERT_EQ(plotState.pointCount, 0);
    Place(1.5, 2.5, 1.0);
    AnimationStep(plotState);
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_EQ(plotState.timerPeriod, -1);
    EXPECT_TRUE(platformRecord.timerStarts.empty());
    EXPECT_EQ(plotState.visibleCount, 0);
}

// The window 4 to 6 holds the observation, yet the step stops: one time forms no interval to sweep
// across.
TEST_F(AnimationStepTest, SingleObservationCannotBeSwept) {
    LoadAndOpen({{5.0, 10.0}});
    Place(4.0, 6.0, 1.0);
    AnimationStep(plotState);
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_TRUE(platformRecord.timerStarts.empty());
}

class ViewCommandTest : public StarTest {};

TEST_F(ViewCommandTest, CommitRightAfterARebuildGivesBackItsRange) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 400));
    const UnitRect shown = plotState.dataRange;
    CommitView(plotState);
    EXPECT_EQ(plotState.rangeMode, 1);
    // The range goes to scene units and back, so it is compared within the data width of one plot
    // unit, not exactly.
    EXPECT_NEAR(plotState.targetTimeMin, shown.left, DataPerPlotUnit(0));
    EXPECT_NEAR(plotState.targetTimeMax, shown.right, DataPerPlotUnit(0));
    EXPECT_NEAR(plotState.targetMagMin, shown.bottom, DataPerPlotUnit(1));
    EXPECT_NEAR(plotState.targetMagMax, shown.top, DataPerPlotUnit(1));
    // The rebuild adopted it and found the visible observations: all of them.
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, plotState.targetTimeMin);
    EXPECT_EQ(plotState.visibleFirst, 0);
    EXPECT_EQ(plotState.visibleCount, 400);
}

TEST_F(ViewCommandTest, CommitConvertsTheProjectionThroughTheInverseMapping) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 400));
    const UnitRect p{1500.0, 2000.0, 500.0, 3000.0};
    // Computed before CommitView, because the rebuild replaces the data range that SceneToData
    // maps through.
    const double expected[4] = {SceneToData(0, p.left), SceneToData(0, p.right), SceneToData(1, p.bottom),
                                SceneToData(1, p.top)};
    plotState.projection = p;
    const int repaints = platformRecord.repaintRequests;
    CommitView(plotState);
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, expected[0]);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, expected[1]);
    EXPECT_DOUBLE_EQ(plotState.dataRange.bottom, expected[2]);
    EXPECT_DOUBLE_EQ(plotState.dataRange.top, expected[3]);
    // The projection is back to the window and applied, and a repaint follows.
    EXPECT_DOUBLE_EQ(plotState.projection.left, 0.0);
    EXPECT_DOUBLE_EQ(glrec::Current().ortho[1], plotState.unitWindow.right);
    EXPECT_EQ(platformRecord.repaintRequests, repaints + 1);
    // Observations from the target window widened by its width on each side are drawn.
    EXPECT_LE(Times()[plotState.visibleFirst], 2 * expected[0] - expected[1]);
    // The bound is the window's end plus its width: for a window 110 to 120 it is 130, and the
    // matching bound at the start is 100. The drawn run has to reach past it, so the series must
    // extend that far for this check to hold.
    EXPECT_GT(Times()[plotState.visibleFirst + plotState.visibleCount - 1], 2 * expected[1] - expected[0]);
}

TEST_F(ViewCommandTest, ShowProjectionAppliesTheProjectionAndAsksForAPaint) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    plotState.projection = UnitRect{-100.0, 3995.0, 50.0, 4145.0};
    const int repaints = platformRecord.repaintRequests;
    ShowProjection(plotState);
    const glrec::State& gl = glrec::Current();
    // UnitRect lists left, right, bottom, top, the same order as the ortho arguments, so the four
    // values must arrive unchanged.
    EXPECT_EQ(gl.ortho, (std::array<double, 6>{-100.0, 3995.0, 50.0, 4145.0, -1.0, 1.0}));
    EXPECT_EQ(gl.viewport, (std::array<GLint, 4>{0, 0, 788, 546}));
    EXPECT_EQ(platformRecord.repaintRequests, repaints + 1);
}

TEST_F(ViewCommandTest, CornerMarkIsDrawnWhereTheUserClicked) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    MarkCorner(plotState, 1234.5, 2345.25);
    EXPECT_EQ(plotState.cornerPending, 1);
    // The mark is given in scene units but kept in data units, so it is mapped back before
    // comparing.
    EXPECT_NEAR(DataToScene(0, plotState.cornerMarkX), 1234.5, 1e-6);
    EXPECT_NEAR(DataToScene(1, plotState.cornerMarkY), 2345.25, 1e-6);

    PaintWindow();
    ASSERT_FALSE(glrec::Immediate().primitives.empty());
    // The cross is drawn after the scene, so it is the last primitive: two line segments, the
    // first starting 40 units left of the click at the same height.
    const glrec::Primitive& cross = glrec::Immediate().primitives.back();
    EXPECT_EQ(cross.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(cross.vertices.size(), 4u);
    EXPECT_NEAR(cross.vertices[0][0], 1234.5 - 40, 0.01);
    EXPECT_NEAR(cross.vertices[0][1], 2345.25, 0.01);
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength + 1);
}

TEST_F(ViewCommandTest, ClearCornerDropsTheCrossFromTheJournal) {
    LoadAndOpen(EvenSeries(100.0, 0.25, 40));
    MarkCorner(plotState, 100.0, 100.0);
    // The cross enters the journal only when the window is painted; without this paint ClearCorner
    // would have nothing to remove.
    PaintWindow();
    ASSERT_EQ(Journal().journalLength, Journal().sceneJournalLength + 1);
    ClearCorner(plotState);
    EXPECT_EQ(plotState.cornerPending, 0);
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength);
}

TEST_F(ViewCommandTest, ClearCornerNeverMakesTheJournalLengthNegative) {
    // The next code would otherwise be stored before the journal's first element.
    plotState.cornerPending = 1;
    // An empty journal with a corner still pending: the mark was set but no cross was recorded, so
    // taking one entry off would give -1.
    RestoreJournalForTests(JournalState{});
    ClearCorner(plotState);
    EXPECT_EQ(plotState.cornerPending, 0);
    EXPECT_EQ(Journal().journalLength, 0);
}

}  // namespace
