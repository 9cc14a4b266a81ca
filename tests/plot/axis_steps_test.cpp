// The rounding of NiceStep and the tick layout of both axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plot/axis_steps.h"
#include "plot/plot_mapping.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

struct StepCase {
    double value;
    int32_t mode;
    double result;
    double scale;
};

TEST(NiceStep, RoundsTheMantissaByMode) {
    const StepCase cases[] = {
        {0.035, StepLeadingDigit, 3, 100}, {0.035, StepOneTwoFive, 5, 100}, {0.035, StepPowerOfTen, 1, 10},
        {7.3, StepLeadingDigit, 7, 1},     {7.3, StepOneTwoFive, 1, 0.1},   {7.3, StepPowerOfTen, 1, 0.1},
        {5, StepLeadingDigit, 5, 1},       {5, StepOneTwoFive, 5, 1},       {5, StepPowerOfTen, 1, 0.1},
        {6.25, StepLeadingDigit, 6, 1},    {6.25, StepOneTwoFive, 1, 0.1},  {6.25, StepPowerOfTen, 1, 0.1},
        {1, StepLeadingDigit, 1, 1},       {1, StepOneTwoFive, 1, 1},       {1, StepPowerOfTen, 1, 1},
        {0, StepLeadingDigit, 0, 1e10},    {0, StepOneTwoFive, 1, 1e10},    {0, StepPowerOfTen, 1, 1e10},
        // A mantissa between 1 and 2 rounds up to 2, between 2 and 5 to 5; the sign plays no part.
        {-0.15, StepOneTwoFive, 2, 10},    {-230, StepOneTwoFive, 5, 0.01}, {2, StepOneTwoFive, 2, 1},
    };
    for (const StepCase& c : cases) {
        double scale = -1.0;
        double result = NiceStep(c.value, scale, c.mode);
        EXPECT_EQ(result, c.result) << c.value << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.value << " mode " << c.mode;
    }
}

TEST(NiceStep, BuildsTheScaleByRepeatedMultiplication) {
    double scale = 0.0;
    EXPECT_EQ(NiceStep(41500.2, scale, StepLeadingDigit), 4);
    // 10^-4 computed as a power would be 0.0001 exactly; four multiplications by 0.1 are not.
    EXPECT_EQ(scale, 0.00010000000000000003);
}

// A value that is not finite has no power of ten: it gives the result of zero (scale 1e10) at once,
// where an infinite value would otherwise never leave the normalising loop.
TEST(NiceStep, NonFiniteValuesReturnTheResultOfZero) {
    for (double value : {Infinity, -Infinity, NotANumber}) {
        for (int32_t mode : {StepLeadingDigit, StepOneTwoFive, StepPowerOfTen}) {
            double scale = 0.0;
            double result = NiceStep(value, scale, mode);
            EXPECT_EQ(result, mode == StepLeadingDigit ? 0 : 1) << value << " mode " << mode;
            EXPECT_EQ(scale, 1e10) << value << " mode " << mode;
        }
    }
}

// The layout cases, on a window 0 to 4095 across and 0 to 3000 up. Unstated values are NaN or -1.
struct LayoutCase {
    const char* name;
    int axis;
    double lo, hi;
    double origin;
    int32_t offset;
    double tickStep;
    int32_t decimals;
    int32_t length;
};

PlotState LayoutOf(int axis, double lo, double hi) {
    PlotState state{};
    state.unitWindow = UnitRect{0.0, 4095.0, 0.0, 3000.0};
    // The other axis gets an ordinary range, so that each case tests its own axis alone.
    state.dataRange = axis == 0 ? UnitRect{lo, hi, 10.0, 12.0} : UnitRect{41500.0, 41510.0, lo, hi};
    LayoutTicks(state);
    return state;
}

TEST(LayoutTicks, MapsTheRangesOfTheTables) {
    const LayoutCase cases[] = {
        {"days 41500.2 to 41510.7", 0, 41500.2, 41510.7, 41501, 311, 1, 0, 10},
        {"magnitudes 10.2 to 12.8", 1, 10.2, 12.8, 11, 923, 0.2, 1, 4},
        {"magnitudes 0.031 to 0.047", 1, 0.031, 0.047, 0.04, -1, 0.001, 3, 5},
        {"days -0.5 to 2.0 across zero", 0, -0.5, 2.0, 0, 819, 0.2, -1, 10},
        {"magnitudes -1.5 to 3.0 across zero", 1, -1.5, 3.0, 0, 1000, 0.2, 1, 4},
        {"a range of 2.6", 1, 20.0, 22.6, NotANumber, -1, 0.2, -1, -1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlotState state = LayoutOf(c.axis, c.lo, c.hi);
        int k = c.axis;
        if (!std::isnan(c.origin)) {
            EXPECT_NEAR(state.axisOrigin[k], c.origin, 1e-10);
        }
        if (c.offset >= 0) {
            EXPECT_EQ(state.axisOffset[k], c.offset);
        }
        EXPECT_NEAR(state.tickStep[k], c.tickStep, 1e-12);
        if (c.decimals >= 0) {
            EXPECT_EQ(state.labelDecimals[k], c.decimals);
        }
        if (c.length >= 0) {
            EXPECT_EQ(state.labelLength[k], c.length);
        }
    }
}

TEST(LayoutTicks, ScaleAndSpacingOfTheTimeAxis) {
    PlotState state = LayoutOf(0, 41500.2, 41510.7);
    EXPECT_NEAR(state.axisScale[0], 390.0, 1e-9);
    EXPECT_NEAR(state.tickSpacing[0], 390.039, 1e-9);
    // The range's ends land on the window's edges, to within the truncation of the offset.
    auto map = [&](double t) { return DataToPlotUnits(state, 0, t); };
    EXPECT_NEAR(map(41500.2), 0.0, 1.0);
    EXPECT_NEAR(map(41510.7), 4095.0, 1.0);
}

TEST(LayoutTicks, WidensARangeOfZeroWidthInPlace) {
    PlotState state = LayoutOf(1, 8.0, 8.0);
    EXPECT_DOUBLE_EQ(state.dataRange.bottom, 8.0);
    EXPECT_DOUBLE_EQ(state.dataRange.top, 8.000081);
    EXPECT_NEAR(state.tickStep[1], 0.000005, 1e-15);
}

// Whatever the range, the grid step is 1, 2 or 4 times a power of ten over 20, and the window shows
// 10 to 25 steps of it.
TEST(LayoutTicks, GridStepIsOneTwoOrFourTimesAPowerOfTenOverTwenty) {
    for (int exponent = -6; exponent <= 6; ++exponent) {
        for (double mantissa = 1.0; mantissa < 10.0; mantissa += 0.37) {
            double width = mantissa * std::pow(10.0, exponent);
            PlotState state = LayoutOf(1, 3.0, 3.0 + width);
            double twenty = state.tickStep[1] * 20;
            double power = std::pow(10.0, std::floor(std::log10(twenty) + 1e-9));
            double multiple = twenty / power;
            bool allowed = std::fabs(multiple - 1) < 1e-9 || std::fabs(multiple - 2) < 1e-9 || std::fabs(multiple - 4) < 1e-9;
            EXPECT_TRUE(allowed) << "width " << width << " step " << state.tickStep[1];
            double steps = width / state.tickStep[1];
            EXPECT_GE(steps, 10.0 - 1e-6) << "width " << width;
            EXPECT_LE(steps, 25.0 + 1e-6) << "width " << width;
        }
    }
}

// Zooms can make ranges of no width, or of absurd width, or (through overflow) not numbers at all:
// each lays out, and ends with label formats that the composition can draw.
TEST(LayoutTicks, DegenerateRangesStillLayOut) {
    const double ranges[][2] = {
        {0.0, 0.0},          {1e300, 1e300},       {-1e308, 1e308},    {1e-310, 2e-310},  {-1e-300, 1e-300},
        {1e15, 1e15 + 1},    {NotANumber, 1.0},     {NotANumber, NotANumber}, {Infinity, Infinity},
        {-Infinity, Infinity}, {5.0, Infinity},     {123456.789, 123456.789},
    };
    for (const auto& range : ranges) {
        for (int axis : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << range[0] << " to " << range[1] << " on axis " << axis);
            PlotState state = LayoutOf(axis, range[0], range[1]);
            EXPECT_GE(state.labelDecimals[axis], 0);
            EXPECT_LT(state.labelDecimals[axis], 1000);
            EXPECT_GE(state.labelLength[axis], 1);
            EXPECT_LT(state.labelLength[axis], 2000);
        }
    }
}

// A range of large values is searched with inexact scales, so its origin need not be round; the
// grid still passes through the window with its usual spacing.
TEST(LayoutTicks, RangeOfLargeValuesKeepsAUsableGrid) {
    PlotState state = LayoutOf(1, 1e15, 1e15 + 1);
    EXPECT_GT(state.axisOffset[1], -3000);
    EXPECT_LT(state.axisOffset[1], 6000);
    EXPECT_GE(state.tickSpacing[1], 3000.0 / 25);
    EXPECT_LE(state.tickSpacing[1], 3000.0 / 10 * 1.0001);
}

}  // namespace
