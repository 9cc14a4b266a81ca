// The observers highlighted (Observer=CODE, key O): where their observations are drawn in the view
// shown, for the overlay's rings and the title's count. Observer codes match in any case, as the
// band words do. Nothing is stored per observation: the marks column is read at each look.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"

// A pixel of the viewport, rows counted from the top.
struct ViewPixel {
    int32_t x, y;
};

// The highlighted observations the view shown draws: how many of them have a mark inside the
// viewport, and the pixels those marks fall on, each pixel once (in the phase view an observation
// has two marks). `pixels` may be null when only the count is wanted.
int64_t HighlightedInView(const PlotState& state, const std::vector<std::string>& observers,
                          std::vector<ViewPixel>* pixels);

// The pixel the point (x, y) in PlotUnits falls on through the projection shown; false outside
// the viewport (also for a point that is not a number).
bool PixelOfPoint(const PlotState& state, double x, double y, ViewPixel& pixel);

// Calls visit(j, pixel) for every mark the view shown draws inside the viewport, observation j of
// the columns, series by series (in the phase view both marks of each observation, one after the
// other). `wanted(j)` leaves out the observations it refuses before their marks are mapped.
template <class Wanted, class Visit>
void VisitMarksInView(const PlotState& state, Wanted wanted, Visit visit) {
    if (state.pointCount < 1 || state.viewport.width <= 0 || state.viewport.height <= 0) return;
    const double* times = PoolDouble(state.timeBase);
    const double* magnitudes = PoolDouble(state.magnitudeBase);
    const ObservationMapping place = ObservationMappingOf(state);
    const int32_t cycles = DrawnCycles();
    for (int32_t k = 1; k <= state.seriesCount; ++k) {
        const IndexRange drawn = DrawnRange(state, k);
        for (int32_t j = drawn.first; j < drawn.end; ++j) {
            if (!wanted(j)) continue;
            const double y = MirrorWithin(place.window, place.magnitude(magnitudes[j]));
            for (int32_t cycle = 0; cycle < cycles; ++cycle) {
                ViewPixel pixel{};
                if (PixelOfPoint(state, place.time(DrawnAbscissa(times[j], cycle)), y, pixel)) visit(j, pixel);
            }
        }
    }
}
// The point (x, y) of the view's pixel grid (x across, y down from the top; whole numbers are the
// corners of pixels), and the centre of a pixel, in PlotUnits through the projection shown.
Vertex PixelCorner(const PlotState& state, double x, double y);
Vertex CentreOfPixel(const PlotState& state, const ViewPixel& pixel);
// How many PlotUnits a pixel spans across (axis 0) and upwards (axis 1).
double UnitsPerPixel(const PlotState& state, int axis);

// The highlight's ring: the outline of a diamond RingHalfWidthPixels wide either way of `centre`
// (in PlotUnits), the same size in pixels at every zoom, in palette entry `colour`.
constexpr double RingHalfWidthPixels = 5.0;
constexpr int32_t RingColour = 1;
void DrawRing(const PlotState& state, const Vertex& centre, int32_t colour);

// The observers in one text: "ABC" or "ABC+DEF".
std::string ObserverList(const std::vector<std::string>& observers);
