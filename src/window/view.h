// The display operations: the PlotUnits window for a client size, the scene rebuilt and shown
// under its projection, and the pointer's PlotUnits per pixel. This module owns the sizes; the
// interaction and the window core change them through these operations only.
#pragma once

#include "base/plot_state.h"

struct WindowView {
    // 1 until the first size that is not a minimise was taken; that size is the reference for good.
    int firstSize = 1;
    int32_t referenceWidth = 0, referenceHeight = 0;
    int32_t clientWidth = 0, clientHeight = 0;
    // PlotUnits per pointer pixel, fixed by the reference size.
    double unitsPerPixelX = 0.0, unitsPerPixelY = 0.0;
    // The projection and viewport last set, under which a paint shows the scene.
    UnitRect shownProjection{};
    Viewport shownViewport{};
};

const WindowView& CurrentView();

// The unitWindow for a client area of width x height pixels: 4095 PlotUnits across the reference
// size, which `first` makes of this size.
void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight);
// A size change to a client area of width x height pixels (both above 0): the first one becomes
// the reference size and fixes the pointer factors. The next rebuild shows the whole first series.
void TakeClientSize(PlotState& state, int width, int height);
// The first view again at the client size taken last, the reference kept.
void ResizeToClient(PlotState& state);
// Rebuilds the scene list and shows it under the state's projection; a scene that could not be
// held whole is said in the title.
void RefreshScene(PlotState& state);
// Shows `range` of time (left, right) and magnitude (bottom, top) as a committed view shows it:
// held within the view limits, over the whole window.
void ShowDataRange(PlotState& state, const UnitRect& range);
// Sets the GL viewport and projection; a paint shows the scene under the ones last set.
void SetProjection(const UnitRect& rect, const Viewport& viewport);
// Paints the scene under the projection and viewport last set; `keepPicture` as PaintScene.
void PaintShownScene(bool keepPicture);

// As at start-up. Tests only.
void ResetViewForTests();
// Puts back sizes taken earlier with CurrentView(). Tests only.
void RestoreViewForTests(const WindowView& saved);
