// What the composition puts into the scene list, read back from the recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "plot/axis_steps.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "plot/view_options.h"
#include "scene_support.h"
#include "window/backend.h"
#include "window/window_core.h"

namespace {

using plottest::CivilDate;
using plottest::CountMode;
using plottest::PaletteColour;
using plottest::ReadScene;
using plottest::SceneParts;
using plottest::Series;

// Upright text of size 4 starts two cells of 14 by 16 units left of and below its anchor.
constexpr float UprightCellX = 2 * 14.0f;
constexpr float UprightCellY = 2 * 16.0f;

class CompositionTest : public plottest::SceneTest {
protected:
    // A hand-made layout: whole days 400 units apart on the time axis, magnitudes 0.5 apart.
    void SetLayout() { plottest::SetHandMadeLayout(state); }

    // A layout computed from a data range, as the rebuild makes it.
    void LayOut(double t0, double t1, double m0, double m1) {
        state.dataRange = UnitRect{t0, t1, m0, m1};
        LayoutTicks(state);
    }

    SceneParts Compose() {
        const double* times = state.pointCount > 0 ? PoolDouble(state.timeBase) : nullptr;
        const double* magnitudes = state.pointCount > 0 ? PoolDouble(state.magnitudeBase) : nullptr;
        Vertex scratch[3] = {};
        OpenSceneList();
        ComposePlot(state, times, magnitudes, scratch);
        CloseSceneList();
        return ReadScene(state.unitWindow);
    }

    // Where the composition puts an observation: the mapping, then the mirror in the window.
    std::array<float, 2> Mapped(double time, double magnitude) const {
        return {static_cast<float>(DataToPlotUnits(state, 0, time)),
                static_cast<float>(MirrorWithin(state.unitWindow, DataToPlotUnits(state, 1, magnitude)))};
    }

    double TimeOfLine(const glrec::Primitive& line) const {
        double x = line.vertices[0][0];
        return state.axisOrigin[0] + (x - state.axisOffset[0]) / state.tickSpacing[0] * state.tickStep[0];
    }
};

TEST_F(CompositionTest, MagnitudeGridCoversThreeWindowsWithTheOriginLineGrey) {
    SetLayout();
    SceneParts scene = Compose();
    ASSERT_EQ(scene.magnitudeLines.size(), 24u);
    for (int j = 0; j < 24; ++j) {
        SCOPED_TRACE(j);
        const glrec::Primitive& line = scene.magnitudeLines[j];
        double y = 300.0 + (j - 8) * 500.0;
        EXPECT_FLOAT_EQ(line.vertices[0][1], static_cast<float>(4095.0 - y));
        EXPECT_FLOAT_EQ(line.vertices[0][0], -4095.0f);
        EXPECT_FLOAT_EQ(line.vertices[1][0], 8190.0f);
        EXPECT_EQ(line.colour, PaletteColour(j == 8 ? 35 : 4));
        EXPECT_FALSE(line.stippleEnabled);
        EXPECT_EQ(line.lineWidth, 1.0f);
    }
    EXPECT_FLOAT_EQ(scene.magnitudeLines.front().vertices[0][1], 4095.0f + 3700.0f);
    EXPECT_FLOAT_EQ(scene.magnitudeLines.back().vertices[0][1], 4095.0f - 7800.0f);
}

TEST_F(CompositionTest, MagnitudeLabelsStandAtTheirLinesUprightWithTheirValues) {
    SetLayout();
    SceneParts scene = Compose();
    ASSERT_EQ(scene.upright.size(), 24u);
    for (int j = 0; j < 24; ++j) {
        SCOPED_TRACE(j);
        const glrec::TextCall& label = scene.upright[j];
        char value[32];
        std::snprintf(value, sizeof value, "%.1f", 10.0 + (j - 8) * 0.5);
        std::string expected = std::string(value) + "    ";
        EXPECT_EQ(label.bytes, expected.substr(0, 4));
        EXPECT_EQ(label.colour, PaletteColour(2));
        EXPECT_FLOAT_EQ(label.translate[0] + UprightCellX, 80.0f);
        EXPECT_FLOAT_EQ(label.translate[1] + UprightCellY, scene.magnitudeLines[j].vertices[0][1]);
    }
}

TEST_F(CompositionTest, TimeGridAndDatesAtWholeDaysOnly) {
    SetLayout();
    state.tickStep[0] = 0.5;
    state.tickSpacing[0] = 200.0;
    state.axisOffset[0] = 1000;
    SceneParts scene = Compose();
    ASSERT_FALSE(scene.timeLines.empty());
    ASSERT_EQ(scene.dates.size(), scene.timeLines.size());
    // Of the 61 grid values 200 units apart, half a day each, the 30 whole days, 400 units apart.
    EXPECT_EQ(scene.timeLines.size(), 30u);
    float labelOffset = scene.dates[0].translate[0] - scene.timeLines[0].vertices[0][0];
    for (std::size_t i = 0; i < scene.timeLines.size(); ++i) {
        SCOPED_TRACE(i);
        double day = TimeOfLine(scene.timeLines[i]);
        EXPECT_NEAR(day, std::round(day), 1e-9);
        EXPECT_EQ(scene.timeLines[i].colour, PaletteColour(4));
        EXPECT_EQ(scene.dates[i].bytes, CivilDate(std::lround(day)));
        EXPECT_NEAR(scene.dates[i].translate[0] - scene.timeLines[i].vertices[0][0], labelOffset, 0.01);
        EXPECT_EQ(scene.dates[i].colour, PaletteColour(2));
    }
    EXPECT_NEAR(TimeOfLine(scene.timeLines[1]) - TimeOfLine(scene.timeLines[0]), 1.0, 1e-9);
}

// With Julian Dates on the axis (Labels=jd, key J) the same whole-day lines carry the Julian Date
// of their 0 h UT, each written as long as it is, where the date stands; early and late days alike.
TEST_F(CompositionTest, JulianDatesStandWhereTheDatesStand) {
    for (double origin : {41500.0, -2415020.0, 2000000000.0}) {
        SCOPED_TRACE(origin);
        SetLayout();
        state.axisOrigin[0] = origin;
        SetTimeLabels(TimeLabels::Calendar);
        const SceneParts dates = Compose();
        SetTimeLabels(TimeLabels::JulianDate);
        const SceneParts julianDates = Compose();
        SetTimeLabels(TimeLabels::Calendar);
        ASSERT_FALSE(dates.timeLines.empty());
        ASSERT_EQ(julianDates.timeLines.size(), dates.timeLines.size());
        ASSERT_EQ(julianDates.dates.size(), dates.dates.size());
        for (std::size_t i = 0; i < dates.timeLines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(julianDates.timeLines[i].vertices, dates.timeLines[i].vertices);
            EXPECT_EQ(julianDates.dates[i].translate, dates.dates[i].translate);
            EXPECT_EQ(julianDates.dates[i].colour, dates.dates[i].colour);
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.1f", std::round(TimeOfLine(dates.timeLines[i])) + 2415019.5);
            EXPECT_EQ(julianDates.dates[i].bytes, expected);
        }
        EXPECT_EQ(julianDates.upright.size(), dates.upright.size());
    }
}

TEST_F(CompositionTest, NoWholeDayInReachMeansNoTimeLinesAndNoDates) {
    SetLayout();
    state.axisOrigin[0] = 41500.3;
    state.tickStep[0] = 0.1;
    state.tickSpacing[0] = 2000.0;
    SceneParts scene = Compose();
    EXPECT_TRUE(scene.timeLines.empty());
    EXPECT_TRUE(scene.dates.empty());
    EXPECT_EQ(scene.magnitudeLines.size(), 24u);
}

// A grid value whose day number would not fit an int32 gets neither its line nor a date.
TEST_F(CompositionTest, DaysBeyondTheDayNumberRangeAreNotDrawn) {
    for (double origin : {3e9, -3e9, 1e300}) {
        SCOPED_TRACE(origin);
        SetLayout();
        state.axisOrigin[0] = origin;
        SceneParts scene = Compose();
        EXPECT_TRUE(scene.timeLines.empty());
        EXPECT_TRUE(scene.dates.empty());
        EXPECT_EQ(scene.magnitudeLines.size(), 24u);
    }
}

TEST_F(CompositionTest, CentreMarkOnlyWhileTheAnimationIsOff) {
    SetLayout();
    SceneParts still = Compose();
    ASSERT_EQ(still.others.size(), 1u);
    const glrec::Primitive& mark = still.others[0];
    EXPECT_EQ(mark.colour, PaletteColour(11));
    EXPECT_FLOAT_EQ(mark.vertices[0][0], 2047.5f);
    EXPECT_FLOAT_EQ(mark.vertices[0][1], 0.0f);
    EXPECT_FLOAT_EQ(mark.vertices[1][0], 2047.5f);
    EXPECT_FLOAT_EQ(mark.vertices[1][1], 409.5f);

    state.animationState = AnimRunning;
    SceneParts running = Compose();
    EXPECT_TRUE(running.others.empty());
    ASSERT_FALSE(running.dates.empty());
    ASSERT_FALSE(running.upright.empty());
    for (const glrec::TextCall& label : running.dates) EXPECT_EQ(label.colour, PaletteColour(10));
    for (const glrec::TextCall& label : running.upright) EXPECT_EQ(label.colour, PaletteColour(10));
    for (const glrec::TextCall& label : still.upright) EXPECT_EQ(label.colour, PaletteColour(2));
}

TEST_F(CompositionTest, JoinGapDecidesBetweenSegmentAndDiamond) {
    const double t0 = 41505.0;
    Series first = {{t0, 10.0}, {t0 + 0.03, 10.5}, {t0 + 0.08, 11.0}};
    Series second = {{t0, 11.0}, {t0 + 0.05, 11.5}, {t0 + 0.10, 12.0}};
    plottest::PlaceSeries(state, {first, second});
    LayOut(t0 - 0.1, t0 + 0.2, 9.5, 12.5);
    SceneParts scene = Compose();

    // Everything after the centre mark belongs to the series, in their order.
    ASSERT_EQ(scene.others.size(), 1u + 6u);
    auto series1 = std::vector<glrec::Primitive>(scene.others.begin() + 1, scene.others.begin() + 4);
    auto series2 = std::vector<glrec::Primitive>(scene.others.begin() + 4, scene.others.end());
    // Series 1 (gap 0.04): diamond, segment (0.03 apart), diamond (0.05 apart).
    EXPECT_EQ(series1[0].mode, static_cast<GLenum>(GL_POLYGON));
    EXPECT_EQ(series1[1].mode, static_cast<GLenum>(GL_LINE_STRIP));
    EXPECT_EQ(series1[2].mode, static_cast<GLenum>(GL_POLYGON));
    // Series 2 (gap 3 days): one diamond, then both gaps joined.
    EXPECT_EQ(CountMode(series2, GL_POLYGON), 1);
    EXPECT_EQ(series2[0].mode, static_cast<GLenum>(GL_POLYGON));
    EXPECT_EQ(CountMode(series2, GL_LINE_STRIP), 2);

    // The segment runs from the new observation back to the previous one.
    auto p0 = Mapped(first[0].time, first[0].magnitude);
    auto p1 = Mapped(first[1].time, first[1].magnitude);
    EXPECT_EQ(series1[1].vertices[0], p1);
    EXPECT_EQ(series1[1].vertices[1], p0);
    // A diamond: right, top, left, bottom corners 8 units from the observation.
    auto p2 = Mapped(first[2].time, first[2].magnitude);
    ASSERT_EQ(series1[2].vertices.size(), 4u);
    EXPECT_EQ(series1[2].vertices[0], (std::array<float, 2>{p2[0] + 8, p2[1]}));
    EXPECT_EQ(series1[2].vertices[1], (std::array<float, 2>{p2[0], p2[1] + 8}));
    EXPECT_EQ(series1[2].vertices[2], (std::array<float, 2>{p2[0] - 8, p2[1]}));
    EXPECT_EQ(series1[2].vertices[3], (std::array<float, 2>{p2[0], p2[1] - 8}));
    // Brighter is higher.
    EXPECT_GT(p0[1], p2[1]);
}

TEST_F(CompositionTest, SeriesColoursFollowTheSeedAroundThePalette) {
    plottest::PlaceSeries(state, {{{41505.0, 10.0}}, {{41505.5, 11.0}}, {{41506.0, 11.5}}});
    LayOut(41504.0, 41507.0, 9.0, 12.0);
    state.curveColour = 35;
    SceneParts scene = Compose();
    ASSERT_EQ(scene.others.size(), 1u + 3u);
    const int expected[] = {36, 5, 6};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(scene.others[1 + k].colour, PaletteColour(expected[k])) << "series " << k + 1;
        const glrec::TextCall& number = scene.upright[scene.upright.size() - 3 + k];
        EXPECT_EQ(number.colour, PaletteColour(expected[k])) << "series " << k + 1;
        EXPECT_EQ(number.bytes, "   " + std::to_string(k + 1));
    }
}

TEST_F(CompositionTest, SeriesNumberStandsRightOfTheTrueLastObservation) {
    Series first;
    for (int i = 0; i < 10; ++i) first.push_back({41500.0 + i, 10.0 + 0.2 * i});
    plottest::PlaceSeries(state, {first});
    LayOut(41499.0, 41510.0, 9.0, 12.5);
    state.visibleCount = 4;
    SceneParts zoomed = Compose();
    ASSERT_EQ(zoomed.others.size(), 1u + 4u);
    const glrec::TextCall number = zoomed.upright.back();
    EXPECT_EQ(number.bytes, "   1");
    auto last = Mapped(first[9].time, first[9].magnitude);
    EXPECT_FLOAT_EQ(number.translate[0] + UprightCellX, last[0] + 10.0f);
    EXPECT_FLOAT_EQ(number.translate[1] + UprightCellY, last[1]);

    state.visibleCount = 10;
    SceneParts whole = Compose();
    EXPECT_EQ(whole.upright.back().translate, number.translate);
}

// A later series without observations still gets its number, 10 units right of the one before.
TEST_F(CompositionTest, EmptyLaterSeriesNumberFollowsThePreviousOne) {
    plottest::PlaceSeries(state, {{{41505.0, 10.0}}, {}});
    LayOut(41504.0, 41507.0, 9.0, 12.0);
    SceneParts scene = Compose();
    ASSERT_GE(scene.upright.size(), 2u);
    const glrec::TextCall& one = scene.upright[scene.upright.size() - 2];
    const glrec::TextCall& two = scene.upright.back();
    EXPECT_EQ(two.bytes, "   2");
    EXPECT_FLOAT_EQ(two.translate[0] - one.translate[0], 10.0f);
    EXPECT_FLOAT_EQ(two.translate[1], one.translate[1]);
}

// A label longer than labelText is cut to its 16 characters; nothing beyond them is drawn.
TEST_F(CompositionTest, MagnitudeLabelsAreCutToSixteenCharacters) {
    SetLayout();
    state.labelDecimals[1] = 20;
    state.labelLength[1] = 25;
    SceneParts scene = Compose();
    ASSERT_EQ(scene.upright.size(), 24u);
    for (int j = 0; j < 24; ++j) {
        char full[64];
        std::snprintf(full, sizeof full, "%.20f", 10.0 + (j - 8) * 0.5);
        EXPECT_EQ(scene.upright[j].bytes, std::string(full).substr(0, 16)) << j;
    }
    state.labelLength[1] = 3;
    scene = Compose();
    EXPECT_EQ(scene.upright[8].bytes, "10.");
}

TEST_F(CompositionTest, PendingCornerCrossIsJournalledOnceAfterTheList) {
    plottest::PlaceSeries(state, {{{41505.0, 10.0}, {41506.0, 11.0}}});
    state.dataRange = UnitRect{41504.0, 41507.0, 9.0, 12.0};
    state.rangeMode = 3;
    state.cornerPending = 1;
    state.cornerMarkX = 41505.5;
    state.cornerMarkY = 10.25;
    RebuildScene(state);
    const int32_t scene = Journal().sceneJournalLength;
    for (int paint = 0; paint < 2; ++paint) {
        PaintWindow();
        EXPECT_EQ(Journal().journalLength, scene + 1) << "paint " << paint;
    }
    EXPECT_EQ(state.drawStyle.colour, 6);
    // The cross outside the list, on the corner as mapped (not mirrored), after the list was called.
    const glrec::ListRecord& outside = glrec::Immediate();
    ASSERT_FALSE(outside.primitives.empty());
    const glrec::Primitive& cross = outside.primitives.back();
    ASSERT_EQ(cross.mode, static_cast<GLenum>(GL_LINES));
    ASSERT_EQ(cross.vertices.size(), 4u);
    float x = static_cast<float>(DataToPlotUnits(state, 0, 41505.5));
    float y = static_cast<float>(DataToPlotUnits(state, 1, 10.25));
    EXPECT_EQ(cross.vertices[0], (std::array<float, 2>{x - 40, y}));
    EXPECT_EQ(cross.vertices[3], (std::array<float, 2>{x, y + 40}));
    EXPECT_EQ(cross.colour, PaletteColour(6));
    int lastCallList = -1;
    int lastBegin = -1;
    for (std::size_t i = 0; i < outside.calls.size(); ++i) {
        if (outside.calls[i].name == "glCallList") lastCallList = static_cast<int>(i);
        if (outside.calls[i].name == "glBegin") lastBegin = static_cast<int>(i);
    }
    EXPECT_LT(lastCallList, lastBegin);

    state.cornerPending = 0;
    state.drawStyle.colour = 2;
    DrawOverlay(state);
    EXPECT_EQ(state.drawStyle.colour, 6);
}

// Zooms can leave the layout with ranges of no width, absurd width or none at all: the composition
// still ends, draws a bounded number of primitives, and never hands a label longer than
// labelText to the text primitive.
TEST_F(CompositionTest, DegenerateLayoutsStillCompose) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    plottest::PlaceSeries(state, {{{41505.0, 10.0}, {41505.01, 10.1}}, {{41506.0, 11.0}}});
    const double ranges[][4] = {
        {41505.0, 41505.0, 10.0, 10.0}, {0.0, 0.0, 0.0, 0.0},       {-1e308, 1e308, -1e308, 1e308},
        {1e-310, 2e-310, 1e-310, 2e-310}, {1e300, 1e300, 1e15, 1e15 + 1}, {NaN, NaN, NaN, NaN},
        {-Inf, Inf, Inf, Inf},           {41505.0, 41505.0 + 1e-9, -1e-12, 1e-12},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r[0] << ".." << r[1] << ", " << r[2] << ".." << r[3]);
        LayOut(r[0], r[1], r[2], r[3]);
        SceneParts scene = Compose();
        const glrec::ListRecord& list = glrec::List(SceneList);
        EXPECT_LT(list.primitives.size(), 2000u);
        EXPECT_EQ(static_cast<std::size_t>(Journal().journalLength), list.primitives.size() + list.texts.size());
        for (const glrec::TextCall& text : list.texts) EXPECT_LE(text.bytes.size(), 16u);
        // Both series are drawn whatever the mapping: three observations, two numbers.
        EXPECT_GE(scene.upright.size(), 2u);
    }
}

}  // namespace
