// Draws the plot into the scene list: grid, centre mark, labels, every series; and the overlay.
#pragma once

#include "data/array_pool.h"
#include "plot/plot_state.h"

// The colour after `colour` in the cycle 5, 6, ..., 36, 5, ... that the series take one after
// another and key C steps: a mathematical modulo, so that any seed stays in the palette.
int32_t NextSeriesColour(int32_t colour);

void ComposePlot(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices);
// The cross on a pending zoom corner, drawn outside the scene list.
void DrawOverlay(PlotState& state);
