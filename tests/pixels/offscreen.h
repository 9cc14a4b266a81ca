// A real Mesa OpenGL context without a window system (software rendering), for tests that check
// pixels. One context at a time; it is current on the calling thread between OpenOffscreen
// and CloseOffscreen.
#pragma once

#include <string>

#include "support/picture.h"

// Creates a compatibility-profile context of width x height pixels (RGBA, no depth) and makes it
// current. False when Mesa cannot give one.
bool OpenOffscreen(int width, int height);
void CloseOffscreen();

// Waits for GL and reads the colour buffer being drawn into, top row first.
Picture ReadOffscreenPixels();

// Writes the picture as a PNG file into the folder the test program is built in; returns the path
// written, or an empty string on failure.
std::string WritePng(const Picture& picture, const std::string& fileName);

// The pixel column that a PlotUnits coordinate falls in under glOrtho(0, span) over `pixels`.
int PixelOf(double units, double span, int pixels);
// The picture row, counted from the top, that a PlotUnits y coordinate falls in: GL counts
// from the bottom.
int RowOf(double units, double span, int pixels);
