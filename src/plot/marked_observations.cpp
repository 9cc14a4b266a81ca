/*
 * Draws observations that the view options show unlike the rest, sending marks, joins and bars to
 * the caller's Reduction. MarkedLooksOf first settles which looks occur in a range of indices. Its
 * result then goes to DrawMarkedObservations for a whole series or to DrawFoldedObservation for a
 * single mark of the phase view. Both choose between limit mark and diamond by the same flag and
 * send a bar after its mark, but only the series path knows joins and leaves out what lies outside
 * a rectangle.
 */
#include "plot/marked_observations.h"

#include <algorithm>
#include <limits>

#include "base/box_edges.h"
#include "plot/plot_composition.h"
#include "plot/view_options.h"

namespace {

bool BeyondOneEdge(const UnitRect& box, const Vertex* v, int32_t n) {
    return AllBeyondOneEdge(v, n, box.left, box.right, box.bottom, box.top);
}

DrawStyle StyleOf(bool grey, const DrawStyle& series) {
    DrawStyle style = series;
    if (grey) style.colour = DiscrepantColour;
    return style;
}

// The phase view leaves nothing out.
constexpr UnitRect WholePlane{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

// The open triangle below the value at `at`, as a closed polyline.
void DrawLimitMark(Reduction& reduction, const Vertex& at, const DrawStyle& style, const UnitRect& box) {
    const Vertex corners[4] = {
        {at.x - LimitHalfWidth, at.y},
        {at.x + LimitHalfWidth, at.y},
        {at.x, at.y - LimitDepth},
        {at.x - LimitHalfWidth, at.y},
    };
    if (!BeyondOneEdge(box, corners, 4)) DrawMark(reduction, corners, 4, MarkFill::Outline, style);
}

// An end of a bar, held within BarReach of the window: a file may give an uncertainty as large
// as a float holds, whose end would map beyond the float vertices (and the pixels the reduction
// keys its marks by); no view reaches that far beyond the window, so the bar looks the same.
constexpr double BarReach = 1e9;

// The value is mirrored before it is clamped, so the limits apply to the place where it is drawn.
// With a window from 0 to 3000 an end stays between -1e9 and 1e9 + 3000, which a float can hold.
double BarEnd(const AxisMapping& magnitudeMapping, const UnitRect& window, double magnitude) {
    return std::clamp(MirrorWithin(window, magnitudeMapping(magnitude)), window.bottom - BarReach,
                      window.top + BarReach);
}

// The vertical bar from magnitude - uncertainty to magnitude + uncertainty at x.
void DrawErrorBar(Reduction& reduction, float x, const AxisMapping& magnitudeMapping, const UnitRect& window,
                  double magnitude, double uncertainty, const DrawStyle& style, const UnitRect& box) {
    // Which of the two ends is the upper one depends on the mapping; neither the edge test nor the
    // line needs to know.
    const Vertex ends[2] = {VertexAt(x, BarEnd(magnitudeMapping, window, magnitude - uncertainty)),
                            VertexAt(x, BarEnd(magnitudeMapping, window, magnitude + uncertainty))};
    if (!BeyondOneEdge(box, ends, 2)) DrawMark(reduction, ends, 2, MarkFill::Outline, style);
}

// Observation j's join back, diamond or limit mark, as the looks draw it.
void DrawMarkOrJoin(Reduction& reduction, const SeriesRuns& runs, const MarkedLooks& looks, int32_t j,
                    const Vertex& current, const UnitRect& box) {
    const bool limit = looks.Limit(j);
    // Joined comes first because it is false at the first index, which keeps j - 1 inside the
    // range. If 4 to 7 lie within the gap and 5 is a limit, 5 gets a triangle, 6 a diamond, and 7
    // is joined to 6.
    if (runs.Joined(j) && !limit && !looks.Limit(j - 1)) {
        const Vertex previous = runs.At(j - 1);
        const Vertex ends[2] = {current, previous};
        // One discrepant end is enough to grey the whole join, so such an observation greys the
        // joins on both its sides.
        const DrawStyle style = StyleOf(looks.Grey(j) || looks.Grey(j - 1), runs.style);
        if (!BeyondOneEdge(box, ends, 2)) DrawJoin(reduction, current, previous, style);
        return;
    }
    const DrawStyle style = StyleOf(looks.Grey(j), runs.style);
    // The limit mark tests its own corners, as it hangs well below its value; a diamond is judged
    // by its centre alone.
    if (limit) {
        DrawLimitMark(reduction, current, style, box);
    } else if (!BeyondOneEdge(box, &current, 1)) {
        DrawDiamond(reduction, current, style);
    }
}

}  // namespace

MarkedLooks MarkedLooksOf(const PlotState& state, int32_t first, int32_t last) {
    MarkedLooks looks;
    // Flags of 0 make every look answer false before the null marks pointer is read.
    if (state.marksBase == 0) return looks;
    const ViewOptions& options = CurrentViewOptions();
    const auto wanted = static_cast<uint8_t>((options.fainter == FainterShown::Marked ? FainterThan : 0) |
                                             (options.discrepant == DiscrepantShown::Grey ? Discrepant : 0) |
                                             (options.errorBars ? HasUncertainty : 0));
    if (wanted == 0) return looks;
    const ObservationMarks* marks = PoolMarks(state.marksBase);
    uint8_t seen = 0;
    // The scan ends once each wanted flag has been met. If grey and bars are wanted but the range
    // holds only uncertainties, only HasUncertainty is returned.
    for (int32_t j = first; j < last && seen != wanted; ++j) seen |= marks[j].flags & wanted;
    looks.marks = marks;
    looks.flags = seen;
    return looks;
}

// There is no edge test here, so a caller that wants to leave diamonds out must decide that
// beforehand.
void DrawDiamond(Reduction& reduction, const Vertex& centre, const DrawStyle& style) {
    const Vertex corners[4] = {
        {centre.x + DiamondHalfWidth, centre.y},
        {centre.x, centre.y + DiamondHalfWidth},
        {centre.x - DiamondHalfWidth, centre.y},
        {centre.x, centre.y - DiamondHalfWidth},
    };
    DrawMark(reduction, corners, 4, MarkFill::Filled, style);
}

int64_t DrawMarkedObservations(Reduction& reduction, const SeriesRuns& runs, const MarkedLooks& looks,
                               const UnitRect& drawnWithin) {
    // Counts what the scene consists of, not what passed the edge test: ten observations, three of
    // them with bars, give 13 even if all lie outside.
    int64_t primitives = 0;
    for (int32_t j = runs.first; j < runs.last; ++j) {
        const Vertex current = runs.At(j);
        DrawMarkOrJoin(reduction, runs, looks, j, current, drawnWithin);
        ++primitives;
        if (!looks.Bar(j)) continue;
        // The bar takes the x already rounded for the mark, so the two share exactly the same
        // abscissa.
        DrawErrorBar(reduction, current.x, runs.place.magnitude, runs.place.window, runs.magnitudes[j],
                     looks.marks[j].uncertainty, StyleOf(looks.Grey(j), runs.style), drawnWithin);
        ++primitives;
    }
    return primitives;
}

// The caller has already mapped `at`; the magnitude is passed as well because the bar's ends must
// be mapped from magnitude minus and plus the uncertainty.
void DrawFoldedObservation(Reduction& reduction, const MarkedLooks& looks, int32_t j, const Vertex& at,
                           const AxisMapping& magnitudeMapping, const UnitRect& window, double magnitude,
                           const DrawStyle& style) {
    const DrawStyle drawn = StyleOf(looks.Grey(j), style);
    if (looks.Limit(j)) {
        DrawLimitMark(reduction, at, drawn, WholePlane);
    } else {
        DrawDiamond(reduction, at, drawn);
    }
    if (looks.Bar(j)) {
        DrawErrorBar(reduction, at.x, magnitudeMapping, window, magnitude, looks.marks[j].uncertainty, drawn,
                     WholePlane);
    }
}
