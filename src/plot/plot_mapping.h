// The mapping between data (time, magnitude) and PlotUnits, mirroring, and the ends of an axis:
// the one definition the composition, the view commands, the readout and the input all use.
#pragma once

#include "base/plot_state.h"
#include "data/array_pool.h"

// The mapping of one axis into PlotUnits, before any mirroring, held apart from the state so that
// a loop over many observations keeps it in registers.
struct AxisMapping {
    double origin;
    double scale;
    double offset;

    double operator()(double value) const { return (value - origin) * scale + offset; }
};

inline AxisMapping MappingOf(const PlotState& state, int axis) {
    return AxisMapping{state.axisOrigin[axis], state.axisScale[axis], static_cast<double>(state.axisOffset[axis])};
}

// Axis 0 is time, axis 1 magnitude; the value in PlotUnits before any mirroring.
inline double DataToPlotUnits(const PlotState& state, int axis, double value) { return MappingOf(state, axis)(value); }
// The inverse of DataToPlotUnits; it never mirrors, so callers hand it unmirrored coordinates.
double PlotUnitsToData(const PlotState& state, int axis, double units);

// Magnitudes grow downwards: a vertical coordinate reflected within `rect` (bottom + top - y).
inline double MirrorWithin(const UnitRect& rect, double y) { return (rect.bottom + rect.top) - y; }

// A point in PlotUnits as the primitives take it.
inline Vertex VertexAt(double x, double y) { return Vertex{static_cast<float>(x), static_cast<float>(y)}; }

// Where an observation is drawn in PlotUnits: both axes mapped, the magnitude mirrored within the
// window.
inline Vertex MapObservation(const PlotState& state, double time, double magnitude) {
    return VertexAt(DataToPlotUnits(state, 0, time), MirrorWithin(state.unitWindow, DataToPlotUnits(state, 1, magnitude)));
}

// The composition's mapping of an observation, held apart from the state as the mappings are, for
// loops over many observations and for whoever must place them as the composition does.
struct ObservationMapping {
    AxisMapping time;
    AxisMapping magnitude;
    UnitRect window;

    Vertex operator()(double t, double m) const { return VertexAt(time(t), MirrorWithin(window, magnitude(m))); }
};

inline ObservationMapping ObservationMappingOf(const PlotState& state) {
    return ObservationMapping{MappingOf(state, 0), MappingOf(state, 1), state.unitWindow};
}

// The lower (left, bottom) and upper (right, top) end of an axis of a rectangle.
double& LowerEnd(UnitRect& rect, int axis);
double& UpperEnd(UnitRect& rect, int axis);
double LowerEnd(const UnitRect& rect, int axis);
double UpperEnd(const UnitRect& rect, int axis);
