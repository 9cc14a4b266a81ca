// The observations of a series in time order whose marks and joins a reduction for one view keeps,
// found from the column summary rather than from every observation. In time order the
// observations of one pixel column follow one another, so a column is a range of indices: within
// it the summary finds the breaks of the joined runs, each run's lowest and highest magnitude and
// the two that reach lowest and highest for the column rule, and a search by halves the join that
// crosses the column's middle. A reduction given these observations draws what it draws when given
// all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/column_summary.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_mapping.h"

// Whether the times of observations first to end - 1 never fall, or never rise.
bool InTimeOrder(const ColumnSummary& summary, int32_t first, int32_t end);

// Calls `visit(j, continues)` in index order for each observation of first to end - 1 (in time
// order) that a reduction for `grid` may keep. `continues` says that every observation between
// the one visited before and j is joined to the one before it, so that the path comes to j from
// the one visited before; otherwise those between lie far beyond the view and it comes from j - 1.
void VisitKeptObservations(const ColumnSummary& summary, const ObservationMapping& place, const PixelGrid& grid,
                           int32_t first, int32_t end, double joinGap, const std::function<void(int32_t, bool)>& visit);
