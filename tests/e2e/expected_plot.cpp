/*
 * Works out in the test process where the real program should have drawn things, so that a picture
 * of its window can be compared with numbers. Loading a star runs the program's own startup code
 * and fills the shared plotState; laying it out sizes that state to a client area and reads the
 * plot from it. The helpers between them turn observations and grid lines into pixels and pick
 * diamonds that nothing else overlaps. Nearly all of them read plotState directly, so a star has
 * to be loaded and sized first, and results hold only for the size last given.
 */
#include "expected_plot.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "support/gl_recorder.h"
#include "support/platform_double.h"
#include "support/program_reset.h"
#include "window/backend.h"
#include "window/view.h"
#include "window/window_core.h"

namespace e2e {

namespace {

// Diamonds reach 8 PlotUnits from their centre, under two pixels at these sizes.
constexpr double IsolationPixels = 6.0;
// The series numbers stand right of each series' last observation.
constexpr double NumberLabelPixels = 40.0;

struct PlotPoint {
    double x, y;  // client pixels, fractional, rows from the top
};

double PixelX(double plotUnitsX) { return plotUnitsX * plotState.viewport.width / plotState.unitWindow.right; }

// Heights count up from the bottom and rows down from the top: 0 gives the row viewport.height and
// unitWindow.top gives row 0.
double PixelRow(double mirroredY) {
    return plotState.viewport.height - mirroredY * plotState.viewport.height / plotState.unitWindow.top;
}

PlotPoint Observation(int32_t index) {
    const double t = PoolDouble(plotState.timeBase)[index];
    const double m = PoolDouble(plotState.magnitudeBase)[index];
    const double x = DataToPlotUnits(plotState, 0, t);
    const double mirrored = MirrorWithin(plotState.unitWindow, DataToPlotUnits(plotState, 1, m));
    return PlotPoint{PixelX(x), PixelRow(mirrored)};
}

// Floors before the cast because a cast alone rounds towards zero: x = -0.5 must become -1,
// outside the window, and not column 0.
PixelPoint ToPixel(const PlotPoint& point) {
    return PixelPoint{static_cast<int>(std::floor(point.x)), static_cast<int>(std::floor(point.y))};
}

double Time(int32_t index) { return PoolDouble(plotState.timeBase)[index]; }

struct SeriesRange {
    int32_t first, end;  // observations first .. end - 1
    double joinGap;
};

// Series count from 1. The first is cut to its visible observations and has a join gap of its own;
// each later one ends where the next starts, so seriesStart needs an entry after the last series.
SeriesRange RangeOf(int k) {
    if (k == 1) return {plotState.visibleFirst, plotState.visibleFirst + plotState.visibleCount, plotState.joinGap[0]};
    return {plotState.seriesStart[k], plotState.seriesStart[k + 1], plotState.joinGap[1]};
}

// The test for the first observation comes first, so that Time(j - 1) is never read before the
// range. A gap equal to joinGap already breaks the line.
bool StartsRun(const SeriesRange& range, int32_t j) {
    return j == range.first || std::fabs(Time(j) - Time(j - 1)) >= range.joinGap;
}

// The clamp keeps the nearest point on the segment: for a = (0,0), b = (10,0), p = (13,4), s is
// 1.3, cut to 1, and the distance is 5. A segment of no length counts as the point a.
double DistanceToSegment(const PlotPoint& p, const PlotPoint& a, const PlotPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double s = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return std::hypot(p.x - (a.x + s * dx), p.y - (a.y + s * dy));
}

struct Drawn {
    std::vector<PlotPoint> points;
    std::vector<std::pair<PlotPoint, PlotPoint>> segments;
    std::vector<PlotPoint> seriesEnds;
};

Drawn CollectDrawn() {
    Drawn drawn;
    for (int k = 1; k <= plotState.seriesCount; ++k) {
        SeriesRange range = RangeOf(k);
        for (int32_t j = range.first; j < range.end; ++j) {
            drawn.points.push_back(Observation(j));
            if (!StartsRun(range, j)) drawn.segments.emplace_back(Observation(j - 1), Observation(j));
        }
        // The first series ends at its last loaded observation, even when the visible range stops
        // earlier.
        if (range.end > range.first) drawn.seriesEnds.push_back(Observation(k == 1 ? plotState.pointCount - 1 : range.end - 1));
    }
    return drawn;
}

// The centre must itself be among the drawn points, where it counts as self. A second observation
// at the same place makes self 2, and the diamond is refused.
bool IsIsolated(const PlotPoint& centre, const Drawn& drawn) {
    int self = 0;
    for (const PlotPoint& other : drawn.points) {
        double distance = std::hypot(other.x - centre.x, other.y - centre.y);
        if (distance < 1e-9) ++self;
        else if (distance < IsolationPixels) return false;
    }
    if (self != 1) return false;
    for (const auto& [a, b] : drawn.segments)
        if (DistanceToSegment(centre, a, b) < IsolationPixels) return false;
    // A series' end lies at distance 0 from itself, so the observation holding that place never
    // counts as isolated.
    for (const PlotPoint& end : drawn.seriesEnds)
        if (std::hypot(end.x - centre.x, end.y - centre.y) < NumberLabelPixels) return false;
    return true;
}

bool InsideWindow(const PlotPoint& point, int margin) {
    return point.x >= margin && point.y >= margin && point.x < plotState.viewport.width - margin &&
           point.y < plotState.viewport.height - margin;
}

// Takes only runs of one observation, which have no line to either neighbour. The range check on j
// + 1 guards the look at the next observation.
std::vector<PixelPoint> IsolatedDiamonds(int k, const Drawn& drawn) {
    std::vector<PixelPoint> diamonds;
    SeriesRange range = RangeOf(k);
    for (int32_t j = range.first; j < range.end; ++j) {
        bool nextStartsRun = j + 1 >= range.end || StartsRun(range, j + 1);
        PlotPoint centre = Observation(j);
        if (StartsRun(range, j) && nextStartsRun && InsideWindow(centre, 4) && IsIsolated(centre, drawn))
            diamonds.push_back(ToPixel(centre));
    }
    return diamonds;
}

// Grid line j of an axis lies at j * tickSpacing + axisOffset PlotUnits and has the value
// axisOrigin + j * tickStep; the lines inside the window, in pixels.
std::vector<int> TimeGridColumns() {
    std::vector<int> columns;
    const double spacing = plotState.tickSpacing[0];
    // Starts at least one line left of the window and lets the column check drop what lies
    // outside: spacing 100 and offset 30 start at j = -2, and j = 0 at 30 is the first kept.
    // Spacing must be above zero for the loop to end.
    for (long j = static_cast<long>(std::floor(-plotState.axisOffset[0] / spacing)) - 1;
         j * spacing + plotState.axisOffset[0] <= plotState.unitWindow.right; ++j) {
        double value = plotState.axisOrigin[0] + static_cast<double>(j) * plotState.tickStep[0];
        // Only lines at whole values stay: with origin 10 and step 0.5, j = 1 at 10.5 is skipped.
        // The tolerance absorbs rounding in the sum.
        if (std::fabs(value - std::round(value)) > 1e-4) continue;
        double column = PixelX(static_cast<double>(j) * spacing + plotState.axisOffset[0]);
        if (column >= 0 && column < plotState.viewport.width) columns.push_back(static_cast<int>(std::floor(column)));
    }
    return columns;
}

std::vector<int> MagnitudeGridRows() {
    std::vector<int> rows;
    const double spacing = plotState.tickSpacing[1];
    for (long j = static_cast<long>(std::floor(-plotState.axisOffset[1] / spacing)) - 1;
         j * spacing + plotState.axisOffset[1] <= plotState.unitWindow.top; ++j) {
        double y = static_cast<double>(j) * spacing + plotState.axisOffset[1];
        // This mirroring and the one in PixelRow cancel: with height 600, top 1200 and y = 300 the
        // row is 150.
        double row = PixelRow(plotState.unitWindow.top - y);
        if (row >= 0 && row < plotState.viewport.height) rows.push_back(static_cast<int>(std::floor(row)));
    }
    return rows;
}

}  // namespace

// The working directory is changed only around StartProgram, so that relative file names resolve
// in the given folder. If the folder can't be entered, it returns with the state reset and no star
// loaded.
void LoadStar(const std::string& folder, const std::string& commandLine) {
    ResetProgramForTests();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
    if (chdir(folder.c_str()) != 0) return;
    std::string line = commandLine;
    StartProgram(line.data());
    if (chdir(cwd) != 0) return;
    HandleCreate();
}

ExpectedPlot LayOut(int width, int height) {
    // Has to come before everything below, which reads the viewport and scales for this size.
    HandleSize(false, width, height);
    ExpectedPlot plot;
    plot.width = width;
    plot.height = height;
    plot.referenceWidth = CurrentView().referenceWidth;
    plot.referenceHeight = CurrentView().referenceHeight;
    plot.background = FromFloats(Palette[0]);
    plot.grid = FromFloats(Palette[4]);
    plot.white = FromFloats(Palette[2]);
    Drawn drawn = CollectDrawn();
    int colour = plotState.curveColour;
    for (int k = 1; k <= plotState.seriesCount; ++k) {
        // Advances before use, so the first series gets the colour after curveColour, and series k
        // stands at index k - 1 in both lists.
        colour = NextSeriesColour(colour);
        plot.seriesColour.push_back(FromFloats(Palette[colour]));
        plot.isolatedDiamonds.push_back(IsolatedDiamonds(k, drawn));
    }
    plot.timeGridColumns = TimeGridColumns();
    plot.magnitudeGridRows = MagnitudeGridRows();
    // Without observations the end index would be -1. Both ends come from all loaded observations,
    // so they may lie outside the window.
    if (plotState.pointCount > 0) {
        plot.firstSeriesStart = ToPixel(Observation(0));
        plot.firstSeriesEnd = ToPixel(Observation(plotState.pointCount - 1));
    }
    // Anchored 80 PlotUnits in; upright text of size 4 starts two glyph widths (2 x 14) left of
    // its anchor, and every digit and the minus sign have a stroke at the glyph's left edge.
    const double labelLeft = std::trunc(plotState.unitWindow.left + 80.0) - 2.0 * 14.0;
    // With left = 0 the label starts at 80 - 28 = 52 PlotUnits; a window 2000 units and 1000
    // pixels wide puts that in column 26.
    plot.magnitudeLabelColumn = static_cast<int>(std::floor(PixelX(labelLeft)));
    return plot;
}

// Searches a square of 2 * reach + 1 pixels a side, 9 pixels for reach 1. Contains is asked before
// At, so a centre near the edge just has fewer pixels to match.
bool ColourAround(const Picture& image, PixelPoint centre, const Rgb& colour, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.Contains(centre.x + dx, centre.y + dy) && Near(image.At(centre.x + dx, centre.y + dy), colour))
                return true;
    return false;
}

bool ShowStar(ShownStar& star, const std::string& name, const std::vector<FixtureFile>& files,
              const std::string& commandLine) {
    star.run = std::make_unique<ProgramRun>(name, files, commandLine);
    if (!star.run->WaitForWindow()) return false;
    star.first = star.run->WaitForPaint("first-paint");
    star.usualTitle = star.run->Title();
    std::tie(star.width, star.height) = star.run->ClientSize();
    LoadStar(star.run->folder(), commandLine);
    // Called for its effect on plotState, which then matches the real window's size; the returned
    // plot is dropped.
    LayOut(star.width, star.height);
    return true;
}

}  // namespace e2e
