// Draws the plot into the scene list: grid, centre mark, labels, every series.
#pragma once

#include <limits>

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "data/column_summary.h"
#include "plot/pixel_reduction.h"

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

// What a scene is composed for. By default the whole scene. With `drawnWithin` (a rectangle in
// PlotUnits, mirrored as the vertices are), a mark or join whose points all lie beyond one of its
// edges is journalled but not drawn: the rectangle must hold what can be seen, widened by a mark's
// half width. With `reducedFor`, the marks and joins go through a reduction for the view of that
// grid (plot/pixel_reduction.h), from the observations `summary` finds (plot/kept_observations.h).
// Either way the journal is that of the whole scene.
struct ComposedView {
    UnitRect drawnWithin{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    const PixelGrid* reducedFor = nullptr;
    const ColumnSummary* summary = nullptr;
};

void ComposePlot(PlotState& state, const double* times, const double* magnitudes, Vertex* vertices,
                 const ComposedView& view = ComposedView{});
// The marks and joins the series of a scene draw: one primitive each (two marks of each observation
// in the phase view).
int64_t DrawnObservations(const PlotState& state);
// Half the width and height of the diamond that marks the start of a run.
constexpr float DiamondHalfWidth = 8.0f;
