// Views far beyond any sensible zoom, reached with the gestures a user has: R or Z held down, zoom
// rectangles of one pixel, drags across thousands of pixels. After every single step the view's
// numbers stay finite, the plot state keeps its rules, the scene holds finite vertices and a bounded
// number of primitives; afterwards the program still paints and answers an ordinary gesture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "draw/font_palette.h"
#include "draw/journal.h"
#include "draw/literal_painter.h"
#include "draw/primitives.h"
#include "interaction/input_messages.h"
#include "interaction/interaction_events.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/star_fixture.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

constexpr int ClientWidth = 796;
constexpr int ClientHeight = 558;
// The farthest pointer position a mouse message carries: 16 bits per coordinate.
constexpr unsigned FarPixel = 65535;
constexpr double LastInt32Day = 2147483647.0;

// A sound layout puts 10 to 25 grid lines across the window on each axis, and the grid reaches one
// window beyond each edge: 76 lines at most. Twice that leaves room and still catches a layout that
// runs away.
constexpr std::size_t MaxGridLinesPerAxis = 150;

// --- gestures, as the input share of the window procedure receives them -------------------------

void Key(char c) { HandleTypedChar(static_cast<unsigned char>(c)); }

void LeftClick(unsigned x, unsigned y) {
    HandleButton(ButtonLeftDown, x, y);
    HandleButton(ButtonLeftUp, x, y);
}

void ZoomRectangle(unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    LeftClick(x0, y0);
    LeftClick(x1, y1);
}

void RightDrag(unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
    HandleButton(ButtonRightDown, x0, y0);
    HandlePointerMove((x0 + x1) / 2, (y0 + y1) / 2);
    HandlePointerMove(x1, y1);
    HandleButton(ButtonRightUp, x1, y1);
}

struct Pixel {
    unsigned x, y;
};

unsigned ClampPixel(double p) { return !(p > 0.0) ? 0u : p >= FarPixel ? FarPixel : static_cast<unsigned>(p); }

// The pointer pixel over which a data point is drawn (after a commit the projection is the window;
// pixel rows count downwards, which undoes the mirroring of the magnitudes), held to what a mouse
// message can carry.
Pixel PixelOf(double time, double magnitude) {
    return {ClampPixel(std::floor(DataToScene(0, time) / CurrentView().unitsPerPixelX)),
            ClampPixel(std::floor(DataToScene(1, magnitude) / CurrentView().unitsPerPixelY))};
}

double MiddleTime() { return (plotState.dataRange.left + plotState.dataRange.right) * 0.5; }
double MiddleMagnitude() { return (plotState.dataRange.bottom + plotState.dataRange.top) * 0.5; }

void OnePixelZoomAt(double time, double magnitude) {
    Pixel p = PixelOf(time, magnitude);
    ZoomRectangle(p.x, p.y, p.x + 1, p.y + 1);
}

void DragToMiddle(double time, double magnitude) {
    Pixel p = PixelOf(time, magnitude);
    RightDrag(p.x, p.y, ClientWidth / 2, ClientHeight / 2);
}

// --- what must hold after every step -------------------------------------------------------------

bool IsVerticalLine(const glrec::Primitive& p) {
    return p.vertices.size() == 2 && p.vertices[0][0] == p.vertices[1][0] && p.vertices[0][1] != p.vertices[1][1];
}

bool IsHorizontalLine(const glrec::Primitive& p) {
    return p.vertices.size() == 2 && p.vertices[0][1] == p.vertices[1][1] && p.vertices[0][0] != p.vertices[1][0];
}

bool InGridColour(const glrec::Primitive& p) { return p.colour == glrec::ColourOf(Palette[4]); }

// Time grid lines: vertical, in the grid colour (the centre mark is vertical too, but blue).
std::vector<double> TimeGridLines() {
    std::vector<double> lines;
    for (const glrec::Primitive& p : glrec::List(SceneList).primitives)
        if (IsVerticalLine(p) && InGridColour(p)) lines.push_back(p.vertices[0][0]);
    return lines;
}

std::size_t MagnitudeGridLineCount() {
    std::size_t count = 0;
    for (const glrec::Primitive& p : glrec::List(SceneList).primitives)
        if (IsHorizontalLine(p) && (InGridColour(p) || p.colour == glrec::ColourOf(Palette[35]))) ++count;
    return count;
}

std::size_t DateLabelCount() {
    std::size_t count = 0;
    for (const glrec::TextCall& t : glrec::List(SceneList).texts)
        if (t.listBase == VerticalListOffset) ++count;
    return count;
}

void ExpectSoundView(const std::string& context) {
    // The plot rules, the scene's finite vertices among them; then the layout's bounds.
    ExpectPlotStateInvariants(context.c_str());
    const std::size_t timeLines = TimeGridLines().size();
    EXPECT_LE(timeLines, MaxGridLinesPerAxis) << context;
    EXPECT_LE(MagnitudeGridLineCount(), MaxGridLinesPerAxis) << context;
    EXPECT_EQ(DateLabelCount(), timeLines) << context << ": a date label stands at every time line";
}

// --- the table -----------------------------------------------------------------------------------

struct Phase {
    const char* gesture;
    std::function<void()> act;
    int times;
};

struct ExtremeGesture {
    const char* name;
    std::vector<Phase> phases;
};

void PrintTo(const ExtremeGesture& g, std::ostream* out) { *out << g.name; }

const Phase HoldR{"R", [] { Key('R'); }, 200};
const Phase HoldZ{"Z", [] { Key('Z'); }, 200};
const Phase LongR{"R", [] { Key('R'); }, 3500};  // 1.25^3500 passes the largest double
const Phase LongZ{"Z", [] { Key('Z'); }, 4000};  // 0.8^4000 passes the smallest double
const Phase FarDragsRightDown{"drag 65535 pixels right and down", [] { RightDrag(0, 0, FarPixel, FarPixel); }, 200};
const Phase FarDragsLeftUp{"drag 65535 pixels left and up", [] { RightDrag(FarPixel, FarPixel, 0, 0); }, 200};
const Phase OnePixelRectangles{"one-pixel zoom rectangle",
                               [] { ZoomRectangle(ClientWidth / 2, ClientHeight / 2, ClientWidth / 2 + 1, ClientHeight / 2 + 1); },
                               200};
const Phase EmptyRectangles{"zoom rectangle with both corners on one pixel", [] { ZoomRectangle(300, 200, 300, 200); },
                            200};
const Phase FarRectangles{"zoom rectangle from pixel 0 to 65535",
                          [] { ZoomRectangle(0, 0, FarPixel, FarPixel); }, 200};
const Phase MagnitudeZeroToMiddle{"drag magnitude 0 to the middle", [] { DragToMiddle(MiddleTime(), 0.0); }, 3};
const Phase DayZeroToMiddle{"drag day 0 to the middle", [] { DragToMiddle(0.0, MiddleMagnitude()); }, 3};
const Phase OnePixelAtMagnitudeZero{"one-pixel zoom rectangle on magnitude 0",
                                    [] { OnePixelZoomAt(MiddleTime(), 0.0); }, 200};
const Phase OnePixelAtDayZero{"one-pixel zoom rectangle on day 0", [] { OnePixelZoomAt(0.0, MiddleMagnitude()); }, 200};
const Phase ShrinkWindow{"size the window to one pixel", [] { HandleSize(false, 1, 1); }, 1};
const Phase GrowWindow{"size the window to 65535 pixels", [] { HandleSize(false, 65535, 65535); }, 1};
const Phase StartSweep{"K", [] { Key('K'); }, 1};
const Phase SweepZ{"Z and a tick", [] { Key('Z'); HandleTimerTick(); }, 200};
const Phase SweepR{"R and a tick", [] { Key('R'); HandleTimerTick(); }, 200};
const Phase Ticks{"tick", [] { HandleTimerTick(); }, 200};

Phase Times(Phase phase, int times) {
    phase.times = times;
    return phase;
}

const ExtremeGesture ExtremeGestures[] = {
    {"R200", {HoldR}},
    {"RUntilTheRangeOverflows", {LongR}},
    {"Z200", {HoldZ}},
    {"Z1000", {Times(HoldZ, 1000)}},
    {"OnePixelRectangles", {OnePixelRectangles}},
    {"EmptyRectangles", {EmptyRectangles}},
    {"RectanglesFarBeyondTheWindow", {FarRectangles}},
    {"FarDragsRightDown", {FarDragsRightDown}},
    {"FarDragsLeftUp", {FarDragsLeftUp}},
    {"R200ThenFarDragsThenZ1000", {HoldR, FarDragsRightDown, Times(HoldZ, 1000)}},
    {"Z1000ThenFarDrags", {Times(HoldZ, 1000), FarDragsLeftUp}},
    {"Z4000AtMagnitudeZero", {Times(HoldR, 10), MagnitudeZeroToMiddle, LongZ}},
    {"OnePixelRectanglesOnMagnitudeZero", {Times(HoldR, 10), OnePixelAtMagnitudeZero}},
    {"Z4000AtDayZero", {Times(HoldR, 40), DayZeroToMiddle, LongZ}},
    {"OnePixelRectanglesOnDayZero", {Times(HoldR, 40), OnePixelAtDayZero}},
    {"OnePixelWindowThenZ1000", {ShrinkWindow, Times(HoldZ, 1000)}},
    {"OnePixelWindowThenFarRectangles", {ShrinkWindow, FarRectangles}},
    {"HugeWindowThenOnePixelRectanglesOnMagnitudeZero", {GrowWindow, Times(HoldR, 10), OnePixelAtMagnitudeZero}},
    {"R200ThenSweep", {HoldR, StartSweep, Ticks}},
    {"SweepWithZHeld", {StartSweep, SweepZ}},
    {"SweepWithRHeld", {StartSweep, SweepR}},
};

class RealStarTest : public StarTest {
protected:
    // alf Ori in January 2023: the visual estimates as the first series, a cut of later years whole
    // as the second.
    void OpenRealStar() {
        std::filesystem::copy_file(std::filesystem::path(LUMICURVE_FIXTURES) / "alfOri_2023.csv", folder / "star_1");
        std::filesystem::copy_file(std::filesystem::path(LUMICURVE_FIXTURES) / "alfOri_cut.csv", folder / "star_2");
        band = "Vis.";
        OpenProgram(ClientWidth, ClientHeight);
        ASSERT_GT(plotState.pointCount, 100);
        ASSERT_EQ(plotState.seriesCount, 2);
    }
};

class ExtremeViewTest : public RealStarTest, public ::testing::WithParamInterface<ExtremeGesture> {};

TEST_P(ExtremeViewTest, EveryStepLeavesASoundViewAndTheProgramResponds) {
    OpenRealStar();
    ExpectSoundView("after the first size");
    for (const Phase& phase : GetParam().phases) {
        for (int i = 0; i < phase.times; ++i) {
            phase.act();
            ExpectSoundView(std::string(phase.gesture) + " #" + std::to_string(i + 1));
            if (HasFailure()) return;
        }
    }

    const int frames = platformRecord.framesPresented;
    PaintWindow();
    EXPECT_EQ(platformRecord.framesPresented, frames + 1);
    EXPECT_EQ(Journal().journalLength, Journal().sceneJournalLength + plotState.cornerPending) << "the overlay journals its cross only";

    // An ordinary gesture still works: S ends any sweep, C steps the colours and rebuilds the scene.
    Key('S');
    EXPECT_EQ(plotState.animationState, AnimOff);
    const int32_t colour = plotState.curveColour;
    const int repaints = platformRecord.repaintRequests;
    Key('C');
    EXPECT_NE(plotState.curveColour, colour);
    EXPECT_GT(platformRecord.repaintRequests, repaints);
    ExpectSoundView("C after the extreme view");
    PaintWindow();
    EXPECT_EQ(platformRecord.framesPresented, frames + 2);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ExtremeViewTest, ::testing::ValuesIn(ExtremeGestures),
                         [](const ::testing::TestParamInfo<ExtremeGesture>& row) { return std::string(row.param.name); });

// --- where zooming ends --------------------------------------------------------------------------

// Zooming out ends with the whole span of 1e15 on both axes; zooming in on zero ends at a width of
// 1e-12 that still holds zero.
TEST_F(RealStarTest, ZoomingOutEndsAtTheWholeSpan) {
    OpenRealStar();
    for (int i = 0; i < 200; ++i) ZoomRectangle(0, 0, FarPixel, FarPixel);
    EXPECT_EQ(plotState.dataRange.left, -1e15);
    EXPECT_EQ(plotState.dataRange.right, 1e15);
    EXPECT_EQ(plotState.dataRange.bottom, -1e15);
    EXPECT_EQ(plotState.dataRange.top, 1e15);
    // The other way still works from there.
    Key('Z');
    EXPECT_NEAR(plotState.dataRange.right - plotState.dataRange.left, 1.6e15, 1e12);
}

TEST_F(RealStarTest, ZoomingInOnZeroEndsAtTheSmallestWidth) {
    OpenRealStar();
    for (int i = 0; i < 10; ++i) Key('R');
    for (int i = 0; i < 200; ++i) OnePixelZoomAt(MiddleTime(), 0.0);
    EXPECT_NEAR(plotState.dataRange.top - plotState.dataRange.bottom, 1e-12, 1e-15);
    EXPECT_LT(plotState.dataRange.bottom, 0.0);
    EXPECT_GT(plotState.dataRange.top, 0.0);
}

// A window of zero width far beyond the end (two zoom clicks at one pixel of a tiny window, once
// the view had run off there) is moved back inside with its width kept: moving each end by the
// overshoot, rounded at 5e20 where doubles lie 65,536 apart, put the left end after the right one
// and turned the time scale negative.
TEST_F(RealStarTest, AZeroWidthWindowFarBeyondTheEndComesBackInOrder) {
    OpenRealStar();
    for (double far : {5.1957823682449736e20, -5.1957823682449736e20, 3.3e17}) {
        plotState.targetTimeMin = plotState.targetTimeMax = far;
        plotState.targetMagMin = plotState.targetMagMax = -far;
        plotState.rangeMode = 1;
        RefreshScene(plotState);
        EXPECT_LE(plotState.dataRange.left, plotState.dataRange.right) << far;
        EXPECT_LE(plotState.dataRange.bottom, plotState.dataRange.top) << far;
        ExpectSoundView("a zero-width window at " + std::to_string(far));
    }
}

// --- dates at the end of the int32 day numbers ---------------------------------------------------

using LastDayTest = RealStarTest;

// Zoomed out until the last day an int32 holds is on screen, then zoom rectangles aimed at it until
// the window spans whole days: the grid lines and date labels stop at that day.
TEST_F(LastDayTest, DatesAndTheirLinesStopAtTheLastInt32Day) {
    OpenRealStar();
    for (int i = 0; i < 90; ++i) Key('R');
    ASSERT_GT(plotState.dataRange.right, LastInt32Day);
    const double edge = LastInt32Day + 0.5;
    const double magnitude = MiddleMagnitude();
    for (int i = 0; i < 8 && plotState.dataRange.right - plotState.dataRange.left > 40.0; ++i) {
        Pixel from = PixelOf(edge - 10.0, magnitude + 0.5);
        Pixel to = PixelOf(edge + 10.0, magnitude - 0.5);
        ZoomRectangle(from.x, from.y, to.x > from.x ? to.x : from.x + 1, to.y > from.y ? to.y : from.y + 1);
        ExpectSoundView("zoom rectangle on the last int32 day #" + std::to_string(i + 1));
        if (HasFailure()) return;
    }
    ASSERT_LT(plotState.dataRange.right - plotState.dataRange.left, 40.0);
    ASSERT_LT(plotState.dataRange.left, LastInt32Day);
    ASSERT_GT(plotState.dataRange.right, LastInt32Day + 1.0);

    std::vector<double> lines = TimeGridLines();
    EXPECT_GE(lines.size(), 5u) << "the days up to the last one have their lines";
    for (double x : lines) EXPECT_LE(SceneToData(0, x), LastInt32Day + 0.01) << "a line beyond the last int32 day";
    EXPECT_EQ(DateLabelCount(), lines.size());
}

}  // namespace
