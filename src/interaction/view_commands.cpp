#include "interaction/view_commands.h"

#include "data/array_pool.h"
#include "draw/journal.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"

namespace {

// The interval search over the first series' times, with "before the first observation" read as 0.
int32_t FloorIndexOrZero(const PlotState& state, double key) {
    int32_t index = FindFloorIndex(PoolDouble(state.timeBase), key, state.pointCount);
    return index < 0 ? 0 : index;
}

double MeanMagnitude(const PlotState& state, int32_t first, int32_t last) {
    const double* magnitudes = PoolDouble(state.magnitudeBase);
    double sum = 0.0;
    for (int32_t i = first; i <= last; ++i) sum += magnitudes[i];
    return sum / static_cast<double>(last - first + 1);
}

// The timer runs at 8 ms while sweeping and at 2048 ms for the pause at the end and for the one
// tick after the rewind; it is restarted only when its period changes.
void ChooseTimerPeriod(PlotState& state, bool endPassed) {
    int32_t oldPeriod = state.timerPeriod;
    int32_t period;
    if (endPassed) {
        state.animationState = AnimEndPause;
        period = 256 << state.timerShift;
    } else if (state.animationState == AnimEndPause) {
        state.animationState = AnimRunning;
        period = 256 << state.timerShift;
    } else {
        period = 1 << state.timerShift;
    }
    if (period > 4096) period = 4096;
    state.timerPeriod = period;
    if (state.timerPeriod != oldPeriod) {
        StopTimer();
        StartTimer(state.timerPeriod);
    }
}

}  // namespace

void CommitView(PlotState& state) {
    state.targetTimeMin = PlotUnitsToData(state, 0, state.projection.left);
    state.targetMagMin = PlotUnitsToData(state, 1, state.projection.bottom);
    state.targetTimeMax = PlotUnitsToData(state, 0, state.projection.right);
    state.targetMagMax = PlotUnitsToData(state, 1, state.projection.top);
    state.rangeMode = 1;
    RefreshScene(state);
}

void ShowProjection(PlotState& state) {
    if (SceneComposedForAnotherView(state.projection, state.viewport)) {
        ReportSceneHeld(ComposeSceneFor(state.projection, state.viewport));
    }
    SetProjection(state.projection, state.viewport);
    RequestRepaint();
}

void MarkCorner(PlotState& state, double x, double y) {
    state.cornerPending = 1;
    state.cornerMarkX = PlotUnitsToData(state, 0, x);
    state.cornerMarkY = PlotUnitsToData(state, 1, y);
}

void ClearCorner(PlotState& state) {
    state.cornerPending = 0;
    DropLastJournalCode();
}

void StopAnimation(PlotState& state) {
    state.animationState = AnimOff;
    state.timerPeriod = -1;
    StopTimer();
}

void AnimationStep(PlotState& state) {
    // The searches need at least one observation.
    if (state.pointCount < 1) {
        StopAnimation(state);
        return;
    }
    double w = state.animationHalfWidth;
    int32_t windowFirst = FloorIndexOrZero(state, 0.0 * w + state.targetTimeMin);
    int32_t windowLast = FloorIndexOrZero(state, 0.0 * w + state.targetTimeMax);
    int32_t widenedFirst = FloorIndexOrZero(state, -2.0 * w + state.targetTimeMin);
    int32_t widenedLast = FloorIndexOrZero(state, 2.0 * w + state.targetTimeMax);
    // No observation near the window. A widened window that runs backwards holds none either: the
    // half-width is still unchosen (-1) when a timer message arrives that no sweep started.
    if (widenedLast <= widenedFirst) {
        StopAnimation(state);
        return;
    }
    // The curve is drawn from the widened window, so it enters and leaves at the plot edges.
    state.visibleFirst = widenedFirst;
    state.visibleCount = widenedLast - widenedFirst + 1;
    double mean = MeanMagnitude(state, windowFirst, windowLast);
    state.targetMagMin = mean - 1.0;
    state.targetMagMax = mean + 1.0;
    state.rangeMode = 0;
    ReportSceneHeld(RebuildScene(state));
    ShowProjection(state);
    ChooseTimerPeriod(state, windowLast == state.pointCount - 1);
}
