// The display operations: the PlotUnits window for a client size, the scene rebuilt and shown
// under its projection, and the pointer's PlotUnits per pixel. This module owns the size variables;
// the interaction calls these operations, the window core sizes and paints through them.
#pragma once

#include "plot/plot_state.h"

// 1 until the first real size arrived; that size is the reference size for good.
extern int firstSize;
extern int32_t referenceWidth, referenceHeight;
extern int32_t clientWidth, clientHeight;
// PlotUnits per pointer pixel, fixed by the reference size.
extern double unitsPerPixelX, unitsPerPixelY;

// The unitWindow for a client area of width x height pixels: 4095 PlotUnits across the reference
// size, which `first` makes of this size.
void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight);
// Rebuilds the scene list and shows it under the state's projection.
void RefreshScene(PlotState& state);
// Sets the GL viewport and projection; a paint shows the scene under the ones last set.
void SetProjection(const UnitRect& rect, const Viewport& viewport);

// A size change to a client area of width x height pixels (both above 0): the first one becomes
// the reference size and fixes the pointer factors.
void SizeView(PlotState& state, int width, int height);
// Calls the scene list under the projection and viewport last set; `keepPicture` as PaintScene.
void PaintShownScene(bool keepPicture);

// F5: reads the star's files again with the command line of the start-up and shows the window
// title anew. The view keeps its time and magnitude range when both the load before and this one
// have observations in the first series; otherwise title and picture are those of a fresh start.
// The observation columns and vertex scratch of the load before are given back first. Defined
// beside StartProgram in the window core, which keeps the start-up's command line.
void ReloadStar();

// The sizes, factors and the projection shown as at start-up. Tests only.
void ResetViewForTests();
