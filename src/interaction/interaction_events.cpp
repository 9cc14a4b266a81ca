#include "interaction/interaction_events.h"

#include <cmath>

#include "data/array_pool.h"
#include "data/observation_marks.h"
#include "interaction/view_commands.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "plot/plot_composition.h"
#include "plot/plot_mapping.h"
#include "plot/view_options.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"
#include "window/window_core.h"

namespace {

Gesture gesture;

// Largest and smallest join gap the keys B and H start from, by shiftSelect: first series, others.
constexpr double JoinGapMax[2] = {10.0, 60.0};
constexpr double JoinGapMin[2] = {0.00001, 0.0001};

constexpr double ZoomOutFactor = 1.25;
constexpr double ZoomInFactor = 0.8;

bool Animating(const PlotState& state) { return state.animationState != AnimOff; }

bool IsRightButton(int32_t button) { return (button & 3) == 3; }

// A drag only moves the projection, so its height is the window's: reflecting each end about the
// window's end on its side (2 * edge - end) gives the unmirrored range that CommitView expects.
// A rule of its own, not MirrorWithin, which reflects about the window's middle.
void UnmirrorDraggedProjection(PlotState& state) {
    state.projection.bottom = 2.0 * state.unitWindow.bottom - state.projection.bottom;
    state.projection.top = 2.0 * state.unitWindow.top - state.projection.top;
}

// The entry that a mouse event writes: the first corner, or the second corner and the pan point.
GesturePoint& CurrentGesturePoint(const PlotState& state) { return gesture.gesturePoints[state.cornerPending ? 1 : 0]; }

// The scene point shown at the pointer's point (x, y) in PlotUnits, through the projection.
GesturePoint SceneAt(const PlotState& state, double x, double y) {
    const UnitRect& p = state.projection;
    return GesturePoint{p.left + (x - state.unitWindow.left) * (p.right - p.left) / state.unitWindowWidth,
                        p.bottom + (y - state.unitWindow.bottom) * (p.top - p.bottom) / state.unitWindowHeight};
}

void MapPointerToScene(PlotState& state, double x, double y) { CurrentGesturePoint(state) = SceneAt(state, x, y); }

// Moves one axis of the projection so that the scene point under the pointer stays the anchor.
// A pointer far outside a narrow window maps to scene points far beyond the projection, and each
// step of such a drag is larger than the last; a step after which both ends round to one double,
// or leave the doubles, would give GL an empty projection, so it is not taken.
void PanAxis(bool idle, double pointer, double& anchor, double& low, double& high) {
    if (idle) anchor = pointer;
    double d = pointer - anchor;
    double movedLow = low - d;
    double movedHigh = high - d;
    if (movedLow == movedHigh || !std::isfinite(movedLow) || !std::isfinite(movedHigh)) return;
    low = movedLow;
    high = movedHigh;
}

void Pan(PlotState& state, int32_t& button) {
    const GesturePoint& point = CurrentGesturePoint(state);
    bool idle = state.panIdle != 0;
    PanAxis(idle, point.x, state.targetTimeMin, state.projection.left, state.projection.right);
    PanAxis(idle, point.y, state.targetMagMin, state.projection.bottom, state.projection.top);
    if (state.cornerPending && idle && button == ButtonRightDown) ClearCorner(state);
    state.panIdle = button == ButtonRightUp ? 1 : 0;
    if (button != ButtonRightUp) {
        ShowProjection(state);
        return;
    }
    if (state.magnitudeDown) UnmirrorDraggedProjection(state);
    button = 0;
    CommitNewView(state);
}

void ZoomCorner(PlotState& state) {
    if (!state.cornerPending) {
        GesturePoint& first = gesture.gesturePoints[0];
        // The mark keeps the point as clicked, so that the cross is drawn where the user clicked.
        MarkCorner(state, first.x, first.y);
        if (state.magnitudeDown) first.y = MirrorWithin(state.projection, first.y);
        RequestRepaint();
        return;
    }
    const GesturePoint& first = gesture.gesturePoints[0];
    GesturePoint& second = gesture.gesturePoints[1];
    if (state.magnitudeDown) second.y = MirrorWithin(state.projection, second.y);
    state.projection.left = first.x < second.x ? first.x : second.x;
    state.projection.right = first.x < second.x ? second.x : first.x;
    state.projection.bottom = first.y < second.y ? first.y : second.y;
    state.projection.top = first.y < second.y ? second.y : first.y;
    ClearCorner(state);
    CommitNewView(state);
}

void HandlePointer(PlotState& state, int32_t& button, float x, float y) {
    MapPointerToScene(state, x, y);
    if (IsRightButton(button))
        Pan(state, button);
    else
        ZoomCorner(state);
}

void ScaleAbout(double g, double anchor, double& low, double& high) {
    low = anchor + g * (low - anchor);
    high = anchor + g * (high - anchor);
}

void ScaleAboutCentre(double g, double& low, double& high) { ScaleAbout(g, (low + high) * 0.5, low, high); }

void ZoomBy(PlotState& state, double g) {
    if (Animating(state)) state.animationHalfWidth = g * state.animationHalfWidth;
    if (state.cornerPending) ClearCorner(state);
    ScaleAboutCentre(g, state.projection.left, state.projection.right);
    ScaleAboutCentre(g, state.projection.bottom, state.projection.top);
    CommitNewView(state);
}

// The wheel's zoom: as R and Z, but about the scene point under the pointer, so that what is drawn
// there stays under it.
void ZoomAboutPointer(PlotState& state, double g, double x, double y) {
    GesturePoint at = SceneAt(state, x, y);
    if (state.magnitudeDown) at.y = MirrorWithin(state.projection, at.y);
    if (state.cornerPending) ClearCorner(state);
    ScaleAbout(g, at.x, state.projection.left, state.projection.right);
    ScaleAbout(g, at.y, state.projection.bottom, state.projection.top);
    CommitNewView(state);
}

// Time span of the first series; 0 when it holds no observation.
double SeriesSpan(const PlotState& state) {
    if (state.pointCount < 1) return 0.0;
    const double* times = PoolDouble(state.timeBase);
    return times[state.pointCount - 1] - times[0];
}

double DataRangeWidth(const PlotState& state) { return state.dataRange.right - state.dataRange.left; }

// + and - change the step; a running sweep restarts its timer at the normal period.
void ChangeStep(PlotState& state, int32_t levelChange, double factor) {
    state.stepLevel += levelChange;
    state.animationStep = factor * state.animationStep;
    if (!Animating(state)) return;
    state.timerPeriod = 1 << state.timerShift;
    StopTimer();
    StartTimer(state.timerPeriod);
}

void Recompose(PlotState& state) {
    state.rangeMode = 3;
    RefreshScene(state);
}

// The sweep runs in the time view only.
void StartAnimation(PlotState& state) {
    if (state.pointCount < 1 || PhaseViewShown()) return;
    // The view before the sweep is one that Backspace returns to once S has stopped it.
    if (!Animating(state)) RememberShownView(state);
    if (state.animationHalfWidth < 0.0) state.animationHalfWidth = 1.0;
    double centre = (state.dataRange.left + state.dataRange.right) * 0.5;
    state.animationState = AnimRunning;
    state.targetTimeMin = centre - state.animationHalfWidth;
    state.targetTimeMax = centre + state.animationHalfWidth;
    AnimationStep(state);
}

// The join gap that B and H change: the first series' or, by shiftSelect, the other series'.
int JoinGapChosen(const PlotState& state) { return state.shiftSelect != 0 ? 1 : 0; }

void SpeedUp(PlotState& state) {
    if (state.stepLevel < 5) ChangeStep(state, 1, 2.0);
}

void SlowDown(PlotState& state) {
    if (state.stepLevel > -5) ChangeStep(state, -1, 0.5);
}

void LengthenJoins(PlotState& state) {
    const int s = JoinGapChosen(state);
    if (JoinGapMax[s] > state.joinGap[s]) state.joinGap[s] = 2.0 * state.joinGap[s];
    Recompose(state);
}

void ShortenJoins(PlotState& state) {
    const int s = JoinGapChosen(state);
    if (state.joinGap[s] > JoinGapMin[s]) state.joinGap[s] = 0.5 * state.joinGap[s];
    Recompose(state);
}

void StepColours(PlotState& state) {
    state.curveColour = NextSeriesColour(state.curveColour);
    Recompose(state);
}

// While sweeping, R and Z also scale the sweep window, within limits of their own.
void ZoomOut(PlotState& state) {
    if (!(Animating(state) && DataRangeWidth(state) > 0.24 * SeriesSpan(state))) ZoomBy(state, ZoomOutFactor);
}

void ZoomIn(PlotState& state) {
    if (!(Animating(state) && DataRangeWidth(state) < 2.6)) ZoomBy(state, ZoomInFactor);
}

void StopSweep(PlotState& state) {
    StopAnimation(state);
    CommitView(state);
}

// The plot stays as it is; only the time labels change.
void SwitchTimeLabels(PlotState& state) {
    const bool dates = CurrentViewOptions().timeLabels == TimeLabels::Calendar;
    SetTimeLabels(dates ? TimeLabels::JulianDate : TimeLabels::Calendar);
    Recompose(state);
}

// T, as the view keys: not while the sweep runs or the right button pans.
void SwitchView(PlotState& state) {
    if (!Animating(state) && state.panIdle) SwitchFoldedView(state);
}

// F, D and E: what the plot shows of each observation, in the view shown. A change of what is
// hidden shows the other observations keeping the view (during the sweep its next tick draws it);
// the readout's mark, an index into the columns that change, goes first.
void ShowMarksChosen(PlotState& state, const ViewOptions& chosen) {
    const bool hiddenChange = !(HiddenObservationsOf(chosen) == HiddenObservationsOf(CurrentViewOptions()));
    SetViewOptions(chosen);
    if (!hiddenChange) {
        Recompose(state);
        return;
    }
    MarkObservation(ObservationHit{0, 0});
    ShowObservationsKeepingView(HiddenObservationsOf(chosen));
}

// As now, marked, hidden, as now. Not while the right button pans, as T: the view a change of
// what is hidden keeps is the committed one, and the pan's anchor lives in its target window.
void StepFainter(PlotState& state) {
    if (!state.panIdle) return;
    ViewOptions chosen = CurrentViewOptions();
    const FainterShown next[] = {FainterShown::Marked, FainterShown::Hidden, FainterShown::AsDetections};
    chosen.fainter = next[static_cast<int>(chosen.fainter)];
    ShowMarksChosen(state, chosen);
}

// As the others, grey, hidden, as the others; not while the right button pans.
void StepDiscrepant(PlotState& state) {
    if (!state.panIdle) return;
    ViewOptions chosen = CurrentViewOptions();
    const DiscrepantShown next[] = {DiscrepantShown::Grey, DiscrepantShown::Hidden, DiscrepantShown::AsOthers};
    chosen.discrepant = next[static_cast<int>(chosen.discrepant)];
    ShowMarksChosen(state, chosen);
}

void SwitchErrorBars(PlotState& state) {
    ViewOptions chosen = CurrentViewOptions();
    chosen.errorBars = !chosen.errorBars;
    ShowMarksChosen(state, chosen);
}

// O: while the middle button holds a readout, the observer of the observation read off is the one
// highlighted; otherwise (or for an observation without an observer) none is. Only the overlay
// and the title change.
void HighlightReadObserver(PlotState& state) {
    const ObservationHit read = MarkedObservation();
    std::vector<std::string> observers;
    if (read.series != 0 && state.marksBase != 0) {
        const uint16_t code = PoolMarks(state.marksBase)[read.index].observer;
        if (code != 0) observers.emplace_back(ObserverText(code));
    }
    SetHighlightedObservers(observers);
    RefreshUsualTitle();
    RequestRepaint();
}

// L: the legend shown or put away; only the overlay changes.
void SwitchLegend(PlotState&) {
    SetLegendShown(!CurrentViewOptions().legend);
    RequestRepaint();
}

struct KeyCommand {
    char key;
    void (*run)(PlotState& state);
};

// The typed keys, in upper case.
constexpr KeyCommand KeyCommands[] = {
    {'+', SpeedUp},      {'-', SlowDown}, {'B', LengthenJoins}, {'H', ShortenJoins}, {'C', StepColours},
    {'K', StartAnimation}, {'R', ZoomOut}, {'Z', ZoomIn},        {'S', StopSweep},   {'J', SwitchTimeLabels},
    {'T', SwitchView},      {'F', StepFainter}, {'D', StepDiscrepant}, {'E', SwitchErrorBars},
    {'O', HighlightReadObserver}, {'L', SwitchLegend},
};

void HandleKey(PlotState& state) {
    if (state.typedChar >= 'a' && state.typedChar <= 'z') state.typedChar = static_cast<char>(state.typedChar - 32);
    for (const KeyCommand& command : KeyCommands) {
        if (command.key == state.typedChar) {
            command.run(state);
            return;
        }
    }
}

// A notch up is Z, a notch down R: about the pointer, or, while the sweep runs, as those keys act
// then. During a pan the wheel does nothing.
void TurnWheel(PlotState& state, bool up, double x, double y) {
    if (Animating(state)) {
        up ? ZoomIn(state) : ZoomOut(state);
    } else if (state.panIdle) {
        ZoomAboutPointer(state, up ? ZoomInFactor : ZoomOutFactor, x, y);
    }
}

// The arrows move the view by a share of its width or height; Up shows brighter, that is smaller,
// magnitudes.
struct ViewMove {
    int key;
    double timeWay, magnitudeWay;
};

constexpr ViewMove ViewMoves[] = {{KeyLeft, -1.0, 0.0}, {KeyRight, 1.0, 0.0}, {KeyUp, 0.0, -1.0}, {KeyDown, 0.0, 1.0}};

// A tenth of the view, or half of it with Shift held.
void MoveView(PlotState& state, const ViewMove& move, bool shiftHeld) {
    const double share = shiftHeld ? 0.5 : 0.1;
    UnitRect& p = state.projection;
    const double across = move.timeWay * share * (p.right - p.left);
    const double up = move.magnitudeWay * share * (p.top - p.bottom);
    if (state.cornerPending) ClearCorner(state);
    p.left += across;
    p.right += across;
    p.bottom += up;
    p.top += up;
    CommitNewView(state);
}

// A tick moves the sweep, which the phase view never runs.
void HandleTick(PlotState& state) {
    if (state.pointCount < 1 || PhaseViewShown()) return;
    if (state.animationState == AnimRunning) {
        state.targetTimeMin += state.animationStep;
        state.targetTimeMax += state.animationStep;
    } else {
        // The end pause is over: back to the first observation, keeping the window's width.
        const double* times = PoolDouble(state.timeBase);
        state.targetTimeMin = times[0];
        state.targetTimeMax = (times[0] + state.dataRange.right) - state.dataRange.left;
    }
    AnimationStep(state);
}

}  // namespace

void HandleInteraction(PlotState& state, int32_t event, int32_t& buttonState, float x, float y) {
    switch (event) {
        case EventButton:
            if (Animating(state) || buttonState == ButtonLeftDown) return;
            HandlePointer(state, buttonState, x, y);
            break;
        case EventMove:
            if (Animating(state) || state.panIdle) return;
            HandlePointer(state, buttonState, x, y);
            break;
        case EventKey:
            HandleKey(state);
            break;
        case EventTimer:
            HandleTick(state);
            break;
        case EventWheelUp:
        case EventWheelDown:
            TurnWheel(state, event == EventWheelUp, x, y);
            break;
        default:
            break;
    }
}

void HandleViewKey(PlotState& state, int virtualKey, bool shiftHeld) {
    if (Animating(state) || !state.panIdle) return;
    if (virtualKey == KeyHome) ShowFirstView(state);
    if (virtualKey == KeyBackspace) ShowPreviousView(state);
    for (const ViewMove& move : ViewMoves) {
        if (move.key == virtualKey) MoveView(state, move, shiftHeld);
    }
}

const Gesture& CurrentGesture() { return gesture; }

void ResetGestureForTests() { gesture = Gesture{}; }

void RestoreGestureForTests(const Gesture& saved) { gesture = saved; }
