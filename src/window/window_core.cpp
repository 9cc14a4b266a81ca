#include "window/window_core.h"

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/scene.h"
#include "plot/overlay.h"
#include "plot/phase_fold.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "window/backend.h"
#include "window/status_title.h"
#include "window/view.h"

namespace {

// The view of `before` on the observations just read: the same settled data range, and the
// choices made with keys since start-up (the join gaps, the curve colour, the sweep's step).
void KeepView(PlotState& state, const PlotState& before) {
    state.joinGap[0] = before.joinGap[0];
    state.joinGap[1] = before.joinGap[1];
    state.curveColour = before.curveColour;
    state.animationStep = before.animationStep;
    state.stepLevel = before.stepLevel;
    ResizeToClient(state);
    ShowDataRange(state, before.dataRange);
}

}  // namespace

void StartViewer(char* commandLine) {
    UseScenePainter(ScenePainter::Batched);
    StartProgramReadingBeside(commandLine);
}

const char* WindowTitle() { return titleText; }

int InitialWindowWidth() { return plotState.windowWidth; }

int InitialWindowHeight() { return plotState.windowHeight; }

namespace {

// The start of a new load: a running sweep ends, as the load puts the viewing state back to that
// of the start-up, and the observation columns and vertex scratch of the load before are given
// back. The readout's mark is an index into those columns, which the load may make shorter: it
// goes before anything is drawn, and the input that read the star searches anew while the button
// is held.
void ReleaseStar() {
    StopTimer();
    ReleaseArray(ObservationColumns);
    ReleaseArray(VertexScratch);
    MarkObservation(ObservationHit{0, 0});
}

// After a new load: the title shown, and what the keyboard and the window hold kept: Shift and
// Caps Lock as the keyboard holds them, the reference size the first one.
void KeepWindowState(const PlotState& before) {
    ShowTitle(titleText);
    plotState.shiftSelect = before.shiftSelect;
    plotState.lastToggleKey = before.lastToggleKey;
    plotState.aspectRatio = before.aspectRatio;
}

// The view of a fresh start in a window of this size: with a period, the phase view.
void ShowFirstView() {
    const WindowView& view = CurrentView();
    ShowPhaseView(true);
    HandleSize(false, view.clientWidth, view.clientHeight);
}

// The range of `before` when both it and the plot state now have a first series, otherwise the
// view of a fresh start in a window of this size.
void KeepViewOrStartAfresh(const PlotState& before) {
    const WindowView& view = CurrentView();
    if (before.pointCount > 0 && plotState.pointCount > 0 && view.firstSize == 0) {
        KeepView(plotState, before);
    } else {
        ShowFirstView();
    }
}

}  // namespace

void ReloadStar() {
    const PlotState before = plotState;
    ReleaseStar();
    ReadStarAgain(plotState);
    KeepWindowState(before);
    KeepViewOrStartAfresh(before);
}

void OpenDroppedStar(const char* path) {
    const PlotState before = plotState;
    ReleaseStar();
    ReadDroppedStar(plotState, path);
    KeepWindowState(before);
    ShowFirstView();
}

void ShowObservationsKeepingView(HiddenKinds hidden) {
    const PlotState before = plotState;
    ShowObservations(plotState, hidden);
    if (plotState.animationState == AnimOff) KeepViewOrStartAfresh(before);
}

// The font and palette are built while the star's files are still read; the first size message,
// which draws, comes after the files are in.
void HandleCreate() {
    BuildFontAndPalette();
    if (TakeLoadedStar()) ShowTitle(titleText);
}

void HandleSize(bool minimised, int width, int height) {
    RestoreUsualTitle();
    if (minimised) {
        plotState.rangeMode = 3;
        return;
    }
    // An empty client area has no PlotUnits to show: the view waits for a real size.
    if (width <= 0 || height <= 0) return;
    TakeClientSize(plotState, width, height);
    RefreshScene(plotState);
}

void PaintWindow() {
    DrawFrame();
    PresentFrame();
    glFinish();
}

void DrawFrame() {
    // A running sweep rebuilds the scene at every tick: a picture kept would never be shown.
    PaintShownScene(plotState.animationState != AnimRunning);
    // What the overlay journalled at the last paint is dropped again.
    RestoreSceneJournal();
    DrawOverlay(plotState);
}
