// The view commands in which the interactions end, and the animation step.
#pragma once

#include "plot/plot_state.h"

void CommitView(PlotState& state);
void ShowProjection(PlotState& state);
void MarkCorner(PlotState& state, double x, double y);
void ClearCorner(PlotState& state);
void AnimationStep(PlotState& state);
