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
// F5: reads the star's files again with the command line of the start-up and shows the window
// title anew. The view keeps its time and magnitude range when both the load before and this one
// have observations in the first series; otherwise title and picture are those of a fresh start.
// The observation columns and vertex scratch of the load before are given back first.
void ReloadStar();
// The star name of the command line with "_" appended: the star's files and pictures begin so.
const char* StarFilePrefix();
// WM_CREATE, after the rendering context was made current.
void HandleCreate();
// WM_SIZE: `minimised` for size type 1, else a size change to the client size in pixels.
void HandleSize(bool minimised, int width, int height);
// WM_PAINT, between the platform's begin and end of painting: DrawFrame, then PresentFrame.
void PaintWindow();
// Draws the frame a paint shows into the back buffer, without presenting it.
void DrawFrame();

void ResizeView(PlotState& state, int first, int32_t width, int32_t height, int32_t& refWidth, int32_t& refHeight);
void RefreshScene(PlotState& state);
void SetProjection(const UnitRect& rect, const Viewport& viewport);
