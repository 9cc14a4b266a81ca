// The interaction state machine: pan, zoom rectangle, keys and ticks, driven through
// HandleInteraction on a loaded star with the recording GL and the platform double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draw/journal.h"
#include "draw/primitives.h"
#include "interaction/interaction_events.h"
#include "plot/plot_mapping.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

// The whole plot state and the gesture points, byte for byte: a refused or ignored input must
// leave every one of them as it was.
struct Snapshot {
    // Raw bytes rather than named fields, so a field added to PlotState is covered by the
    // comparison without any change here.
    unsigned char state[sizeof(PlotState)];
    unsigned char points[sizeof(Gesture)];
    // Counts of calls to the platform double. They catch an input that leaves the state alone but
    // still asks for a repaint or touches the timer.
    int repaints, timerStops, timerStarts;
};

// memcpy takes padding along with the fields, which the later memcmp relies on: a member-wise copy
// could leave padding different and report a change where there was none.
Snapshot Take() {
    Snapshot s;
    std::memcpy(s.state, &plotState, sizeof s.state);
    std::memcpy(s.points, &CurrentGesture(), sizeof s.points);
    s.repaints = platformRecord.repaintRequests;
    s.timerStops = platformRecord.timerStops;
    // Each timer start adds an entry to the record, so its size shows a restart even when the
    // period is the same as before.
    s.timerStarts = static_cast<int>(platformRecord.timerStarts.size());
    return s;
}

// Takes a second snapshot and compares it part by part. The checks are non-fatal, so one failing
// call reports every part that differs.
void ExpectUnchanged(const Snapshot& before, const std::string& what) {
    Snapshot now = Take();
    EXPECT_EQ(std::memcmp(before.state, now.state, sizeof now.state), 0) << what << " changed the plot state";
    EXPECT_EQ(std::memcmp(before.points, now.points, sizeof now.points), 0) << what << " moved a gesture point";
    EXPECT_EQ(now.repaints, before.repaints) << what;
    EXPECT_EQ(now.timerStops, before.timerStops) << what;
    EXPECT_EQ(now.timerStarts, before.timerStarts) << what;
}

// Times 0, 1, 2, 3: the whole range is [-0.3, 3.3].
const std::vector<Observation> FourObservationsForSweep = {{0.0, 10.0}, {1.0, 11.0}, {2.0, 13.0}, {3.0, 17.0}};

// Drives the state machine directly in PlotUnits, past the pixel mapping and the Shift handling of
// the window messages. A test that needs Shift therefore sets plotState.shiftSelect itself, and
// coordinates go in as the scene has them.
class InteractionTest : public StarTest {
protected:
    // A hundred days of observations, four a day.
    void OpenLongStar() { LoadAndOpen(EvenSeries(100.0, 0.25, 400)); }

    // The state stays in the member after the call, so the moves, keys and ticks that follow are
    // sent with the same button state, as in a real drag.
    void Button(int32_t state, float x, float y) {
        button = state;
        HandleInteraction(plotState, EventButton, button, x, y);
    }
    void Move(float x, float y) { HandleInteraction(plotState, EventMove, button, x, y); }
    // A key event has no character argument: the handler reads plotState.typedChar, so it must be
    // stored before the call.
    void Type(char c) {
        plotState.typedChar = c;
        HandleInteraction(plotState, EventKey, button, 0.0f, 0.0f);
    }
    void TypeTimes(char c, int times) {
        for (int i = 0; i < times; ++i) Type(c);
    }
    // An upper-case key, typed where it was the last one typed too: nothing may change at all.
    void ExpectKeyChangesNothing(char key, const std::string& what) {
        // Stored before the snapshot because Type() writes the same field; otherwise the snapshot
        // would differ by that byte for a refused key too. The key must be upper case, since the
        // handler writes a lower-case letter back in upper case.
        plotState.typedChar = key;
        Snapshot before = Take();
        Type(key);
        ExpectUnchanged(before, what);
    }
    void Tick() { HandleInteraction(plotState, EventTimer, button, 0.0f, 0.0f); }

    // Where the composition draws a data point: mirrored vertically within the window.
    double ShownX(double time) { return DataToScene(0, time); }
    // Magnitudes go through the mirror and times do not, so a test that goes from a pointer
    // position back to a magnitude has to undo it first, as the zoom test does with top - y.
    double ShownY(double magnitude) {
        return MirrorWithin(plotState.unitWindow, DataToScene(1, magnitude));
    }

    // Handed to each HandleInteraction call and expected to read 0 after the release of a right
    // drag, so the handler updates it as well as reading it.
    int32_t button = 0;
};

// --- right-button pan --------------------------------------------------------------------------

TEST_F(InteractionTest, RightDragMovesTheCurveByTheDraggedDistance) {
    OpenLongStar();
    // An observation from the middle of the 400, which gives a reference point well away from the
    // ends of the range.
    const double t = Times()[200], m = Magnitudes()[200];
    const double x0 = ShownX(t), y0 = ShownY(m);
    const UnitRect range = plotState.dataRange;

    Button(ButtonRightDown, 1000.0f, 1500.0f);
    Move(1100.0f, 1450.0f);
    // The projection shifts by the anchor minus the pointer: 1000 - 1300 = -300 for the left edge
    // and 1500 - 1400 = 100 for the bottom. Moving the viewed area left is what makes the curve go
    // right.
    Move(1300.0f, 1400.0f);
    // During the drag only the projection follows the pointer; the scene is not rebuilt.
    EXPECT_DOUBLE_EQ(plotState.projection.left, -300.0);
    EXPECT_DOUBLE_EQ(plotState.projection.bottom, 100.0);
    EXPECT_DOUBLE_EQ(glrec::Current().ortho[0], -300.0);
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, range.left);
    EXPECT_EQ(plotState.panIdle, 0);

    // The release turns the shift of the projection into a new data range and rebuilds, so the
    // projection returns to 0 while the curve stays where it was dragged.
    Button(ButtonRightUp, 1300.0f, 1400.0f);
    EXPECT_EQ(button, 0);
    EXPECT_EQ(plotState.panIdle, 1);
    EXPECT_EQ(plotState.rangeMode, 1);
    EXPECT_DOUBLE_EQ(plotState.projection.left, 0.0);
    // The observation is now drawn 300 units right and 100 units down of where it was.
    EXPECT_NEAR(ShownX(t) - x0, 300.0, 1.5);
    EXPECT_NEAR(ShownY(m) - y0, -100.0, 1.5);
    // Each edge may land up to one plot unit away, so a width, which depends on two edges, is
    // allowed two.
    EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, range.right - range.left, 2 * DataPerPlotUnit(0));
}

// A release commits even when nothing was dragged: the range mode becomes 1 and a repaint is
// requested, though the range may differ from the old one by no more than a plot unit at each
// edge.
TEST_F(InteractionTest, RightClickWithoutMoveRecommitsTheSameRange) {
    OpenLongStar();
    const UnitRect range = plotState.dataRange;
    const int repaints = platformRecord.repaintRequests;
    Button(ButtonRightDown, 2000.0f, 2000.0f);
    // With the pointer still on the anchor the shift is zero, so the projection is that of the
    // unit window at rest.
    EXPECT_DOUBLE_EQ(plotState.projection.left, 0.0);
    EXPECT_DOUBLE_EQ(plotState.projection.top, plotState.unitWindow.top);
    Button(ButtonRightUp, 2000.0f, 2000.0f);
    EXPECT_EQ(plotState.rangeMode, 1);
    EXPECT_GT(platformRecord.repaintRequests, repaints);
    EXPECT_NEAR(plotState.dataRange.left, range.left, DataPerPlotUnit(0));
    EXPECT_NEAR(plotState.dataRange.right, range.right, DataPerPlotUnit(0));
    EXPECT_NEAR(plotState.dataRange.bottom, range.bottom, DataPerPlotUnit(1));
    EXPECT_NEAR(plotState.dataRange.top, range.top, DataPerPlotUnit(1));
}

TEST_F(InteractionTest, RightPressDiscardsAPendingCorner) {
    OpenLongStar();
    Button(ButtonLeftUp, 500.0f, 500.0f);
    ASSERT_EQ(plotState.cornerPending, 1);
    PaintWindow();  // the cross is drawn and journalled
    // The cross sits in the journal as one entry after those of the scene, which is why the two
    // lengths differ by exactly one.
    ASSERT_EQ(Journal().journalLength, Journal().sceneJournalLength + 1);

    Button(ButtonRightDown, 800.0f, 800.0f);
    EXPECT_EQ(plotState.cornerPending, 0);
    // Checked before the next paint: the press itself takes the entry of the cross out of the
    // journal. The paint after it then shows that the cross is not added again.
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength);
    PaintWindow();
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength) << "the cross is still drawn";
}

TEST_F(InteractionTest, PointerMovesMatterOnlyDuringARightDrag) {
    OpenLongStar();
    Snapshot before = Take();
    Move(100.0f, 100.0f);
    ExpectUnchanged(before, "a move without a drag");
    Button(ButtonLeftDown, 100.0f, 100.0f);
    // A left press is not a change here: the button state is kept in the fixture, outside the
    // snapshot, and the corner is recorded only on the release.
    Snapshot afterPress = Take();
    ExpectUnchanged(before, "a left press");
    Move(200.0f, 200.0f);
    ExpectUnchanged(afterPress, "a move with the left button held");
}

// --- two-click zoom ------------------------------------------------------------------------------

TEST_F(InteractionTest, TwoLeftClicksZoomToTheirRectangleInAnyCornerOrder) {
    OpenLongStar();
    const float a[2] = {800.0f, 3000.0f}, b[2] = {2400.0f, 1200.0f};
    const double top = plotState.unitWindow.top;
    // What the user sees under the two clicks: times, and magnitudes read through the mirror.
    const double timeLow = SceneToData(0, a[0]), timeHigh = SceneToData(0, b[0]);
    // The clicks are mirrored back before the conversion, which swaps their order: the larger
    // pointer y gives the smaller magnitude. With a top of 4095, 3000 becomes 1095 and 1200
    // becomes 2895.
    const double magLow = SceneToData(1, top - a[1]), magHigh = SceneToData(1, top - b[1]);
    // Both diagonals of one rectangle, each in both directions. All four must give the times of x
    // 800 to 2400 and the magnitudes of y 3000 to 1200, so the handler has to sort each axis on
    // its own.
    const float corners[4][2][2] = {
        {{a[0], a[1]}, {b[0], b[1]}},
        {{b[0], b[1]}, {a[0], a[1]}},
        {{a[0], b[1]}, {b[0], a[1]}},
        {{b[0], a[1]}, {a[0], b[1]}},
    };
    for (const auto& order : corners) {
        SCOPED_TRACE(testing::Message() << "first corner " << order[0][0] << "," << order[0][1]);
        // The previous round left the view zoomed in. The expected values were computed for the
        // whole range, so without this resize the same clicks would mean other times and
        // magnitudes; the assertion below confirms that the scale is back.
        HandleSize(false, 788, 546);  // back to the whole series
        ASSERT_DOUBLE_EQ(SceneToData(0, a[0]), timeLow);
        Button(ButtonLeftDown, order[0][0], order[0][1]);
        Button(ButtonLeftUp, order[0][0], order[0][1]);
        // The first release stores a corner and the second consumes it. The flag has to end at 0,
        // or the next round's first click would be taken as a second corner.
        EXPECT_EQ(plotState.cornerPending, 1);
        Button(ButtonLeftDown, order[1][0], order[1][1]);
        Button(ButtonLeftUp, order[1][0], order[1][1]);
        EXPECT_EQ(plotState.cornerPending, 0);
        EXPECT_EQ(plotState.rangeMode, 1);
        EXPECT_NEAR(plotState.dataRange.left, timeLow, 1e-9);
        EXPECT_NEAR(plotState.dataRange.right, timeHigh, 1e-9);
        EXPECT_NEAR(plotState.dataRange.bottom, magLow, 1e-9);
        EXPECT_NEAR(plotState.dataRange.top, magHigh, 1e-9);
    }
}

TEST_F(InteractionTest, FirstClickShowsTheCrossWhereItWasMade) {
    OpenLongStar();
    const int repaints = platformRecord.repaintRequests;
    Button(ButtonLeftUp, 1500.0f, 2500.0f);
    EXPECT_EQ(platformRecord.repaintRequests, repaints + 1);
    // The click only requests a repaint; the cross reaches the recorder when the window is
    // painted, as the last primitive.
    PaintWindow();
    ASSERT_FALSE(glrec::Immediate().primitives.empty());
    const glrec::Primitive& cross = glrec::Immediate().primitives.back();
    ASSERT_EQ(cross.vertices.size(), 4u);
    // The third vertex is the lower end of the vertical arm: the x of the click and 40 units below
    // it, 2500 - 40 = 2460. Unlike the data, the cross is not mirrored.
    EXPECT_NEAR(cross.vertices[2][0], 1500.0, 0.01);
    EXPECT_NEAR(cross.vertices[2][1], 2500.0 - 40.0, 0.01);
}

TEST_F(InteractionTest, TwoClicksAtOnePointGiveAnEmptyRectangleThatIsWidened) {
    OpenLongStar();
    Button(ButtonLeftUp, 1700.0f, 1900.0f);
    Button(ButtonLeftUp, 1700.0f, 1900.0f);
    // Exact equality is right here, because both corners come from the same coordinates through
    // the same conversion. The targets keep the empty rectangle, while the data range is widened,
    // so that the axis scale has a width and a height above zero to divide by.
    EXPECT_EQ(plotState.targetTimeMin, plotState.targetTimeMax);
    EXPECT_EQ(plotState.targetMagMin, plotState.targetMagMax);
    EXPECT_GT(plotState.dataRange.right, plotState.dataRange.left);
    EXPECT_TRUE(std::isfinite(plotState.axisScale[0]) && std::isfinite(plotState.axisScale[1]));
    EXPECT_EQ(plotState.cornerPending, 0);
}

// --- keys ----------------------------------------------------------------------------------------

TEST_F(InteractionTest, LowerCaseKeysActAsUpperCase) {
    OpenLongStar();
    // K comes last because it starts a sweep, during which R and Z have limits of their own. The
    // half-width it chooses is kept, so its upper-case and lower-case runs open the same window.
    for (char key : std::string("RZCBHK")) {
        SCOPED_TRACE(std::string("key ") + key);
        std::vector<PlotState> outcomes;
        // In ASCII a lower-case letter lies 32 above its upper-case one, so 'R' (82) is also tried
        // as 'r' (114).
        for (char typed : {key, static_cast<char>(key + 32)}) {
            HandleSize(false, 788, 546);  // the whole series again
            // The resize restores the range only; the values that K, C, B and H change are put
            // back by hand, so that both spellings start alike.
            plotState.animationState = AnimOff;
            plotState.curveColour = 4;
            plotState.joinGap[0] = 0.04;
            Type(typed);
            outcomes.push_back(plotState);
        }
        EXPECT_EQ(outcomes[1].typedChar, key) << "stored back in upper case";
        EXPECT_EQ(outcomes[0].dataRange.left, outcomes[1].dataRange.left);
        EXPECT_EQ(outcomes[0].dataRange.top, outcomes[1].dataRange.top);
        EXPECT_EQ(outcomes[0].joinGap[0], outcomes[1].joinGap[0]);
        EXPECT_EQ(outcomes[0].curveColour, outcomes[1].curveColour);
        EXPECT_EQ(outcomes[0].rangeMode, outcomes[1].rangeMode);
        EXPECT_EQ(outcomes[0].animationState, outcomes[1].animationState);
        // And the key did act: each of them rebuilds in a mode other than the resize's 2.
        EXPECT_NE(outcomes[1].rangeMode, 2);
    }
}

TEST_F(InteractionTest, BChangesTheJoinGapThatShiftSelects) {
    OpenLongStar();
    Type('b');
    EXPECT_DOUBLE_EQ(plotState.joinGap[0], 0.08);
    EXPECT_DOUBLE_EQ(plotState.joinGap[1], 3.0);
    plotState.shiftSelect = 1;
    Type('b');
    EXPECT_DOUBLE_EQ(plotState.joinGap[0], 0.08);
    EXPECT_DOUBLE_EQ(plotState.joinGap[1], 6.0);
}

TEST_F(InteractionTest, JoinGapKeysStopAtTheirLimitsButStillRecompose) {
    OpenLongStar();
    // The end values are powers of two away from the starting gaps: 0.04 * 2^8 = 10.24, 0.04 /
    // 2^12 = 0.000009765625, 3 * 2^5 = 96 and 3 / 2^15 = 0.000091552734375.
    struct {
        int select;
        char key;
        int changes;
        double end;
    } cases[] = {
        {0, 'B', 8, 10.24},
        {0, 'H', 12, 0.000009765625},
        {1, 'B', 5, 96.0},
        {1, 'H', 15, 0.000091552734375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " on joinGap[" << c.select << "]");
        plotState.joinGap[0] = 0.04;
        plotState.joinGap[1] = 3.0;
        plotState.shiftSelect = static_cast<char>(c.select);
        int changes = 0;
        // Twenty presses go past the longest run of changes, 15, so each case also covers presses
        // at the limit.
        for (int press = 0; press < 20; ++press) {
            const double gap = plotState.joinGap[c.select];
            // Cleared before each press, so that the 3 seen afterwards comes from this press and
            // not from the one before. A press at the limit must still recompose and repaint.
            plotState.rangeMode = 0;
            const int repaints = platformRecord.repaintRequests;
            Type(c.key);
            if (plotState.joinGap[c.select] != gap) ++changes;
            EXPECT_EQ(plotState.rangeMode, 3);
            EXPECT_EQ(platformRecord.repaintRequests, repaints + 1);
        }
        EXPECT_EQ(changes, c.changes);
        EXPECT_DOUBLE_EQ(plotState.joinGap[c.select], c.end);
        EXPECT_DOUBLE_EQ(plotState.joinGap[1 - c.select], c.select == 0 ? 3.0 : 0.04);
    }
}

// The colour starts at 4 and the first press gives 5. The 32nd gives 36, and the 33rd wraps to 5,
// so the starting colour does not come round again.
TEST_F(InteractionTest, CStepsThroughThirtyTwoColoursAndNeverBackToFour) {
    OpenLongStar();
    std::vector<int32_t> seen;
    for (int i = 0; i < 33; ++i) {
        Type('c');
        seen.push_back(plotState.curveColour);
        EXPECT_EQ(plotState.rangeMode, 3);
    }
    for (int i = 0; i < 32; ++i) EXPECT_EQ(seen[i], 5 + i);
    EXPECT_EQ(seen[32], 5);
}

TEST_F(InteractionTest, PlusAndMinusAreHeldWithinFiveSteps) {
    OpenLongStar();
    // Each step doubles or halves the animation step: 0.002 * 2^5 = 0.064 and 0.002 / 2^5 =
    // 0.0000625. Level and step move together, so a sixth press must leave both as they are.
    struct {
        char key;
        int32_t level;
        double step;
    } cases[] = {{'+', 5, 0.064}, {'-', -5, 0.0000625}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        plotState.stepLevel = 0;
        plotState.animationStep = 0.002;
        TypeTimes(c.key, 5);
        EXPECT_EQ(plotState.stepLevel, c.level);
        EXPECT_DOUBLE_EQ(plotState.animationStep, c.step);
        ExpectKeyChangesNothing(c.key, "a sixth press");
    }
    // Without an animation the new step is only stored.
    EXPECT_TRUE(platformRecord.timerStarts.empty());
}

TEST_F(InteractionTest, PlusDuringTheSweepRestartsTheTimer) {
    OpenLongStar();
    Type('K');
    ASSERT_EQ(platformRecord.timerStarts, std::vector<int>{8});
    // Read after K, so that only the stop made by the plus key is counted.
    const int stops = platformRecord.timerStops;
    Type('+');
    // The timer is stopped and started again with the same period of 8. A faster sweep comes from
    // a larger step per tick, 0.002 to 0.004, not from quicker ticks.
    EXPECT_EQ(platformRecord.timerStarts, (std::vector<int>{8, 8}));
    EXPECT_EQ(platformRecord.timerStops, stops + 1);
    EXPECT_DOUBLE_EQ(plotState.animationStep, 0.004);
}

TEST_F(InteractionTest, KOpensATwoDayWindowAndRWidensItForTheNextK) {
    OpenLongStar();
    // K centres its window on the range shown at that moment, so the centre has to be read before
    // the key.
    const double centre = (plotState.dataRange.left + plotState.dataRange.right) * 0.5;
    Type('k');
    EXPECT_EQ(plotState.animationState, AnimRunning);
    EXPECT_DOUBLE_EQ(plotState.animationHalfWidth, 1.0);
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, centre - 1.0);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, centre + 1.0);
    EXPECT_EQ(plotState.rangeMode, 0);

    Type('r');  // two days is narrow enough beside a hundred
    // During a sweep R also scales the half-width, 1.0 * 1.25 = 1.25. K picks 1.0 only while no
    // half-width has been chosen, so the next K keeps the wider window.
    EXPECT_DOUBLE_EQ(plotState.animationHalfWidth, 1.25);
    EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, 2.5, 2 * DataPerPlotUnit(0));

    // Read again because the range that R commits can be off by up to a plot unit at each edge,
    // which may move the centre a little.
    const double newCentre = (plotState.dataRange.left + plotState.dataRange.right) * 0.5;
    Type('k');
    EXPECT_DOUBLE_EQ(plotState.animationHalfWidth, 1.25);
    EXPECT_DOUBLE_EQ(plotState.dataRange.left, newCentre - 1.25);
    EXPECT_DOUBLE_EQ(plotState.dataRange.right, newCentre + 1.25);
}

TEST_F(InteractionTest, ZoomKeysScaleTheRangeAboutItsCentre) {
    OpenLongStar();
    struct {
        char key;
        double factor;
    } cases[] = {{'R', 1.25}, {'Z', 0.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        // Each factor is measured from the whole series; without the resize Z would start from the
        // range that R left.
        HandleSize(false, 788, 546);
        const UnitRect r = plotState.dataRange;
        Type(c.key);
        EXPECT_EQ(plotState.rangeMode, 1);
        const UnitRect z = plotState.dataRange;
        EXPECT_NEAR(z.right - z.left, c.factor * (r.right - r.left), 2 * DataPerPlotUnit(0));
        EXPECT_NEAR(z.top - z.bottom, c.factor * (r.top - r.bottom), 2 * DataPerPlotUnit(1));
        // The sum of two opposite edges is twice the centre, so an unchanged sum means that the
        // zoom did not shift the view.
        EXPECT_NEAR(z.left + z.right, r.left + r.right, 2 * DataPerPlotUnit(0));
        EXPECT_NEAR(z.bottom + z.top, r.bottom + r.top, 2 * DataPerPlotUnit(1));
        // Outside an animation the half-width is not touched.
        EXPECT_DOUBLE_EQ(plotState.animationHalfWidth, -1.0);
    }
}

TEST_F(InteractionTest, ZoomKeyDiscardsAPendingCorner) {
    OpenLongStar();
    Button(ButtonLeftUp, 500.0f, 500.0f);
    ASSERT_EQ(plotState.cornerPending, 1);
    Type('Z');
    // The corner is held in scene units, which stand for another time and magnitude once the range
    // has changed, so it cannot be combined with a later click.
    EXPECT_EQ(plotState.cornerPending, 0);
}

TEST_F(InteractionTest, ZIsRefusedDuringASweepNarrowerThan2Point6Days) {
    OpenLongStar();
    Type('K');
    ASSERT_EQ(plotState.animationState, AnimRunning);
    // The first K opens a window two days wide, below the limit of 2.6. The refusal is complete:
    // no new range, no repaint and no timer call.
    ExpectKeyChangesNothing('Z', "Z on a narrow sweep");
}

TEST_F(InteractionTest, RIsRefusedDuringASweepWiderThanAQuarterOfTheSeries) {
    // A two-day window is wider than 0.24 of a series that spans under five days.
    LoadAndOpen(EvenSeries(0.0, 0.25, 20));
    Type('K');
    ASSERT_EQ(plotState.animationState, AnimRunning);
    // Twenty observations at 0.25 span 4.75 days, and 0.24 of that is 1.14, well under the two
    // days of the window.
    ExpectKeyChangesNothing('R', "R on a wide sweep");
}

TEST_F(InteractionTest, ZIsNeverRefusedOutsideAnAnimation) {
    LoadAndOpen(EvenSeries(0.0, 0.25, 8));  // under two days of data
    const double width = plotState.dataRange.right - plotState.dataRange.left;
    // Makes sure that the view is narrow enough for Z to be refused if a sweep were running, so
    // the test shows that the limit depends on the sweep and not on the width alone.
    ASSERT_LT(width, 2.6);
    Type('Z');
    EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, 0.8 * width, 2 * DataPerPlotUnit(0));
}

TEST_F(InteractionTest, SStopsTheSweepAndCommitsTheView) {
    OpenLongStar();
    struct {
        const char* when;
        bool animate;
    } cases[] = {{"while sweeping", true}, {"when idle", false}};
    // The order matters: the first S ends the sweep, which leaves the second case idle.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        if (c.animate) Type('K');
        const UnitRect range = plotState.dataRange;
        const int stops = platformRecord.timerStops;
        const int repaints = platformRecord.repaintRequests;
        Type('s');
        EXPECT_EQ(plotState.animationState, AnimOff);
        EXPECT_EQ(plotState.timerPeriod, -1);
        // The stop is sent to the platform in the idle case too, and the view is committed and
        // repainted just the same.
        EXPECT_EQ(platformRecord.timerStops, stops + 1);
        EXPECT_EQ(platformRecord.runningPeriod, -1);
        EXPECT_EQ(plotState.rangeMode, 1);
        EXPECT_EQ(platformRecord.repaintRequests, repaints + 1);
        EXPECT_NEAR(plotState.dataRange.left, range.left, DataPerPlotUnit(0));
        EXPECT_NEAR(plotState.dataRange.right, range.right, DataPerPlotUnit(0));
    }
}

TEST_F(InteractionTest, OtherKeysDoNothing) {
    OpenLongStar();
    // '=' shares a key with '+' on many keyboards, but it is a character of its own and does not
    // change the step.
    for (char key : std::string("AXY0 =\t")) ExpectKeyChangesNothing(key, std::string("key ") + key);
}

// --- mouse while animating -----------------------------------------------------------------------

TEST_F(InteractionTest, MouseIsIgnoredWhileAnimating) {
    OpenLongStar();
    Button(ButtonRightDown, 1000.0f, 1000.0f);  // a drag in progress when the sweep starts
    Type('K');
    ASSERT_EQ(plotState.animationState, AnimRunning);
    Snapshot before = Take();
    // Each state is followed by a move, so a move also arrives with the right button down. The
    // drag begun before the sweep must neither go on nor be committed by the release.
    for (int32_t state : {ButtonLeftUp, ButtonLeftDown, ButtonRightDown, ButtonRightUp}) {
        Button(state, 2000.0f, 1500.0f);
        Move(2500.0f, 1000.0f);
    }
    ExpectUnchanged(before, "mouse input during the sweep");
}

// --- timer ticks ---------------------------------------------------------------------------------

TEST_F(InteractionTest, TicksSweepPauseRewindAndResume) {
    LoadAndOpen(FourObservationsForSweep);
    Type('K');  // the whole range is [-0.3, 3.3]: the window is [0.5, 2.5]
    ASSERT_DOUBLE_EQ(plotState.targetTimeMin, 0.5);
    // Quarter steps are exact in binary, so the window positions can be compared without a
    // tolerance building up over the ticks.
    plotState.animationStep = 0.25;
    struct {
        double start;
        int32_t animation;
    } expected[] = {
        {0.75, AnimRunning},  {1.0, AnimRunning},  {1.25, AnimEndPause},
        {0.0, AnimRunning},   // rewound to the first observation, width kept
        {0.25, AnimRunning},
    };
    for (const auto& e : expected) {
        Tick();
        EXPECT_DOUBLE_EQ(plotState.targetTimeMin, e.start);
        EXPECT_DOUBLE_EQ(plotState.targetTimeMax, e.start + 2.0);
        EXPECT_EQ(plotState.animationState, e.animation) << "window at " << e.start;
    }
    // One start for the sweep, one with the longer period for the pause and one more when the
    // rewind returns to the sweep. Ordinary ticks do not restart the timer.
    EXPECT_EQ(platformRecord.timerStarts, (std::vector<int>{8, 2048, 8}));
}

TEST_F(InteractionTest, WindowWiderThanTheSeriesStaysInThePause) {
    LoadAndOpen(FourObservationsForSweep);
    // K keeps a half-width that is already set, which makes the window ten days wide over a series
    // of three. Centred on 1.5 it reaches 6.5, past the last observation at once, so the sweep
    // opens in the pause.
    plotState.animationHalfWidth = 5.0;
    Type('K');
    EXPECT_EQ(plotState.animationState, AnimEndPause);
    for (int i = 0; i < 4; ++i) {
        // Each tick rewinds to [0, 10], whose end is again past 3, so the pause goes on. The timer
        // already has the pause period and is not started again.
        Tick();
        EXPECT_EQ(plotState.animationState, AnimEndPause);
        EXPECT_DOUBLE_EQ(plotState.targetTimeMin, 0.0);
        EXPECT_DOUBLE_EQ(plotState.targetTimeMax, 10.0);
    }
    EXPECT_EQ(platformRecord.timerStarts, std::vector<int>{2048});
}

TEST_F(InteractionTest, SweepThatLeavesTheDataStopsItsTimer) {
    LoadAndOpen({{0.0, 10.0}, {1.0, 11.0}, {2.0, 12.0}, {30.0, 13.0}, {31.0, 14.0}});
    // Set by hand because K takes its centre from this range. The whole series is centred on 15.5,
    // in the gap between 2 and 30, where the sweep would find no observations from the start.
    plotState.dataRange = UnitRect{3.0, 5.0, 10.0, 14.0};
    Type('K');  // [3, 5], widened to [1, 7]: observations 1 and 2 are near
    ASSERT_EQ(plotState.animationState, AnimRunning);
    plotState.animationStep = 1.0;
    Tick();  // [4, 6], widened to [2, 8]: only observation 2 at its very edge
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_EQ(plotState.timerPeriod, -1);
    EXPECT_EQ(platformRecord.runningPeriod, -1);
}

// A timer message that no sweep started (any program can post one) finds the half-width still
// unchosen: its widened window runs backwards and holds no observation, so the sweep stays off.
TEST_F(InteractionTest, TickBeforeAnySweepLeavesTheViewWhole) {
    OpenLongStar();
    ASSERT_LT(plotState.animationHalfWidth, 0.0);
    Button(ButtonLeftUp, 1000.0f, 1000.0f);
    // Equal corners leave the two target times equal, so the tick starts from a window without any
    // width.
    Button(ButtonLeftUp, 1000.0f, 1000.0f);  // an empty zoom rectangle
    Tick();
    EXPECT_EQ(plotState.animationState, AnimOff);
    EXPECT_EQ(plotState.timerPeriod, -1);
    EXPECT_EQ(platformRecord.runningPeriod, -1);
    ExpectPlotStateInvariants("a tick before any sweep");
}

// --- an empty first series ----------------------------------------------------------------------

class EmptySeriesTest : public InteractionTest {
protected:
    // Both files must be written before OpenProgram(). The first has a header and no rows, which
    // gives a first series of 0 points beside a second one of 30. A failed assertion here makes
    // the test body be skipped.
    void SetUp() override {
        InteractionTest::SetUp();
        WriteFile(1, {"JD,Magnitude"});
        WriteSeries(2, EvenSeries(10.0, 0.5, 30));
        OpenProgram();
        ASSERT_EQ(plotState.pointCount, 0);
        ASSERT_EQ(plotState.seriesCount, 2);
    }
};

TEST_F(EmptySeriesTest, KAndTicksDoNothing) {
    // The 30 observations of the second series do not count: with nothing in the first, K starts
    // no sweep, and a tick makes no platform call either.
    ExpectKeyChangesNothing('K', "K");
    Snapshot before = Take();
    Tick();
    ExpectUnchanged(before, "a tick");
    EXPECT_TRUE(platformRecord.timerStarts.empty());
}

TEST_F(EmptySeriesTest, ViewKeysAndGesturesStayInsideThePool) {
    // The invariants are checked after each key, not once at the end, so a failure names the key
    // that broke them.
    for (char key : std::string("RZRZBHCS+-")) {
        Type(key);
        ExpectPlotStateInvariants(std::string(1, key).c_str());
    }
    Button(ButtonRightDown, 100.0f, 100.0f);
    Move(300.0f, 200.0f);
    Button(ButtonRightUp, 300.0f, 200.0f);
    // Two releases at different points make a real zoom rectangle, so the commit of a pan and that
    // of a zoom both run with no observation in the first series.
    Button(ButtonLeftUp, 100.0f, 100.0f);
    Button(ButtonLeftUp, 900.0f, 900.0f);
    ExpectPlotStateInvariants("gestures");
    EXPECT_EQ(plotState.visibleCount, 0);
}

}  // namespace
