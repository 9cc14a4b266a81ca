// A real Mesa OpenGL context without a window system (software rendering), for tests that check
// pixels. One context at a time; it is current on the calling thread between OpenOffscreen
// and CloseOffscreen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Pixels read back from the context, rows from the bottom as GL numbers them.
struct OffscreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes

    std::array<uint8_t, 3> At(int x, int y) const;  // y counted from the bottom row
};

// Creates a compatibility-profile context of width x height pixels (RGBA, no depth) and makes it
// current. False when Mesa cannot give one.
bool OpenOffscreen(int width, int height);
void CloseOffscreen();

// Waits for GL and reads the colour buffer being drawn into.
OffscreenImage ReadOffscreenPixels();

// Writes the image as a PNG file, top row first, into the folder the test program is built in;
// returns the path written, or an empty string on failure.
std::string WritePng(const OffscreenImage& image, const std::string& fileName);

// The pixel column (row) that a PlotUnits coordinate falls in under glOrtho(0, span) over `pixels`.
int PixelOf(double units, double span, int pixels);
