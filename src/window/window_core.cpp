#include "window/window_core.h"

#include <cstdio>
#include <string>

#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/primitives.h"
#include "plot/plot_composition.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "window/platform.h"
#include "window/status_title.h"
#include "window/view.h"

namespace {

// What the start-up was given, so that F5 can read the star again the same way: the command line
// before it was split and the title it started from (the default star name); and the file prefix
// as the command line gave it, before the loader wrote file numbers after it.
std::string startCommandLine;
std::string startTitle;
std::string starFilePrefix;

void LoadStar(char* commandLine) {
    ParseOutcome outcome = ParseCommandLine(plotState, commandLine, titleText);
    starFilePrefix = plotState.filePrefix;
    FinishStartup(plotState, outcome, titleText);
}

// The view of `before` on the observations just read: the same settled data range, and the
// choices made with keys since start-up (the join gaps, the curve colour, the sweep's step).
void KeepView(PlotState& state, const PlotState& before) {
    state.joinGap[0] = before.joinGap[0];
    state.joinGap[1] = before.joinGap[1];
    state.curveColour = before.curveColour;
    state.animationStep = before.animationStep;
    state.stepLevel = before.stepLevel;
    ResizeView(state, 0, clientWidth, clientHeight, referenceWidth, referenceHeight);
    state.targetTimeMin = before.dataRange.left;
    state.targetTimeMax = before.dataRange.right;
    state.targetMagMin = before.dataRange.bottom;
    state.targetMagMax = before.dataRange.top;
    state.rangeMode = 1;
    RefreshScene(state);
}

}  // namespace

void StartProgram(char* commandLine) {
    startCommandLine = commandLine;
    startTitle = titleText;
    LoadStar(commandLine);
}

void ReloadStar() {
    const PlotState before = plotState;
    // A running sweep ends, as the load puts the viewing state back to that of the start-up.
    StopTimer();
    ReleaseArray(ObservationColumns);
    ReleaseArray(VertexScratch);
    plotState = PlotState{};
    std::snprintf(titleText, TitleTextSize, "%s", startTitle.c_str());
    std::string commandLine = startCommandLine;
    LoadStar(commandLine.data());
    ShowTitle(titleText);
    // Shift and Caps Lock stay as the keyboard holds them; the reference size stays the first one.
    plotState.shiftSelect = before.shiftSelect;
    plotState.lastToggleKey = before.lastToggleKey;
    plotState.aspectRatio = before.aspectRatio;
    if (before.pointCount > 0 && plotState.pointCount > 0 && firstSize == 0) {
        KeepView(plotState, before);
    } else {
        // The view of a fresh start in a window of this size.
        HandleSize(false, clientWidth, clientHeight);
    }
}

const char* StarFilePrefix() { return starFilePrefix.c_str(); }

void HandleCreate() { BuildFontAndPalette(); }

void HandleSize(bool minimised, int width, int height) {
    RestoreUsualTitle();
    if (minimised) {
        plotState.rangeMode = 3;
        return;
    }
    // An empty client area has no PlotUnits to show: the view waits for a real size.
    if (width <= 0 || height <= 0) return;
    SizeView(plotState, width, height);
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
    journalLength = sceneJournalLength;
    DrawOverlay(plotState);
}

void ResetWindowCoreForTests() {
    startCommandLine.clear();
    startTitle.clear();
    starFilePrefix.clear();
}
