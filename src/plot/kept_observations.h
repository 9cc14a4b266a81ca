// The observations of a series whose marks and joins a reduction for one view keeps, found from
// the column summary rather than from every observation. In time order the observations of one
// pixel column follow one another, so that a column is a range of indices: within it the summary
// finds the breaks of the joined runs, the joins across the column's middle and, in the lowest and
// the highest row, the observations that reach furthest. Observations that fall back into a
// column already left (times out of order by a little, as files with times of mixed precision
// have them) are visited one by one, up to the last of them; a series in no order at all is so
// visited whole. A reduction given these observations draws what it draws given all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/column_summary.h"
#include "plot/pixel_reduction.h"
#include "plot/plot_mapping.h"

// Calls `visit(j, continues)` in index order for each observation of first to end - 1 that a
// reduction for `grid` may keep. `continues` says that every observation between
// the one visited before and j is joined to the one before it, so that the path comes to j from
// the one visited before; otherwise those between lie far beyond the view and it comes from j - 1.
void VisitKeptObservations(const ColumnSummary& summary, const ObservationMapping& place, const PixelGrid& grid,
                           int32_t first, int32_t end, double joinGap, const std::function<void(int32_t, bool)>& visit);
