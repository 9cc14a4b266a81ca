// The mapping between data and PlotUnits, the mirror, the axis ends and the colour cycle, against
// numbers worked out by hand; every other test calls these functions instead of restating them.
#include <gtest/gtest.h>

#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"

namespace {

PlotState MappedState() {
    PlotState state{};
    state.axisOrigin[0] = 41500.0;
    state.axisScale[0] = 400.0;
    state.axisOffset[0] = 100;
    state.axisOrigin[1] = 10.0;
    state.axisScale[1] = 1000.0;
    state.axisOffset[1] = -50;
    return state;
}

struct MappingCase {
    int axis;
    double data;
    double units;
};

// (41502.5 - 41500) * 400 + 100 = 1100; (10.25 - 10) * 1000 - 50 = 200; all exact in doubles.
TEST(PlotMapping, MapsDataToPlotUnitsAndBack) {
    const PlotState state = MappedState();
    const MappingCase cases[] = {
        {0, 41502.5, 1100.0}, {0, 41500.0, 100.0}, {0, 41499.75, 0.0},
        {1, 10.25, 200.0},    {1, 10.0, -50.0},    {1, 9.5, -550.0},
    };
    for (const MappingCase& c : cases) {
        EXPECT_EQ(DataToPlotUnits(state, c.axis, c.data), c.units) << "axis " << c.axis << " value " << c.data;
        EXPECT_EQ(PlotUnitsToData(state, c.axis, c.units), c.data) << "axis " << c.axis << " units " << c.units;
    }
}

TEST(PlotMapping, MirrorsWithinARectangle) {
    EXPECT_EQ(MirrorWithin(UnitRect{0.0, 4095.0, 0.0, 2000.0}, 200.0), 1800.0);
    EXPECT_EQ(MirrorWithin(UnitRect{0.0, 4095.0, 100.0, 2100.0}, 200.0), 2000.0);
    EXPECT_EQ(MirrorWithin(UnitRect{0.0, 4095.0, -300.0, 500.0}, 450.0), -250.0);
}

TEST(PlotMapping, AxisEndsAreLeftRightAndBottomTop) {
    UnitRect rect{1.0, 2.0, 3.0, 4.0};
    const UnitRect& shown = rect;
    EXPECT_EQ(LowerEnd(shown, 0), 1.0);
    EXPECT_EQ(UpperEnd(shown, 0), 2.0);
    EXPECT_EQ(LowerEnd(shown, 1), 3.0);
    EXPECT_EQ(UpperEnd(shown, 1), 4.0);
    LowerEnd(rect, 1) = 30.0;
    UpperEnd(rect, 0) = 20.0;
    EXPECT_EQ(rect.bottom, 30.0);
    EXPECT_EQ(rect.right, 20.0);
    EXPECT_EQ(rect.left, 1.0);
    EXPECT_EQ(rect.top, 4.0);
}

// 5, 6, ..., 36, then 5 again; a seed below the palette's series colours stays inside it.
TEST(PlotMapping, SeriesColoursCycleThroughThePalette) {
    const int32_t cases[][2] = {{4, 5}, {5, 6}, {35, 36}, {36, 5}, {68, 5}, {3, 36}, {-28, 5}, {-29, 36}};
    for (const auto& c : cases) EXPECT_EQ(NextSeriesColour(c[0]), c[1]) << "after " << c[0];
}

}  // namespace
