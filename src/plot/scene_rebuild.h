// Settles the data range by rangeMode and rebuilds the scene list around the composition.
#pragma once

#include "base/plot_state.h"

// Rebuilds the scene and draws the overlay. False when the scene could not be held whole: the
// caller says so (the title).
bool RebuildScene(PlotState& state);
// Whether the scene holds only what the projection and viewport it was composed for can show, so
// that before it is shown through `projection` over `viewport` it must be composed whole.
bool SceneLeavesOutFor(const UnitRect& projection, const Viewport& viewport);
// Composes the scene whole, from the state it was last composed from. False when it could not be
// held whole.
bool ComposeWholeScene();
// Padded extent of n >= 1 observations: 10 % of the time span and 5 % of the magnitude span.
UnitRect ComputeDataRange(const double* times, const double* magnitudes, int32_t n);
// Index i with v[i] <= x < v[i + 1] over an ascending array of n >= 1 values; -1 before v[0] or
// for a NaN key, n - 1 beyond v[n - 1].
int32_t FindFloorIndex(const double* v, double x, int32_t n);

// Nothing composed for one view only, as at start-up. Tests only.
void ResetSceneRebuildForTests();
