// The one routine through which mouse, key and timer input reaches the plot.
#pragma once

#include "plot/plot_state.h"

enum InteractionEvent : int32_t { EventButton = 2, EventMove = 3, EventKey = 5, EventTimer = 6 };
enum ButtonState : int32_t { ButtonLeftUp = 1, ButtonRightUp = 3, ButtonLeftDown = 5, ButtonRightDown = 7 };

struct GesturePoint {
    double x, y;
};
extern GesturePoint gesturePoints[2];

void HandleInteraction(PlotState& state, int32_t event, int32_t& buttonState, float x, float y);
