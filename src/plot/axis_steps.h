// Round tick steps, the grid origin and the data-to-PlotUnits mapping of both axes.
#pragma once

#include "base/plot_state.h"

enum StepMode : int32_t { StepLeadingDigit = 0, StepOneTwoFive = 1, StepPowerOfTen = 2 };

// Splits |value| into a power of ten (`scale`) and a mantissa in [1, 10) and rounds the mantissa
// by `mode`; the rounded value is result / scale.
double NiceStep(double value, double& scale, int32_t mode);

// Maps dataRange onto unitWindow on both axes and chooses grid steps and label formats.
void LayoutTicks(PlotState& state);
