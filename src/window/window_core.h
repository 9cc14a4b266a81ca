// The platform-neutral share of the window procedure: start-up, create, size, paint, destroy.
#pragma once

#include "plot/plot_state.h"

// Parses the command line (modified in place) and finishes the start-up; titleText then holds the
// window title.
void StartProgram(char* commandLine);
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

// Forgets what the start-up was given (F5 reads nothing before the next StartProgram). Tests only.
void ResetWindowCoreForTests();
