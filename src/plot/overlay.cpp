#include "plot/overlay.h"

#include "data/array_pool.h"
#include "draw/primitives.h"
#include "plot/legend.h"
#include "plot/observer_highlight.h"
#include "plot/phase_fold.h"
#include "plot/plot_mapping.h"
#include "plot/view_options.h"

namespace {

constexpr int32_t CornerColour = 6;
constexpr int32_t MarkColour = 1;
constexpr double MarkHalfSidePixels = 6.0;

struct Overlay {
    ObservationHit marked{0, 0};
};

Overlay overlay;

// A white square, the same size in pixels at every zoom, around the observation's mark as the scene
// draws it now.
void DrawMark(PlotState& state, const ObservationHit& mark) {
    const Vertex centre = MapObservation(state, DrawnAbscissa(PoolDouble(state.timeBase)[mark.index], mark.cycle),
                                         PoolDouble(state.magnitudeBase)[mark.index]);
    const auto halfWidth = static_cast<float>(MarkHalfSidePixels * (state.projection.right - state.projection.left) /
                                              state.viewport.width);
    const auto halfHeight = static_cast<float>(MarkHalfSidePixels * (state.projection.top - state.projection.bottom) /
                                               state.viewport.height);
    const Vertex square[5] = {{centre.x - halfWidth, centre.y - halfHeight},
                              {centre.x + halfWidth, centre.y - halfHeight},
                              {centre.x + halfWidth, centre.y + halfHeight},
                              {centre.x - halfWidth, centre.y + halfHeight},
                              {centre.x - halfWidth, centre.y - halfHeight}};
    DrawPolyline(square, 5, OverlayStyle(state, MarkColour, 2));
}

// A ring around every mark of the highlighted observers in the view, each pixel's once: ringed
// pixels look alike, so a large star draws no more rings than the viewport has pixels.
void DrawHighlights(const PlotState& state, const std::vector<std::string>& observers) {
    std::vector<ViewPixel> pixels;
    HighlightedInView(state, observers, &pixels);
    for (const ViewPixel& pixel : pixels) DrawRing(state, CentreOfPixel(state, pixel), RingColour);
}

}  // namespace

DrawStyle OverlayStyle(const PlotState& state, int32_t colour, int32_t lineWidth) {
    DrawStyle style = state.drawStyle;
    style.colour = colour;
    style.stipple = 1;
    style.useGridColour = 0;
    style.lineWidth = lineWidth;
    return style;
}

void MarkObservation(const ObservationHit& hit) { overlay.marked = hit; }

ObservationHit MarkedObservation() { return overlay.marked; }

void DrawOverlay(PlotState& state) {
    // The mark comes before the cross, whose journal code ClearCorner drops as the last one. The
    // rings and the legend lie under the mark.
    const ViewOptions& options = CurrentViewOptions();
    if (!options.observers.empty()) DrawHighlights(state, options.observers);
    if (options.legend) DrawLegend(state, options.observers);
    if (overlay.marked.series != 0) DrawMark(state, overlay.marked);
    state.drawStyle.colour = CornerColour;
    if (state.cornerPending == 0) return;
    const Vertex anchor =
        VertexAt(DataToPlotUnits(state, 0, state.cornerMarkX), DataToPlotUnits(state, 1, state.cornerMarkY));
    DrawCrosses(&anchor, 1, state.drawStyle);
}

void ResetOverlayForTests() { overlay = Overlay{}; }
