// The view commands in which the interactions end, and the animation step.
#pragma once

#include "base/plot_state.h"

void CommitView(PlotState& state);
void ShowProjection(PlotState& state);
void MarkCorner(PlotState& state, double x, double y);
void ClearCorner(PlotState& state);
void AnimationStep(PlotState& state);
// The complete stop of the sweep: AnimOff, no timer (timerPeriod -1), so no later tick restarts it.
void StopAnimation(PlotState& state);
