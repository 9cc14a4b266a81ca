// Draws the plot into the scene list: grid, centre mark, labels, every series.
#pragma once

#include "base/plot_state.h"
#include "data/array_pool.h"

// The colour after `colour` in the cycle 5, 6, ..., 36, 5, ... that the series take one after
// another and key C steps: a mathematical modulo, so that any seed stays in the palette.
int32_t NextSeriesColour(int32_t colour);

// Observations first to end - 1 of the columns.
struct IndexRange {
    int32_t first;
    int32_t end;
};
// The observations of series `series` (1 to seriesCount) that the scene draws: of the first, its
// visible range; every other whole.
IndexRange DrawnRange(const PlotState& state, int32_t series);

// With `drawnWithin` (a rectangle in PlotUnits, mirrored as the vertices are), a mark or join whose
// points all lie beyond one of its edges is journalled but not drawn: the rectangle must hold what
// can be seen, widened by a mark's half width.
void ComposePlot(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices,
                 const UnitRect* drawnWithin = nullptr);
// Half the width and height of the diamond that marks the start of a run.
constexpr float DiamondHalfWidth = 8.0f;
