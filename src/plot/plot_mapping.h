// The mapping between data (time, magnitude) and PlotUnits, mirroring, and the ends of an axis:
// the one definition the composition, the view commands, the readout and the input all use.
#pragma once

#include "plot/plot_state.h"

// Axis 0 is time, axis 1 magnitude; the value in PlotUnits before any mirroring.
double DataToPlotUnits(const PlotState& state, int axis, double value);
// The inverse of DataToPlotUnits; it never mirrors, so callers hand it unmirrored coordinates.
double PlotUnitsToData(const PlotState& state, int axis, double units);

// Magnitudes grow downwards: a vertical coordinate reflected within `rect` (bottom + top - y).
double MirrorWithin(const UnitRect& rect, double y);

// The lower (left, bottom) and upper (right, top) end of an axis of a rectangle.
double& LowerEnd(UnitRect& rect, int axis);
double& UpperEnd(UnitRect& rect, int axis);
double LowerEnd(const UnitRect& rect, int axis);
double UpperEnd(const UnitRect& rect, int axis);
