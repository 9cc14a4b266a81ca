// Draws the plot into the scene list: grid, centre mark, labels, every series; and the overlay.
#pragma once

#include "data/array_pool.h"
#include "plot/plot_state.h"

void ComposePlot(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices);
// The cross on a pending zoom corner, drawn outside the scene list.
void DrawOverlay(PlotState& state);
