// Settles the data range by rangeMode and rebuilds the scene list around the composition.
#pragma once

#include <cstdint>

#include "base/plot_state.h"

// Zooming has no end of its own: R held down, or zoom rectangles reaching far beyond the window,
// would take a range past the largest double, and one-pixel zoom rectangles near zero (where doubles
// resolve far finer than anywhere else) make the mapping overflow the float vertices. Beyond 1e15 no
// date is drawn (day numbers end at 2.1e9) and every whole number below it is a double; 1e-12 is six
// decades below the finest time an export records (a millionth of a day) and nine below the finest
// magnitude, so neither limit shows in any view that resolves an observation. The rebuild holds
// every range within them.
constexpr double MaxViewEnd = 1e15;
constexpr double MinViewWidth = 1e-12;

// Rebuilds the scene and draws the overlay. False when the scene could not be held whole: the
// caller says so (the title).
bool RebuildScene(PlotState& state);
// Whether the scene was composed for one view only (culled to a sweep's view, or reduced for the
// pixels of a large scene's) other than `projection` over `viewport`, so that before it is shown
// through them it must be composed for them.
bool SceneComposedForAnotherView(const UnitRect& projection, const Viewport& viewport);
// Composes the scene again from the state it was last composed from, for `projection` over
// `viewport`: whole, or reduced for those pixels when it is large. False when it could not be held
// whole.
bool ComposeSceneFor(const UnitRect& projection, const Viewport& viewport);
// Padded extent of n >= 1 observations: 10 % of the time span and 5 % of the magnitude span; an
// axis without a span gets a day, or half a magnitude, either side of its one value.
UnitRect ComputeDataRange(const double* times, const double* magnitudes, int32_t n);
// Index i with v[i] <= x < v[i + 1] over an ascending array of n >= 1 values; -1 before v[0] or
// for a NaN key, n - 1 beyond v[n - 1].
int32_t FindFloorIndex(const double* v, double x, int32_t n);

// Nothing composed for one view only, scenes reduced above ReducedAbove, as at start-up. Tests only.
void ResetSceneRebuildForTests();
// Scenes of more than `observations` marks and joins are reduced from now on, so that a small star
// (under the sanitizers, in a fuzz target) takes the reduced path too. Tests only.
void ReduceScenesAboveForTests(int64_t observations);
