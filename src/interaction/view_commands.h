// The view commands in which the interactions end, and the animation step.
#pragma once

#include "base/plot_state.h"
#include "interaction/view_history.h"

void CommitView(PlotState& state);
// CommitView for the changes of view that Backspace steps back through (a zoom, the pan's release,
// a wheel notch, an arrow key): the view shown is remembered first, unless the sweep runs or the
// projection still shows that view (a right click without a move).
void CommitNewView(PlotState& state);
// Remembers the view shown, for Backspace.
void RememberShownView(const PlotState& state);
// Home: the first view of the star, as after start-up, at the client size taken last. Before the
// first size there is none, and nothing changes.
void ShowFirstView(PlotState& state);
// Backspace: the view remembered last, which is then forgotten; nothing changes when none is
// remembered.
void ShowPreviousView(PlotState& state);
// The views Backspace steps back through, each view its own: the time view's and the phase view's.
const ViewHistory& TimeViewHistory();
const ViewHistory& PhaseViewHistory();
// Another star: no view of the star before is remembered, for Backspace or for T.
void ForgetViews();
// T: the phase view and the time view in turn, each as T last left it, or its first view the first
// time it is shown. Nothing changes without a period, or before the first size.
void SwitchFoldedView(PlotState& state);
void ShowProjection(PlotState& state);
void MarkCorner(PlotState& state, double x, double y);
void ClearCorner(PlotState& state);
void AnimationStep(PlotState& state);
// The complete stop of the sweep: AnimOff, no timer (timerPeriod -1), so no later tick restarts it.
void StopAnimation(PlotState& state);

// No view remembered, as at start-up. Tests only.
void ResetViewCommandsForTests();
