// Settles the data range by rangeMode and rebuilds the scene list around the composition.
#pragma once

#include "plot/plot_state.h"

void RebuildScene(PlotState& state);
// Padded extent of n >= 1 observations: 10 % of the time span and 5 % of the magnitude span.
UnitRect ComputeDataRange(const double* times, const double* magnitudes, int32_t n);
// Index i with v[i] <= x < v[i + 1] over an ascending array of n >= 1 values; -1 before v[0] or
// for a NaN key, n - 1 beyond v[n - 1].
int32_t FindFloorIndex(const double* v, double x, int32_t n);
