#include "interaction/view_commands.h"

#include "data/array_pool.h"
#include "draw/journal.h"
#include "plot/phase_fold.h"
#include "plot/plot_mapping.h"
#include "plot/scene_rebuild.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"

namespace {

enum ViewKind { TimeView = 0, PhaseView = 1 };

struct ViewCommands {
    ViewHistory timeViews;
    ViewHistory phaseViews;
    // The data range each view showed when T last left it, by ViewKind.
    UnitRect leftView[2] = {};
    bool viewLeft[2] = {false, false};
};

ViewCommands commands;

ViewKind ShownKind() { return PhaseViewShown() ? PhaseView : TimeView; }

ViewHistory& ShownHistory() { return ShownKind() == PhaseView ? commands.phaseViews : commands.timeViews; }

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
    const UnitRect& p = state.projection;
    ShowDataRange(state, UnitRect{PlotUnitsToData(state, 0, p.left), PlotUnitsToData(state, 0, p.right),
                                  PlotUnitsToData(state, 1, p.bottom), PlotUnitsToData(state, 1, p.top)});
}

void CommitNewView(PlotState& state) {
    if (state.animationState == AnimOff && !(state.projection == state.unitWindow)) RememberShownView(state);
    CommitView(state);
}

void RememberShownView(const PlotState& state) { RememberView(ShownHistory(), state.dataRange); }

// The first view is the one a size change shows. Home at the first view remembers nothing.
void ShowFirstView(PlotState& state) {
    if (CurrentView().firstSize) return;
    const UnitRect shown = state.dataRange;
    if (state.cornerPending) ClearCorner(state);
    ResizeToClient(state);
    RefreshScene(state);
    if (!(shown == state.dataRange)) RememberView(ShownHistory(), shown);
}

// At the window's present size.
void ShowPreviousView(PlotState& state) {
    UnitRect view{};
    if (!TakeNewestView(ShownHistory(), view)) return;
    if (state.cornerPending) ClearCorner(state);
    ShowDataRange(state, view);
}

const ViewHistory& TimeViewHistory() { return commands.timeViews; }

const ViewHistory& PhaseViewHistory() { return commands.phaseViews; }

// A change of the kind of view, not of the view: neither history takes it.
void SwitchFoldedView(PlotState& state) {
    if (!CurrentFold().folded || CurrentView().firstSize) return;
    const ViewKind leaving = ShownKind();
    const ViewKind coming = leaving == PhaseView ? TimeView : PhaseView;
    commands.leftView[leaving] = state.dataRange;
    commands.viewLeft[leaving] = true;
    if (state.cornerPending) ClearCorner(state);
    ShowPhaseView(coming == PhaseView);
    if (commands.viewLeft[coming]) {
        ShowDataRange(state, commands.leftView[coming]);
    } else {
        ResizeToClient(state);
        RefreshScene(state);
    }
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

void ForgetViews() { commands = ViewCommands{}; }

void ResetViewCommandsForTests() { commands = ViewCommands{}; }
