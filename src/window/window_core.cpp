#include "window/window_core.h"

#include "base/plot_state.h"
#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/journal.h"
#include "draw/scene.h"
#include "plot/overlay.h"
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
    state.targetTimeMin = before.dataRange.left;
    state.targetTimeMax = before.dataRange.right;
    state.targetMagMin = before.dataRange.bottom;
    state.targetMagMax = before.dataRange.top;
    state.rangeMode = 1;
    RefreshScene(state);
}

}  // namespace

void StartViewer(char* commandLine) {
    UseScenePainter(ScenePainter::Batched);
    StartProgramReadingBeside(commandLine);
}

const char* WindowTitle() { return titleText; }

int InitialWindowWidth() { return plotState.windowWidth; }

int InitialWindowHeight() { return plotState.windowHeight; }

void ReloadStar() {
    const PlotState before = plotState;
    // A running sweep ends, as the load puts the viewing state back to that of the start-up.
    StopTimer();
    ReleaseArray(ObservationColumns);
    ReleaseArray(VertexScratch);
    ReadStarAgain(plotState);
    ShowTitle(titleText);
    // Shift and Caps Lock stay as the keyboard holds them; the reference size stays the first one.
    plotState.shiftSelect = before.shiftSelect;
    plotState.lastToggleKey = before.lastToggleKey;
    plotState.aspectRatio = before.aspectRatio;
    const WindowView& view = CurrentView();
    if (before.pointCount > 0 && plotState.pointCount > 0 && view.firstSize == 0) {
        KeepView(plotState, before);
    } else {
        // The view of a fresh start in a window of this size.
        HandleSize(false, view.clientWidth, view.clientHeight);
    }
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
