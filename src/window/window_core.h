// The platform-neutral share of the window procedure: start-up, create, size, paint, destroy.
#pragma once

#include "plot/plot_state.h"

extern int firstSize;
extern int32_t referenceWidth, referenceHeight;
extern int32_t clientWidth, clientHeight;
extern double unitsPerPixelX, unitsPerPixelY;

// Parses the command line (modified in place) and finishes the start-up; titleText then holds the
// window title.
void StartProgram(char* commandLine);
// WM_CREATE, after the rendering context was made current.
void HandleCreate();
// WM_SIZE: `minimised` for size type 1, else a size change to the client size in pixels.
void HandleSize(bool minimised, int width, int height);
// WM_PAINT, between the platform's begin and end of painting.
void PaintWindow();

void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight);
void RefreshScene(PlotState& state);
void SetProjection(const UnitRect& rect, const Viewport& viewport);
