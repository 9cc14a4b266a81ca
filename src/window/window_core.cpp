#include "window/window_core.h"

#include <cstdio>
#include <string>

#include "data/array_pool.h"
#include "draw/font_palette.h"
#include "draw/gl.h"
#include "draw/primitives.h"
#include "plot/plot_composition.h"
#include "plot/scene_rebuild.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "window/platform.h"
#include "window/status_title.h"

int firstSize = 1;
int32_t referenceWidth = 0, referenceHeight = 0;
int32_t clientWidth = 0, clientHeight = 0;
double unitsPerPixelX = 0.0, unitsPerPixelY = 0.0;

namespace {

constexpr double PlotUnitsSpan = 4095.0;

// The projection and viewport last set, under which a paint shows the scene.
UnitRect shownProjection{};
Viewport shownViewport{};

// The pointer's pixels 0 .. size - 1 span the 4095 PlotUnits. A reference size of one pixel has no
// span; its factor is then 4095 per pixel, the scale at which that one pixel is drawn
// (unitWindow grows by 4095 / referenceWidth per pixel), instead of an infinite factor.
double UnitsPerPixel(int32_t referenceSize) {
    return PlotUnitsSpan / (referenceSize > 1 ? referenceSize - 1 : 1);
}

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
    clientWidth = width;
    clientHeight = height;
    ResizeView(plotState, firstSize, width, height, referenceWidth, referenceHeight);
    if (firstSize) {
        firstSize = 0;
        unitsPerPixelX = UnitsPerPixel(clientWidth);
        unitsPerPixelY = UnitsPerPixel(clientHeight);
    }
    RefreshScene(plotState);
}

void PaintWindow() {
    DrawFrame();
    PresentFrame();
    glFinish();
}

void DrawFrame() {
    // A running sweep rebuilds the scene at every tick: a picture kept would never be shown.
    PaintScene(shownProjection, shownViewport, plotState.animationState != AnimRunning);
    // What the overlay journalled at the last paint is dropped again.
    journalLength = sceneJournalLength;
    DrawOverlay(plotState);
}

void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight) {
    if (first) {
        refWidth = width;
        refHeight = height;
        state.aspectRatio = static_cast<float>(width) / static_cast<float>(height);
    }
    state.visibleCount = state.pointCount;
    state.rangeMode = 2;
    state.viewport = Viewport{0, 0, width, height};
    state.unitWindow.left = 0.0;
    state.unitWindow.right = static_cast<double>(width) * PlotUnitsSpan / refWidth;
    state.unitWindow.bottom = 0.0;
    state.unitWindow.top = static_cast<double>(height) * PlotUnitsSpan / refHeight;
}

void RefreshScene(PlotState& state) {
    RebuildScene(state);
    SetProjection(state.projection, state.viewport);
    RequestRepaint();
}

void SetProjection(const UnitRect& rect, const Viewport& viewport) {
    shownProjection = rect;
    shownViewport = viewport;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(rect.left, rect.right, rect.bottom, rect.top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}
