#include "plot/plot_composition.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "base/checked_truncation.h"
#include "data/calendar.h"
#include "data/julian_date.h"
#include "draw/primitives.h"
#include "plot/kept_observations.h"
#include "plot/marked_observations.h"
#include "plot/phase_fold.h"
#include "plot/plot_mapping.h"
#include "plot/view_options.h"

namespace {

constexpr int32_t OriginLineColour = 35;
constexpr int32_t CentreMarkColour = 11;
constexpr int32_t LabelColour = 2;
constexpr int32_t AnimationLabelColour = 10;
constexpr int32_t LabelCapacity = sizeof(PlotState::labelText) - 1;

// A sound layout puts 10 to 25 grid lines across the window, so about 75 with the window's width
// beyond each edge; a count far above that only comes from a mapping that degenerated (a range
// below the double's normal range), and drawing it would never end.
constexpr double MaxGridLines = 100000.0;

// The grid lines of one axis: line j (0 to count - 1) lies at (j - originLine) * spacing + offset,
// and runs across the window from `acrossFrom` to `acrossTo`; its value starts at `firstValue`.
struct GridSpan {
    double offset;
    double spacing;
    int32_t originLine;
    int32_t count;
    double acrossLower, acrossUpper;
    double acrossFrom, acrossTo;
    double firstValue;
};

// False when the axis has no lines (and so no labels).
bool MeasureGrid(const PlotState& state, int axis, GridSpan& span) {
    int32_t lo = 0;
    int32_t hi = 0;
    const UnitRect& window = state.unitWindow;
    if (!TruncateToInt32(LowerEnd(window, axis), lo) || !TruncateToInt32(UpperEnd(window, axis), hi)) return false;
    double p = state.axisOffset[axis];
    double s = state.tickSpacing[axis];
    int32_t g = 0;
    int32_t n = 0;
    if (!TruncateToInt32((p + hi - 2.0 * lo - 1) / s, g)) return false;
    double last = g + (2.0 * hi - p - lo - 1) / s;
    if (!TruncateToInt32(last, n) || n < 0 || n >= MaxGridLines) return false;

    span.offset = p;
    span.spacing = s;
    span.originLine = g;
    span.count = n + 1;
    span.acrossLower = LowerEnd(state.unitWindow, 1 - axis);
    span.acrossUpper = UpperEnd(state.unitWindow, 1 - axis);
    span.acrossFrom = 2 * span.acrossLower - span.acrossUpper;
    span.acrossTo = 2 * span.acrossUpper - span.acrossLower;
    span.firstValue = state.axisOrigin[axis] - g * state.tickStep[axis];
    return true;
}

double LineCoordinate(const GridSpan& span, int32_t j) {
    return (static_cast<double>(j) - span.originLine) * span.spacing + span.offset;
}

// The day number of a time grid value, when the value is a whole day (to within 0.0001) that an
// int32 day number holds. Rounded down, not toward zero, so that the days before 31/12/1899 (the
// negative day numbers) are whole days too.
bool WholeDay(double value, DayNumber& day) {
    return TruncateToInt32(std::floor(value + 0.1), day) && std::fabs(value - day) <= 0.0001;
}

// The time axis has its grid lines at whole days only, the phase axis at every step.
bool TimeAxisLineAt(double value) {
    DayNumber day = 0;
    return PhaseViewShown() || WholeDay(value, day);
}

void DrawGridAxis(PlotState& state, int axis, Vertex* vertices) {
    GridSpan span{};
    if (!MeasureGrid(state, axis, span)) return;
    double value = span.firstValue;
    for (int32_t j = 0; j < span.count; ++j, value += state.tickStep[axis]) {
        double c = LineCoordinate(span, j);
        if (axis == 0) {
            vertices[0] = VertexAt(c, MirrorWithin(state.unitWindow, span.acrossFrom));
            vertices[1] = VertexAt(c, MirrorWithin(state.unitWindow, span.acrossTo));
        } else {
            vertices[0] = VertexAt(span.acrossFrom, MirrorWithin(state.unitWindow, c));
            vertices[1] = VertexAt(span.acrossTo, MirrorWithin(state.unitWindow, c));
        }
        state.drawStyle.useGridColour = 1;
        if (axis == 0 && !TimeAxisLineAt(value)) continue;
        if (axis == 1 && j == span.originLine) {
            state.drawStyle.colour = OriginLineColour;
            state.drawStyle.useGridColour = 0;
        }
        DrawPolyline(vertices, 2, state.drawStyle);
    }
}

// The horizontal middle of the window over the lowest tenth of its height.
void DrawCentreMark(PlotState& state, Vertex* vertices) {
    const UnitRect& window = state.unitWindow;
    state.drawStyle.colour = CentreMarkColour;
    state.drawStyle.useGridColour = 0;
    double x = (window.left + window.right) * 0.5;
    vertices[0] = VertexAt(x, window.bottom);
    vertices[1] = VertexAt(x, window.bottom + (window.top - window.bottom) * 0.1);
    DrawPolyline(vertices, 2, state.drawStyle);
}

// The label of the whole-day grid line of `day` into `text`: its date, drawn `dateLength` characters
// long, or (Labels=jd, key J) its Julian Date at 0 h UT, "2459945.5", drawn as long as it is.
// Returns the characters to draw.
int32_t WriteTimeLabel(DayNumber day, int32_t dateLength, char* text) {
    if (CurrentViewOptions().timeLabels == TimeLabels::Calendar) {
        FormatDate(day, text);
        return dateLength;
    }
    const int written = std::snprintf(text, sizeof(PlotState::labelText), "%.1f", JulianDateOfStoredTime(day));
    return written < LabelCapacity ? written : LabelCapacity;
}

// A number label of `axis` (magnitudes, phases) into labelText, left-justified with the axis'
// decimals; only its layout's length is drawn, so the trailing blanks never show.
void WriteNumberLabel(PlotState& state, int axis, double value) {
    std::snprintf(state.labelText, sizeof state.labelText, "%-16.*f", state.labelDecimals[axis], value);
}

// The label of the time axis' grid line at `value` into labelText, with the characters to draw:
// a time label at a whole day, or a phase. False for a line without one. The line within half a
// step of phase 0 is phase 0, whichever way the sum of the steps before it rounded: its label never
// reads "-0.0".
bool WriteTimeAxisLabel(PlotState& state, double value, int32_t length, int32_t& drawn) {
    drawn = length;
    if (PhaseViewShown()) {
        WriteNumberLabel(state, 0, std::fabs(value) < 0.5 * state.tickStep[0] ? 0.0 : value);
        return true;
    }
    DayNumber day = 0;
    if (!WholeDay(value, day)) return false;
    drawn = WriteTimeLabel(day, length, state.labelText);
    return true;
}

// Time labels (dates or phases) turned along the top, numbers upright along the left edge, one per
// grid line. A label is cut to the 16 characters of labelText, however long its layout asks it to be.
void DrawLabelAxis(PlotState& state, int axis, Vertex* vertices) {
    GridSpan span{};
    if (!MeasureGrid(state, axis, span)) return;
    int32_t q = 0;
    if (!TruncateToInt32(span.acrossLower + 80.0, q)) return;
    int32_t length = state.labelLength[axis];
    length = length < 0 ? 0 : (length > LabelCapacity ? LabelCapacity : length);

    double value = span.firstValue;
    for (int32_t j = 0; j < span.count; ++j, value += state.tickStep[axis]) {
        double c = LineCoordinate(span, j);
        int32_t drawn = length;
        if (axis == 0) {
            double drop = state.labelLength[0] * 25 * static_cast<double>(state.aspectRatio);
            vertices[2] = VertexAt(c, MirrorWithin(state.unitWindow, q) - drop);
            if (!WriteTimeAxisLabel(state, value, length, drawn)) continue;
        } else {
            vertices[2] = VertexAt(q, MirrorWithin(state.unitWindow, c));
            WriteNumberLabel(state, 1, value);
        }
        state.drawStyle.colour = state.animationState > 0 ? AnimationLabelColour : LabelColour;
        state.drawStyle.useGridColour = 0;
        state.drawStyle.vertical = axis == 0 ? 1 : 0;
        DrawText(vertices[2], drawn, state.labelText, state.drawStyle, state.aspectRatio);
    }
}

// One bit for each edge of `box` that a coordinate lies beyond, left and right for x, bottom and
// top for y; none for a coordinate that is not a number, so that such a point is always drawn.
unsigned EdgesBeyondX(const UnitRect& box, double x) {
    return static_cast<unsigned>(x < box.left) | static_cast<unsigned>(x > box.right) << 1;
}

unsigned EdgesBeyondY(const UnitRect& box, double y) {
    return static_cast<unsigned>(y < box.bottom) << 2 | static_cast<unsigned>(y > box.top) << 3;
}

// Observation j: a join back to the observation before, whose vertex is `previous`, or the diamond
// of a run's start.
void DrawObservation(Reduction& reduction, const SeriesRuns& runs, int32_t j, const Vertex& current,
                     const Vertex& previous) {
    if (runs.Joined(j)) {
        DrawJoin(reduction, current, previous, runs.style);
    } else {
        DrawDiamond(reduction, current, runs.style);
    }
}

// Every observation, with a segment with both ends beyond one edge of `drawnWithin`, or a diamond
// whose centre is beyond one, left out. Most of those lie beyond the left or right edge: the
// magnitude is mapped only for the others.
void DrawEveryObservation(Reduction& reduction, const SeriesRuns& runs, const UnitRect& drawnWithin) {
    const UnitRect& box = drawnWithin;
    // The edges the previous observation lies beyond, as far as they were looked at, and its
    // vertex when it was drawn (a joined run maps each observation once).
    unsigned previousEdges = 0;
    Vertex previous{};
    bool previousDrawn = false;
    for (int32_t j = runs.first; j < runs.last; ++j) {
        const bool joined = runs.Joined(j);
        unsigned edges = EdgesBeyondX(box, runs.place.time(runs.times[j]));
        if ((joined ? edges & previousEdges : edges) == 0) {
            edges |= EdgesBeyondY(box, MirrorWithin(runs.place.window, runs.place.magnitude(runs.magnitudes[j])));
        }
        const bool outside = (joined ? edges & previousEdges : edges) != 0;
        previousEdges = edges;
        if (outside) {
            previousDrawn = false;
            continue;
        }
        const Vertex current = runs.At(j);
        DrawObservation(reduction, runs, j, current, previousDrawn || !joined ? previous : runs.At(j - 1));
        previous = current;
        previousDrawn = true;
    }
}

// The observations a reduction for the view keeps, from the column summary.
void DrawKeptObservations(Reduction& reduction, const SeriesRuns& runs, const ColumnSummary& summary) {
    Vertex previous{};
    VisitKeptObservations(summary, runs.place, reduction.grid, runs.first, runs.last, runs.joinGap,
                          [&](int32_t j, bool continues) {
                              const Vertex current = runs.At(j);
                              DrawObservation(reduction, runs, j, current, continues ? previous : runs.At(j - 1));
                              previous = current;
                          });
}

// Observations first to last - 1 as runs: a segment back to the previous observation when it is
// closer in time than the join gap, a diamond where a run starts, each through the reduction of
// the view composed for. Every mark and join journals the same code, so those the view leaves
// out are journalled together at the end. V1 ends as the last observation, drawn or not.
void DrawRuns(PlotState& state, const double* times, const double* magnitudes, int32_t first, int32_t last,
              double joinGap, Vertex* vertices, const ComposedView& view, Reduction& reduction) {
    // Local copies: the primitives may change the state, so its fields would be read again for
    // every observation.
    const SeriesRuns runs{times, magnitudes, first, last, joinGap, ObservationMappingOf(state), state.drawStyle};
    // The kept observations assume that every observation of the series is drawn one way.
    const MarkedLooks looks = MarkedLooksOf(state, first, last);
    int64_t primitives = last - first;
    StartReduction(reduction, view.reducedFor);
    if (looks.flags != 0) {
        primitives = DrawMarkedObservations(reduction, runs, looks, view.drawnWithin);
    } else if (view.reducedFor != nullptr && view.summary != nullptr) {
        DrawKeptObservations(reduction, runs, *view.summary);
    } else {
        DrawEveryObservation(reduction, runs, view.drawnWithin);
    }
    const int64_t drawn = FinishReduction(reduction);
    JournalLeftOutLines(static_cast<int32_t>(primitives - drawn));
    if (first < last) vertices[0] = vertices[1] = runs.At(last - 1);
}

// The phase view: observations first to last - 1, each as a diamond at its folded phase and
// another a cycle later, none joined (neighbours in phase may lie many cycles apart). The phase
// is taken once for both marks. V1 ends as the later mark of the last observation. No sweep runs
// in the phase view, so it is composed whole, or for a large star reduced for the view's pixels.
void DrawFoldedSeries(PlotState& state, const double* times, const double* magnitudes, int32_t first, int32_t last,
                      Vertex* vertices, const ComposedView& view, Reduction& reduction) {
    const PhaseFold fold = CurrentFold();
    const AxisMapping phaseMapping = MappingOf(state, 0);
    const AxisMapping magnitudeMapping = MappingOf(state, 1);
    const UnitRect window = state.unitWindow;
    const DrawStyle style = state.drawStyle;
    const MarkedLooks looks = MarkedLooksOf(state, first, last);
    // Each mark is one primitive, and its bar another: those the view leaves out are journalled
    // together at the end, as the runs do.
    int64_t primitives = 0;
    StartReduction(reduction, view.reducedFor);
    for (int32_t j = first; j < last; ++j) {
        const double phase = FoldedPhase(PhaseOf(fold, times[j]));
        const double y = MirrorWithin(window, magnitudeMapping(magnitudes[j]));
        vertices[0] = VertexAt(phaseMapping(phase), y);
        vertices[1] = VertexAt(phaseMapping(phase + 1.0), y);
        DrawFoldedObservation(reduction, looks, j, vertices[0], magnitudeMapping, window, magnitudes[j], style);
        DrawFoldedObservation(reduction, looks, j, vertices[1], magnitudeMapping, window, magnitudes[j], style);
        primitives += looks.Bar(j) ? 4 : 2;
    }
    const int64_t drawn = FinishReduction(reduction);
    JournalLeftOutLines(static_cast<int32_t>(primitives - drawn));
}

void DrawSeries(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices,
                const ComposedView& view) {
    Reduction reduction;
    int32_t colour = state.curveColour;
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        colour = NextSeriesColour(colour);
        state.drawStyle.colour = colour;
        state.drawStyle.useGridColour = 0;
        const IndexRange drawn = DrawnRange(state, k);
        if (PhaseViewShown()) {
            DrawFoldedSeries(state, times, magnitudes, drawn.first, drawn.end, vertices, view, reduction);
        } else {
            DrawRuns(state, times, magnitudes, drawn.first, drawn.end, state.joinGap[k == 1 ? 0 : 1], vertices, view,
                     reduction);
        }
        if (k == 1 && !PhaseViewShown()) {
            // The number stands at the end of the whole series, also when that lies outside the view.
            int32_t lastIndex = state.pointCount - 1;
            vertices[1] = MapObservation(state, times[lastIndex], magnitudes[lastIndex]);
        }
        vertices[1].x += 10.0f;
        state.drawStyle.vertical = 0;
        char number[12];
        std::snprintf(number, sizeof number, "%4d", k);
        DrawText(vertices[1], 4, number, state.drawStyle, state.aspectRatio);
    }
}

}  // namespace

IndexRange DrawnRange(const PlotState& state, int32_t series) {
    if (series == 1) return IndexRange{state.visibleFirst, state.visibleFirst + state.visibleCount};
    return IndexRange{state.seriesStart[series], state.seriesStart[series + 1]};
}

int32_t NextSeriesColour(int32_t colour) {
    int32_t step = (colour - 4) % 32;
    return (step < 0 ? step + 32 : step) + 5;
}

int64_t DrawnObservations(const PlotState& state) {
    if (state.pointCount < 1) return 0;
    int64_t count = 0;
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        const IndexRange drawn = DrawnRange(state, k);
        count += drawn.end - drawn.first;
    }
    return count * DrawnCycles();
}

void ComposePlot(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices,
                 const ComposedView& view) {
    state.drawStyle.colour = LabelColour;
    state.drawStyle.stipple = 1;
    state.drawStyle.useGridColour = 0;
    state.drawStyle.fontSize = 4;
    state.drawStyle.lineWidth = 1;
    state.magnitudeDown = 1;

    DrawGridAxis(state, 0, vertices);
    DrawGridAxis(state, 1, vertices);
    if (state.animationState == AnimOff) DrawCentreMark(state, vertices);
    DrawLabelAxis(state, 0, vertices);
    DrawLabelAxis(state, 1, vertices);
    // The first series' number stands at its last observation: without one (no first file, or no
    // observation of the band in it) the scene shows the grid and the labels only.
    if (state.pointCount > 0) DrawSeries(state, times, magnitudes, vertices, view);
}
