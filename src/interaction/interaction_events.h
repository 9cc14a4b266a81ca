// The two routines through which input reaches the plot: HandleInteraction for the mouse, the wheel,
// typed keys and the timer, HandleViewKey for the keys that move the view.
#pragma once

#include "base/input_codes.h"
#include "base/plot_state.h"

struct GesturePoint {
    double x, y;
};

// The pointer's scene points of the gesture in progress: entry 0 the first zoom corner, entry 1
// the second corner or the current pan point.
struct Gesture {
    GesturePoint gesturePoints[2];
};

void HandleInteraction(PlotState& state, int32_t event, int32_t& buttonState, float x, float y);
// The arrows (a tenth of the view, half with `shiftHeld`), Home (the first view) and Backspace (the
// view before): they do nothing while the sweep runs or the right button pans.
void HandleViewKey(PlotState& state, int virtualKey, bool shiftHeld);

const Gesture& CurrentGesture();
// No gesture begun, as at start-up. Tests only.
void ResetGestureForTests();
// Puts back a gesture taken earlier with CurrentGesture(). Tests only.
void RestoreGestureForTests(const Gesture& saved);
