// The interval search, the padded data range and the four ways a rebuild settles its range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <cstdio>

#include "plot/scene_rebuild.h"
#include "scene_support.h"
#include "startup/command_line.h"
#include "window/status_title.h"
#include "window/view.h"

namespace {

using plottest::CountMode;
using plottest::Observation;
using plottest::ReadScene;
using plottest::SceneParts;
using plottest::SceneTest;
using plottest::Series;

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

struct FloorCase {
    std::vector<double> values;
    double key;
    int32_t index;
};

TEST(FindFloorIndex, FindsTheIntervalOfTheKey) {
    const FloorCase cases[] = {
        {{1, 2, 3}, 0.5, -1}, {{1, 2, 3}, 1, 0},   {{1, 2, 3}, 1.5, 0}, {{1, 2, 3}, 2, 1},
        {{1, 2, 3}, 2.5, 1},  {{1, 2, 3}, 3, 1},   {{1, 2, 3}, 3.5, 2}, {{1, 2, 3}, NotANumber, -1},
        {{5}, 4, -1},         {{5}, 5, 0},         {{5}, 6, 0},         {{1, 1, 1, 2}, 1, 2},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 6.99, 6}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.01, 0},
    };
    for (const FloorCase& c : cases) {
        EXPECT_EQ(FindFloorIndex(c.values.data(), c.key, static_cast<int32_t>(c.values.size())), c.index)
            << "key " << c.key << " over " << c.values.size() << " values";
    }
}

// An array of no values has no element at or before any key; nothing is read.
TEST(FindFloorIndex, EmptyArrayHasNoFloor) { EXPECT_EQ(FindFloorIndex(nullptr, 1.0, 0), -1); }

// An axis without a span (one observation, or every observation at one date or one magnitude) is
// centred in a day either side in time and half a magnitude either side in magnitude.
TEST(ComputeDataRange, PadsTenPercentInTimeAndFiveInMagnitudeAndCentresAValueWithoutSpan) {
    struct Case {
        const char* what;
        std::vector<double> times, magnitudes;
        UnitRect expected;
    } const cases[] = {
        {"spans on both axes", {20.0, 10.0, 15.0}, {12.5, 13.0, 12.0}, {9.0, 21.0, 11.95, 13.05}},
        {"one observation", {20.0}, {12.5}, {19.0, 21.0, 12.0, 13.0}},
        {"every observation at one date", {20.0, 20.0, 20.0}, {12.5, 13.0, 12.0}, {19.0, 21.0, 11.95, 13.05}},
        {"every observation at one magnitude", {20.0, 10.0}, {12.5, 12.5}, {9.0, 21.0, 12.0, 13.0}},
    };
    for (const Case& c : cases) {
        const UnitRect range =
            ComputeDataRange(c.times.data(), c.magnitudes.data(), static_cast<int32_t>(c.times.size()));
        EXPECT_DOUBLE_EQ(range.left, c.expected.left) << c.what;
        EXPECT_DOUBLE_EQ(range.right, c.expected.right) << c.what;
        EXPECT_DOUBLE_EQ(range.bottom, c.expected.bottom) << c.what;
        EXPECT_DOUBLE_EQ(range.top, c.expected.top) << c.what;
    }
    // Only the first n observations count.
    const double times[] = {20.0, 10.0};
    const double magnitudes[] = {12.5, 13.0};
    EXPECT_DOUBLE_EQ(ComputeDataRange(times, magnitudes, 1).left, 19.0);
}

// Ten observations at days 100 to 109, one a day, and a second series that is always drawn whole.
class RebuildTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Series first;
        for (int i = 0; i < 10; ++i) first.push_back({100.0 + i, 10.0 + 0.1 * i});
        plottest::PlaceSeries(state, {first, {{103.0, 11.0}, {110.0, 11.5}}});
    }

    bool Rebuild(int32_t mode, double timeMin, double timeMax) {
        state.rangeMode = mode;
        state.targetTimeMin = timeMin;
        state.targetTimeMax = timeMax;
        state.targetMagMin = 9.0;
        state.targetMagMax = 12.0;
        return RebuildScene(state);
    }
    // As the view refreshes the scene: rebuilt, and a scene not held whole said in the title.
    void Refresh() {
        state.rangeMode = 2;
        RefreshScene(state);
    }

    // Observations of the first series drawn: each is a diamond or a segment, in its own colour.
    int DrawnOfFirstSeries() {
        SceneParts parts = ReadScene(state.unitWindow);
        int count = 0;
        for (const glrec::Primitive& p : parts.others) {
            count += p.colour == plottest::PaletteColour(5) ? 1 : 0;
        }
        return count;
    }
};

struct VisibleCase {
    const char* name;
    double timeMin, timeMax;
    int32_t first, count;
};

TEST_F(RebuildTest, TargetWindowSearchesTheVisibleRange) {
    const VisibleCase cases[] = {
        {"entirely before the first observation", 80.0, 85.0, 0, 1},
        {"entirely after the last observation", 120.0, 130.0, 9, 1},
        {"covering all the data", 50.0, 150.0, 0, 10},
        // Widened to 103 .. 106: from the observation at 103 to the first one after 106.
        {"in the middle", 104.0, 105.0, 3, 5},
    };
    for (const VisibleCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.visibleFirst = 0;
        state.visibleCount = state.pointCount;
        Rebuild(1, c.timeMin, c.timeMax);
        EXPECT_EQ(state.visibleFirst, c.first);
        EXPECT_EQ(state.visibleCount, c.count);
        EXPECT_EQ(DrawnOfFirstSeries(), c.count);
        EXPECT_EQ(state.dataRange.left, c.timeMin);
        EXPECT_EQ(state.dataRange.right, c.timeMax);
        EXPECT_EQ(state.dataRange.bottom, 9.0);
        EXPECT_EQ(state.dataRange.top, 12.0);
    }
}

TEST_F(RebuildTest, WholeSeriesModeStartsFromElementZero) {
    Rebuild(1, 104.0, 105.0);
    ASSERT_GT(state.visibleFirst, 0);
    state.visibleCount = state.pointCount;  // as the size change sets it
    Rebuild(2, 0.0, 0.0);
    EXPECT_EQ(state.visibleFirst, 0);
    EXPECT_EQ(DrawnOfFirstSeries(), 10);
    EXPECT_DOUBLE_EQ(state.dataRange.left, 99.1);
    EXPECT_DOUBLE_EQ(state.dataRange.right, 109.9);
    EXPECT_DOUBLE_EQ(state.dataRange.bottom, 10.0 - 0.045);
    EXPECT_DOUBLE_EQ(state.dataRange.top, 10.9 + 0.045);
}

TEST_F(RebuildTest, AnimationModeTakesTheTargetAndKeepsTheVisibleRange) {
    state.visibleFirst = 2;
    state.visibleCount = 4;
    state.projection = UnitRect{100, 200, 300, 400};
    Rebuild(0, 101.0, 103.0);
    EXPECT_EQ(state.visibleFirst, 2);
    EXPECT_EQ(state.visibleCount, 4);
    EXPECT_EQ(DrawnOfFirstSeries(), 4);
    EXPECT_EQ(state.dataRange.left, 101.0);
    EXPECT_EQ(state.dataRange.right, 103.0);
    EXPECT_EQ(state.projection.right, 4095.0);
    EXPECT_EQ(state.unitWindowWidth, 4095.0);
    EXPECT_EQ(state.unitWindowHeight, 4095.0);
}

TEST_F(RebuildTest, KeepModeLeavesRangeProjectionAndVisibleRange) {
    Rebuild(1, 104.0, 105.0);
    const UnitRect range = state.dataRange;
    state.projection = UnitRect{-500.0, 3595.0, 200.0, 4295.0};  // a pan
    Rebuild(3, 0.0, 1.0);
    EXPECT_EQ(state.projection.left, -500.0);
    EXPECT_EQ(state.projection.top, 4295.0);
    EXPECT_EQ(state.dataRange.left, range.left);
    EXPECT_EQ(state.dataRange.right, range.right);
    EXPECT_EQ(state.visibleFirst, 3);
    EXPECT_EQ(state.visibleCount, 5);
    EXPECT_TRUE(glrec::ListExists(SceneList));
}

TEST_F(RebuildTest, PendingCornerIsJournalledAfterTheList) {
    state.visibleCount = state.pointCount;
    Rebuild(2, 0.0, 0.0);
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength);
    state.cornerPending = 1;
    state.cornerMarkX = 104.5;
    state.cornerMarkY = 10.5;
    Rebuild(2, 0.0, 0.0);
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength + 1);
    const glrec::ListRecord& outside = glrec::Immediate();
    ASSERT_FALSE(outside.primitives.empty());
    EXPECT_EQ(outside.primitives.back().mode, static_cast<GLenum>(GL_LINES));
    EXPECT_EQ(CountMode(glrec::List(SceneList).primitives, GL_LINES), 0);
}

// A list that GL could not hold (GL_OUT_OF_MEMORY at its end) replays only part of the scene: the
// rebuild says so, the title says so from that refresh on, and the usual title returns with the
// first scene held whole.
TEST_F(RebuildTest, ASceneGlCannotHoldIsSaidInTheTitleUntilOneIsHeldWhole) {
    std::snprintf(titleText, sizeof titleText, "%s", "Star 1");
    RestoreUsualTitle();
    ResetPlatformRecord();
    state.visibleCount = state.pointCount;
    EXPECT_TRUE(Rebuild(2, 0.0, 0.0));
    Refresh();
    EXPECT_EQ(platformRecord.titlesShown, 0);

    glrec::RunListsOutOfMemory(true);
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        EXPECT_FALSE(Rebuild(2, 0.0, 0.0));
        Refresh();
        EXPECT_EQ(platformRecord.lastTitle, "Too many observations to draw: the picture shows part of them");
    }

    glrec::RunListsOutOfMemory(false);
    EXPECT_TRUE(Rebuild(2, 0.0, 0.0));
    Refresh();
    EXPECT_EQ(platformRecord.lastTitle, "Star 1");
    const int shown = platformRecord.titlesShown;
    Rebuild(2, 0.0, 0.0);
    EXPECT_EQ(platformRecord.titlesShown, shown) << "a whole scene after a whole scene leaves the title alone";
}

// Without observations in the first series the rebuild shows the grid and the labels, in every
// range mode, and reads nothing from columns that hold no first series.
class EmptyFirstSeriesTest : public SceneTest {
protected:
    void RebuildInEveryMode() {
        for (int32_t mode : {2, 1, 0, 3}) {
            SCOPED_TRACE(::testing::Message() << "range mode " << mode);
            state.rangeMode = mode;
            state.targetTimeMin = 41500.0;
            state.targetTimeMax = 41510.0;
            state.targetMagMin = 9.0;
            state.targetMagMax = 12.0;
            RebuildScene(state);
            SceneParts parts = ReadScene(state.unitWindow);
            EXPECT_FALSE(parts.magnitudeLines.empty());
            EXPECT_FALSE(parts.upright.empty());
            EXPECT_EQ(CountMode(parts.others, GL_POLYGON), 0);
            // Only the centre mark besides the grid; no series number.
            EXPECT_EQ(parts.others.size(), 1u);
            EXPECT_EQ(parts.upright.size(), parts.magnitudeLines.size());
            EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength);
        }
    }
};

TEST_F(EmptyFirstSeriesTest, NoFirstFileAtAll) {
    ASSERT_EQ(PoolCapacity(VertexScratch), 0);
    RebuildInEveryMode();
    EXPECT_EQ(PoolCapacity(VertexScratch), 0);
    EXPECT_EQ(PoolCapacity(ObservationColumns), 0);
}

TEST_F(EmptyFirstSeriesTest, FirstFileWithoutAnObservationOfTheBand) {
    plottest::PlaceSeries(state, {{}, {{41505.0, 10.0}, {41506.0, 11.0}}});
    ASSERT_EQ(state.pointCount, 0);
    RebuildInEveryMode();
}

}  // namespace
