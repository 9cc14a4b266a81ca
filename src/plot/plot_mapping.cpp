/*
 * Takes window coordinates back to data values and picks a rectangle's edges by axis number, where
 * any axis but 0 counts as vertical.
 */
#include "plot/plot_mapping.h"

double PlotUnitsToData(const PlotState& state, int axis, double units) {
    // With origin 10, scale 2 and offset 4, 13 maps to 10, and (10 - 4) / 2 + 10 returns 13; the
    // scale must not be zero.
    return (units - static_cast<double>(state.axisOffset[axis])) / state.axisScale[axis] + state.axisOrigin[axis];
}

// Returns the edge itself, so assigning to the result changes `rect`.
double& LowerEnd(UnitRect& rect, int axis) { return axis == 0 ? rect.left : rect.bottom; }
double& UpperEnd(UnitRect& rect, int axis) { return axis == 0 ? rect.right : rect.top; }
double LowerEnd(const UnitRect& rect, int axis) { return axis == 0 ? rect.left : rect.bottom; }
double UpperEnd(const UnitRect& rect, int axis) { return axis == 0 ? rect.right : rect.top; }
