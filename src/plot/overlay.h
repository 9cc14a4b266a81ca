// The overlay, drawn over the scene at every paint and after every rebuild, outside the scene list:
// the rings of the highlighted observers' observations (plot/observer_highlight.h), the legend
// (plot/legend.h), the middle button's mark around the observation read off, and the cross of a
// pending zoom corner.
#pragma once

#include <cstdint>

#include "base/plot_state.h"

// An observation by its series (1, 2, ...) and its index in the observation columns, and which of
// its marks (plot/phase_fold.h: DrawnCycles) is meant; series 0 is no observation.
struct ObservationHit {
    int32_t series;
    int32_t index;
    int32_t cycle = 0;
};

inline bool operator==(const ObservationHit& a, const ObservationHit& b) {
    return a.series == b.series && (a.series == 0 || (a.index == b.index && a.cycle == b.cycle));
}

// The observation the readout marks; series 0 for none. The index must be one of the columns as
// they are loaded now.
void MarkObservation(const ObservationHit& hit);
ObservationHit MarkedObservation();

void DrawOverlay(PlotState& state);

// The style of the overlay's solid lines and fills: palette entry `colour`, `lineWidth` pixels.
DrawStyle OverlayStyle(const PlotState& state, int32_t colour, int32_t lineWidth);

// No observation marked, as at start-up. Tests only.
void ResetOverlayForTests();
