#include "base/plot_state.h"

// Zero at program start; every other starting value is set by the routine that owns the field.
PlotState plotState;
